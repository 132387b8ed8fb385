// A device that is dialled by its SIP number is called at its IP address when the server does not get through.

#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "calls/ZolpCallControl.h"
#include "core/DoorControl.h"

namespace {

constexpr int kSecondsUntilRingback = 5;

}  // namespace

void CZolpCallControl::SetRoundCall(int callId, std::string_view ip) {
    ResetRoundCall();
    if (ip.empty())
        return;
    m_fallBack = {.callId = callId, .checksLeft = kSecondsUntilRingback, .ipAddress = std::string(ip)};
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_ROUND_CALL, kTicksPerSecond);
}

void CZolpCallControl::ResetRoundCall() {
    m_fallBack = {};
    CDoorControl::GetInstance()->KillTimer(TIMER_ID_ROUND_CALL);
}

void CZolpCallControl::OnTimer(uint32_t id) {
    if (id == TIMER_ID_ROUND_CALL)
        CheckRoundCall();
}

void CZolpCallControl::CheckRoundCall() {
    if (m_fallBack.checksLeft == 0)
        return;
    CCallLogic* logic = GetCallLogicInstance();
    const CALL_DATA* call = logic->GetCallDataByID(m_fallBack.callId);
    if (!call || call->status >= kCallRingback) {
        ResetRoundCall();
    } else if (--m_fallBack.checksLeft == 0) {
        logic->HangUp(m_fallBack.callId);
        DialFallBack();
    }
}

int CZolpCallControl::OnCallFailed(int callId) {
    if (callId != m_fallBack.callId || m_fallBack.ipAddress.empty()) {
        ResetRoundCall();
        return -1;
    }
    DialFallBack();
    return 0;
}

void CZolpCallControl::DialFallBack() {
    const std::string address = std::move(m_fallBack.ipAddress);
    ResetRoundCall();
    CCallControl::GetInstance()->DialOut(0, address, kCallFlagListed, 0);
}
