#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "calls/CallSupport.h"
#include "calls/CallTimerIds.h"
#include "calls/RobinCallControl.h"
#include "calls/SequenceCallControl.h"
#include "calls/SipLink.h"
#include "calls/TransLogic.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Status.h"
#include "common/messages/CallNotices.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "common/messages/SipRequests.h"
#include "common/records/Dial.h"
#include "core/FactoryReset.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/util/Clock.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"
#include "ui/UIManage.h"

namespace {

constexpr int kNoResponseTicks = 10;
constexpr int kDialBackSeconds = 30;
constexpr int kDialBackLimit = 120;
constexpr int kBackToIdleSeconds = 300;
constexpr int kBackToIdleLimit = 600;
constexpr int kResetHoldSeconds = 5;
constexpr int kRepeatIdleTicks = 15;
constexpr int kWatchdogFeedSeconds = 15;
constexpr int kWatchdogSeconds = 120;

int SecondsSince(Duration uptime) {
    return static_cast<int>((Clock::Uptime() - uptime) / 1s);
}

/// A call's age goes by the whole seconds of its start alone.
int AgeOf(const CALL_DATA& call) {
    return static_cast<int>(UptimeStamp{.sec = call.start_uptime.sec}.Elapsed() / 1s);
}

bool IsDueForAnswer(const CALL_DATA& call) {
    const bool byAccount =
        CCallLogic::GetAutoanswerMode(call.account) != 0 && AgeOf(call) >= item::kAutoAnswerDelay.Get();
    const bool byCaller = call.auto_answer_delay >= 1 && AgeOf(call) >= call.auto_answer_delay - 1;
    return call.status == kCallRinging && call.no_auto_answer == 0 && (byAccount || byCaller);
}

int DialOutTimeout() {
    // A server gives up after a minute too, and its failure would end the round before the next number is tried.
    constexpr int kJustUnderAMinute = 57;
    if (const RobinCallControl& robin = *GetRobinCallControl(); robin.IsEnable())
        return robin.GetTimeout() == kSecondsPerMinute ? kJustUnderAMinute : robin.GetTimeout();
    return item::kDialOutTimeout.Get();
}

void TryNextNumber(const CALL_DATA& unanswered) {
    if (GetSequenceCallControl()->GetSequenceCallType() != SequenceCallControl::kNoSequence)
        GetSequenceCallControl()->OnDialOutTimeout();
    else if (GetRobinCallControl()->IsEnable())
        GetRobinCallControl()->OnDialOutTimeout();
    else
        CCallLogic::DialFallbackOf(unanswered);
}

}  // namespace

void CCallLogic::DialFallbackOf(const CALL_DATA& unanswered) {
    if (TextOf(unanswered.fallback_number).empty())
        return;
    DIAL_DATA dial{.nAccount = unanswered.account, .nVideoMode = kWithVideo};
    CopyText(dial.szDialNum, TextOf(unanswered.fallback_number));
    CopyText(dial.DisplayName, TextOf(unanswered.remote_displayname));
    PostToLoop(MSG_CTRL_MAKE_CALL, 0, 0, dial);
}

int CCallLogic::SetTimer(int id, int periodTicks) const {
    return PostMessage(MSG_C2P_SET_TIMER, id, periodTicks);
}

int CCallLogic::KillTimer(int id) const {
    return PostMessage(MSG_C2P_KILL_TIMER, id);
}

void CCallLogic::OnTimer(int id) {
    if (m_testMode)
        return;
    switch (id) {
    case TIMER_ID_CALL_CHECKS:
        OnSecond();
        break;
    case TIMER_ID_RESET_KEY_HELD:
        OnResetKeyHeld();
        break;
    case TIMER_ID_NETWORK_LOST:
        KillTimer(id);
        HangUp(kAllCalls);
        break;
    case TIMER_ID_REPEAT_IDLE:
        KillTimer(id);
        PostMsgToSip(kAllLines, MSG_P2S_IDLE);
        break;
    default:
        break;
    }
}

void CCallLogic::OnSipTimer(int number) {
    PostMsgToSip(kAllLines, MSG_P2S_TIMER, number);
}

void CCallLogic::OnSecond() {
    UpdateVoiceMsg();
    UpdateBklight(false);
    CheckIncoming();
    CheckSending();
    CheckDialBack();
    CheckBackToIdle();
    CTransLogic::GetInstance()->CheckTransTimout();
}

void CCallLogic::CheckIncoming() {
    CheckNoAnswerForward();
    CheckAutoAnswerDelay();
    CheckDialInTimeout();
}

void CCallLogic::CheckNoAnswerForward() {
    const auto targetOf = [](const CALL_DATA& call) -> std::optional<std::string> {
        const auto forward = call.status == kCallRinging ? NoAnswerForwardOf(call.account) : std::nullopt;
        return forward && AgeOf(call) >= forward->delaySeconds ? std::optional(forward->target) : std::nullopt;
    };
    for (const int callId : m_calls.IdsOf([&](const CALL_DATA& call) { return targetOf(call).has_value(); })) {
        const CALL_DATA* due = GetCallDataByID(callId);
        if (const auto target = due ? targetOf(*due) : std::nullopt)
            ForwardUnanswered(callId, *target);
    }
}

void CCallLogic::ForwardUnanswered(int callId, const std::string& target) {
    calls::Raise(ACTION_URL_FWDINCOMINGCALL, callId);
    PlayRing(false);
    Forward(callId, target, true);
    GetCallControl()->ActiveFirstCall(0);
    GetCallControl()->ProcessCallForwarded(callId);
}

