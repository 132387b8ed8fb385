#include "calls/CallControl.h"

#include "callfeatures/BLFLogic.h"
#include "callfeatures/ScreenHandler.h"
#include "calls/CallSupport.h"
#include "calls/RobinCallControl.h"
#include "calls/SequenceCallControl.h"
#include "calls/TransLogic.h"
#include "common/messages/CallNotices.h"
#include "common/messages/Screen.h"

using namespace calls;

int CCallControl::Init(MessageHandler post) {
    Logic().Init(post);
    CBLFLogic::GetInstance()->Init(post);
    CTransLogic::GetInstance()->Init(post);
    GetRobinCallControl()->Init();
    GetSequenceCallControl()->Init();
    return 0;
}

int CCallControl::OnCallMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* /*data*/, int /*len*/) {
    switch (msg) {
    case MSG_C2P_SET_TIMER:
        SetTimer(TimerIdOf(MessageClass::CallNotice, wParam), lParam);
        break;
    case MSG_C2P_KILL_TIMER:
        KillTimer(TimerIdOf(MessageClass::CallNotice, wParam));
        break;
    case MSG_C2P_ADD_HISTORY:
        TellScreen(MSG_INFO_HIDE_MSGBOX);  // A screen that shows the call log refreshes on it.
        break;
    case MSG_C2P_DIAL_BACK:
        OnDialBack();
        break;
    case MSG_C2P_IDLE:
        UpdateStatus();
        break;
    case MSG_C2P_ACTION_URL:
        Raise(static_cast<ActionUrlEvent>(wParam), static_cast<int>(lParam));
        break;
    case MSG_C2P_BACK_TO_IDLE:
        OnBackToIdle();
        break;
    default:
        break;
    }
    return 0;
}

int CCallControl::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    RouteToScreenHandler(msg, wParam, lParam, data, len);
    return 0;
}

int CCallControl::OnTimer(uint32_t timerId) {
    if (timerId != kBaseTick)
        return 0;
    GetRobinCallControl()->OnTimer();
    GetSequenceCallControl()->OnTimer();
    Logic().ProcessWatchdog();
    SoftTimers::Expiries room;
    for (const SoftTimers::Expiry& expiry : m_timers.Tick(room))
        OnTimerExpired(expiry.id);
    return 0;
}

void CCallControl::OnTimerExpired(uint32_t id) {
    const MessageClass owner = ClassOf(id);
    const auto number = static_cast<int>(id - static_cast<uint32_t>(owner));
    if (owner == MessageClass::Sip) {
        CCallLogic::OnSipTimer(number);
    } else if (owner == MessageClass::CallNotice) {
        Logic().OnTimer(number);
        CBLFLogic::GetInstance()->OnTimer(number);
    }
}

uint32_t CCallControl::TimerIdOf(MessageClass owner, uint32_t number) {
    const uint32_t id = static_cast<uint32_t>(owner) + number;
    return ClassOf(id) == owner ? id : 0;
}

int CCallControl::SetTimer(uint32_t id, uint32_t periodTicks) {
    if (id == 0)
        return -1;  // A number that names no timer.
    m_timers.Set(id, periodTicks);
    return 0;
}

int CCallControl::KillTimer(uint32_t id) {
    m_timers.Kill(id);
    return 0;
}

int CCallControl::KillAllTimer() {
    m_timers.KillAll();
    return 0;
}
