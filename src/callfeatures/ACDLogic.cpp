#include "callfeatures/ACDLogic.h"

#include <utility>

#include "calls/CallLogic.h"
#include "calls/SipLink.h"
#include "common/messages/SipRequests.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Log.h"

namespace {

/// In place of a state: the server is only asked to report.
constexpr int kSubscription = -1;

bool CheckRequest(int account, const ACD_DATA* data, const char* operation = __builtin_FUNCTION()) {
    if (!CheckSipAccount(account, operation))
        return false;
    if (!data)
        kt_log_err("CACDLogic::%s failed, pAcdData is NULL.", operation);
    return data != nullptr;
}

}  // namespace

void CACDLogic::ShowVersion() {
    CCallLogic::ShowVersion();
}

int CACDLogic::GetACDState(int account) const {
    return CheckSipAccount(account) ? m_states[account] : -1;
}

int CACDLogic::SetACDState(int account, int state) {
    if (!CheckSipAccount(account))
        return -1;
    m_states[account] = state;
    return 0;
}

int CACDLogic::GetACDData(int account, ACD_DATA* data) const {
    if (!CheckRequest(account, data))
        return -1;
    *data = m_logins[account];
    return 0;
}

int CACDLogic::SetACDData(int account, const ACD_DATA* data) {
    if (!CheckRequest(account, data))
        return -1;
    m_logins[account] = *data;
    return 0;
}

int CACDLogic::ACDChangeState(int account, int state, bool setLocal, bool subscribe) {
    if (!CheckSipAccount(account))
        return -1;
    kt_log_debug("CACDLogic::ACDChangeState aid=%d, state = %d", account, state);
    ACD_DATA& request = m_logins[account];
    request.nAccount = account;
    request.nState = state;
    if (subscribe)
        PostMsgToSip(account, MSG_P2S_ACD, kSubscription, setLocal);
    else
        PostMsgToSip(account, MSG_P2S_ACD, state, setLocal, request);
    return setLocal ? SetACDState(account, state) : 0;
}

int CACDLogic::ACDSubscribe(int account) {
    return CheckSipAccount(account) ? PostMsgToSip(account, MSG_P2S_ACD, kSubscription) : -1;
}

bool CACDLogic::UpdateACDKeyConfig() {
    bool loggedOut = false;
    for (int line = 0; LineKey & remembered : m_lineKeys) {
        LineKey now;
        CallAccounts::GetLineConfig(line++, now.type, now.account);
        const LineKey before = std::exchange(remembered, now);
        if (before.type == kKeyTypeAcd && before != now) {
            ACDChangeState(before.account, kAcdLoggedOut);
            loggedOut = true;
        }
    }
    return loggedOut;
}