void CCallLogic::CheckAutoAnswerDelay() {
    if (const CALL_DATA* due = m_calls.First(IsDueForAnswer); due && GetCallCount() == 1)
        GetCallControl()->OnAutoAnswerDelay(due->cid);
}

// A flood of offers must not keep the device busy for as many seconds as there are calls: every call that is due ends.
void CCallLogic::CheckDialInTimeout() {
    const int timeout = item::kDialInTimeout.Get();
    const std::vector<int> due = m_calls.IdsOf([&](const CALL_DATA& call) {
        return call.status == kCallRinging && call.protocol != kProtocolNetcast && AgeOf(call) >= timeout;
    });
    for (const int callId : due)
        GiveUp(callId, kSipRequestTerminated, false);
    if (!due.empty())
        PostMessage(MSG_C2P_IDLE);
}

void CCallLogic::CheckDialOutTimeout() {
    const int timeout = DialOutTimeout();
    for (const int callId :
         m_calls.IdsOf([&](const CALL_DATA& call) { return call.IsDialingOut() && AgeOf(call) >= timeout; })) {
        if (const CALL_DATA* due = GetCallDataByID(callId); due && due->IsDialingOut())
            EndUnanswered(*due);
    }
}

void CCallLogic::EndUnanswered(const CALL_DATA& due) {
    const CALL_DATA unanswered = due;
    GiveUp(unanswered.cid, kSipRequestTerminated, true);
    if (const int dialog = GetUIManage()->GetCurDlgID(); dialog == DLG_ID_SENDING || dialog == DLG_ID_TRANSFER_SENDING)
        GetUIManage()->ProcessMsg(MSG_INFO_CALL_ENDED, kNoResponseTicks, unanswered.cid, "No response");
    TryNextNumber(unanswered);
}

void CCallLogic::UpdateDlgBack() {
    m_dialBack = m_backToIdle = {.since = Clock::Uptime()};
}

CCallLogic::Reminder::Outcome CCallLogic::Reminder::Check(int afterSeconds, int withinSeconds) {
    const int seconds = SecondsSince(since);
    if (!isArmed || seconds <= afterSeconds)
        return {kWaiting, seconds};
    since = Clock::Uptime();
    isArmed = seconds > withinSeconds;
    return {isArmed ? kOverdue : kDue, seconds};
}

void CCallLogic::CheckDialBack() {
    if (m_dialBack.Check(kDialBackSeconds, kDialBackLimit).state == Reminder::kDue)
        PostMessage(MSG_C2P_DIAL_BACK);
}

void CCallLogic::CheckBackToIdle() {
    const auto [state, seconds] = m_backToIdle.Check(kBackToIdleSeconds, kBackToIdleLimit);
    if (state == Reminder::kOverdue)
        kt_log_info("%s: the checks stalled; %d s since the call, too late to go back to idle", __func__, seconds);
    else if (state == Reminder::kDue && GetUIManage()->GetCurDlgID() != DLG_ID_STAYS_OPEN)
        PostMessage(MSG_C2P_BACK_TO_IDLE);
}

void CCallLogic::SetResetTimer() {
    SetTimer(TIMER_ID_RESET_KEY_HELD, kTicksPerSecond);
}

void CCallLogic::OnResetKeyHeld() {
    kt_log_info("%s::m_nDelayCount: %d ", __func__, ++m_nDelayCount);
    if (m_nDelayCount % kResetHoldSeconds != 0)
        return;
    voicectrl_start_boot_warning();
    Worker::Sleep(1s);
}

bool CCallLogic::IsResetKeyHeldLongEnough() const {
    return m_nDelayCount >= kResetHoldSeconds;
}

CCallLogic::ResetOutcome CCallLogic::ResetToFactory() {
    // The count must stop whatever happens, or it would run on and make the next short press a reset.
    KillTimer(TIMER_ID_RESET_KEY_HELD);
    const bool erases = IsResetKeyHeldLongEnough();
    if (const int seconds = std::exchange(m_nDelayCount, 0); !erases) {
        kt_log_info("%s::m_nDelayCount: %d ", __func__, seconds);
        return ResetOutcome::HeldTooBriefly;
    }
    kt_log_err("%s:: Now start to reset default factory setting", __func__);
    if (EraseDevice() != Erasure::Nothing)
        return ResetOutcome::Erased;
    kt_log_err("%s reset default factory failed", __func__);
    return ResetOutcome::Failed;
}

void CCallLogic::OnNetworkChanged(bool connected) {
    KillTimer(TIMER_ID_NETWORK_LOST);
    if (item::kPhoneState.Get() != kPhoneInCall) {
        PostMsgToSip(kAllLines, MSG_P2S_IDLE);
        SetTimer(TIMER_ID_REPEAT_IDLE, kRepeatIdleTicks);
    } else if (!connected && !item::kPushButtonHangsUp.IsOn()) {
        SetTimer(TIMER_ID_NETWORK_LOST, kTicksPerSecond * item::kNetworkLossHangUpDelay.Get());
    }
}

void CCallLogic::ProcessWatchdog() {
    if (const int seconds = SecondsSince(m_watchdogFed); seconds < kWatchdogFeedSeconds)
        return;
    devctrl_set_watchdog(kWatchdogSeconds);
    m_watchdogFed = Clock::Uptime();
}
