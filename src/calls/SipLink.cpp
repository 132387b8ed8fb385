#include "calls/SipLink.h"

#include <string>

#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"

bool CheckSipAccount(int account, const char* operation) {
    if (!IsSipAccount(account))
        kt_log_err("%s failed, invalid account %d.", operation, account);
    return IsSipAccount(account);
}

int PostMsgToSip(int line, uint32_t id, uint32_t wParam, uint32_t lParam, const void* data, size_t length) {
    int result = -1;
    for (const int existing : kSipLines) {
        if (line == existing || line == kAllLines) {
            ipc_send(peer::kFirstSipLine + existing, id, wParam, lParam, data, length);
            result = 0;
        }
    }
    return result;
}

int PostTextToSip(int line, uint32_t id, uint32_t wParam, uint32_t lParam, std::string_view text) {
    return PostMsgToSip(line, id, wParam, lParam, std::string(text).c_str(), text.size() + 1);
}

int PostMsgToNetcast(uint32_t id, uint32_t wParam, uint32_t lParam, const void* data, size_t length) {
    return ipc_send(peer::kNetcast, id, wParam, lParam, data, length);
}
