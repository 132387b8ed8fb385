#include "settings/Calling.h"

#include "calls/CallControl.h"

int DefaultAccount() {
    return GetCallLogicInstance()->GetDefAccountID();
}

int FeatureKeyAccount() {
    return GetCallLogicInstance()->GetDefAccountIDOfFeatureKey();
}

void DialFeatureCode(int account, std::string_view code) {
    if (!code.empty())
        GetCallControl()->DialOut(account, code, 0, 0);
}
