#include "settings/Calling.h"

#include "common/items/CallFeatures.h"

int DefaultAccount() {
    // TODO(calls): return CCallLogic::GetDefAccountID().
    return 0;
}

int FeatureKeyAccount() {
    // TODO(calls): return CCallLogic::GetDefAccountIDOfFeatureKey().
    return item::kForwardPerAccount.IsOn() ? DefaultAccount() : kWholePhone;
}

void DialFeatureCode([[maybe_unused]] int account, std::string_view code) {
    if (code.empty())
        return;
    // TODO(calls): CCallControl::DialOut(account, code, 0, 0).
}

void StopRingAndTone() {
    // TODO(calls): CCallLogic::PlayRing(false, 0, nullptr, 1), then CCallLogic::PlayTone(false, 0).
}
