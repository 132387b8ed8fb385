#include "callfeatures/BLFRequests.h"

#include "calls/SipLink.h"
#include "common/items/Account.h"
#include "common/messages/SipRequests.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

std::string CutForBlf(std::string_view text) {
    return std::string(text.substr(0, kBlfTextSize - 1));
}

int SendBlfRequest(int account, BlfRequest request, std::string_view uri, size_t size) {
    std::vector<char> data(size);
    CopyText(data.data(), size, uri);
    return PostMsgToSip(account, MSG_P2S_BLF_SUBSCRIBE, request.wParam, request.lParam, data.data(), size);
}

bool CanSubscribe(int account) {
    return IsSipAccount(account) && item::kRegistrationState[account].Get() == kAccountRegistered &&
           item::kAccountEnable[account].IsOn();
}

bool CheckReportedAccount(int account, const char* operation) {
    if (!IsSipAccount(account))
        kt_log_err("%s failed, nAccountID error nAccountID=%d", operation, account);
    return IsSipAccount(account);
}
