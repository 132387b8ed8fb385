#include "calls/CallLogic.h"

#include "calls/CallTimerIds.h"
#include "calls/RobinCallControl.h"
#include "calls/SipLink.h"
#include "common/ActionUrlEvents.h"
#include "common/CallEnds.h"
#include "common/items/CallFeatures.h"
#include "common/items/Status.h"
#include "common/messages/CallNotices.h"
#include "common/messages/SipRequests.h"
#include "management/DclientControl.h"
#include "platform/audio/Audio.h"
#include "platform/util/Clock.h"
#include "platform/util/Log.h"
#include "settings/History.h"
#include "settings/SettingControl.h"

namespace {

/// The id with which the audio engine is told that the phone is idle.

void TakeUnlessEmpty(char (&field)[64], const char (&reported)[64]) {
    if (!TextOf(reported).empty())
        CopyText(field, TextOf(reported));
}

/// What every report of the SIP process brings up to date.
void TakeDialogAndNames(CALL_DATA& call, const CALL_DATA& report) {
    call.did = report.did;
    call.account = report.account;
    call.locked = report.locked;
    call.dtmf_type = report.dtmf_type;
    CopyText(call.local_username, TextOf(report.local_username));
    CopyText(call.local_displayname, TextOf(report.local_displayname));
    TakeUnlessEmpty(call.remote_username, report.remote_username);
    TakeUnlessEmpty(call.remote_displayname, report.remote_displayname);
}

}  // namespace

int CCallLogic::Init(MessageHandler post) {
    m_post = post;
    SetTimer(TIMER_ID_CALL_CHECKS, kTicksPerSecond);
    UpdateUnreadSms();
    voicectrl_system_start();
    m_watchdogFed = Clock::Uptime();
    return 0;
}

void CCallLogic::ShowVersion() {
    kt_log_info("Init %s, Version %s, Build at %s %s", "Call", "1.0.2.175", __DATE__, __TIME__);
}

int CCallLogic::PostMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) const {
    return m_post ? m_post(msg, wParam, lParam, data, len) : -1;
}

void CCallLogic::PostMessageByProtocol(int protocol, int line, Operation operation, int callId, int lParam) {
    constexpr struct {
        uint32_t sip;
        uint32_t netcast;
    } kMessages[] = {{MSG_P2S_INCOMING_ACK, MSG_P2NETCAST_CONNECT},
                     {MSG_P2S_HANG_UP, MSG_P2NETCAST_DISCONNECT},
                     {MSG_P2S_HOLD, MSG_P2NETCAST_HOLD},
                     {MSG_P2S_HOLD, MSG_P2NETCAST_RESUME}};
    const auto& message = kMessages[static_cast<int>(operation)];
    if (protocol == kProtocolNetcast)
        PostMsgToNetcast(message.netcast, callId);
    if (protocol != kProtocolSip)
        return;
    if (operation == Operation::HangUp)
        CDclientControl::GetInstance()->NotifyDeviceEndCall(callId, "nil");
    PostMsgToSip(line, message.sip, callId, lParam);
}

int CCallLogic::SetPhoneTalking(bool busy) {
    const int state = item::kPhoneState.Get();
    if (busy) {
        if (state != kPhoneInCall)
            PostMessage(MSG_C2P_ACTION_URL, ACTION_URL_IDLETOBUSY);
        item::kPhoneState.Set(kPhoneInCall);
    } else if (GetCallCount() == 0 && (state == kPhoneInCall || state == kPhoneNotInService)) {
        item::kPhoneState.Set(kPhoneIdle);
        CallEnds::GetInstance()->Announce();
        PostMessage(MSG_C2P_ACTION_URL, ACTION_URL_BUSYTOIDLE);
    }
    return 0;
}

int CCallLogic::SetIdleMode() {
    PlayRing(false);
    PlayTone(false);
    SetPhoneTalking(false);
    SetVoiceMode(kVoiceModeReset);
    PostMessage(MSG_C2P_IDLE);
    PostMsgToSip(kAllLines, MSG_P2S_IDLE);
    return StartTalking(false, kIdleCallId);
}

int CCallLogic::Incoming(const CALL_DATA& call) {
    kt_log_debug("CCallLogic::Incoming...");
    CALL_DATA incoming = call;
    incoming.key = CSettingControl::GetInstance()->GetFirstUnbindProgramKeyByAccountID(call.account);
    if (call.protocol == kProtocolNetcast)
        incoming.status = kCallRinging;
    return TakeIn(incoming);
}

int CCallLogic::OnDialMulticalCall(const CALL_DATA& call) {
    kt_log_debug("CCallLogic::OnDialMulticalCall");
    return TakeIn(call);
}

int CCallLogic::TakeIn(CALL_DATA call) {
    SetPhoneTalking(true);
    UpdateBklight(true);
    UpdateDlgBack();
    call.MarkStart();
    call.channel = GetFreeChannel();
    kt_log_debug("--------------------------------- pNewCall->channel = %d", call.channel);
    m_calls.Append(call);
    PostMessageByProtocol(call.protocol, call.account, Operation::TakeIncoming, call.cid);
    return 0;
}

int CCallLogic::UpdateTrying(const CALL_DATA& report) {
    return MergeProgress(report, __func__, true);
}

int CCallLogic::UpdateRingback(const CALL_DATA& report) {
    return MergeProgress(report, __func__, false);
}

int CCallLogic::MergeProgress(const CALL_DATA& report, const char* operation, bool renewsRingback) {
    CALL_DATA* call = GetCallDataByID(report.cid);
    if (!call)
        return -1;
    if (!call->IsConnected()) {
        if (renewsRingback || call->status != kCallRingback)
            call->MarkStart();
        call->status = report.status;
    }
    kt_log_debug("%s: find matched call %d", operation, call->cid);
    TakeDialogAndNames(*call, report);
    return 0;
}

int CCallLogic::UpdateEstablished(const CALL_DATA& report) {
    CALL_DATA* call = GetCallDataByID(report.cid);
    if (!call) {
        kt_log_err("%s failed, no call %d exists.", __func__, report.cid);
        return -1;
    }
    if (!call->IsConnected())
        call->MarkStart();
    if (call->status != kCallHeld)
        call->status = report.status;
    if (TextOf(call->remote_username) != TextOf(report.remote_username))
        CopyText(call->remote_displayname, TextOf(report.remote_displayname));
    TakeDialogAndNames(*call, report);
    call->record = report.record;
    call->mute = GetCurMuteState();
    call->video_mode = report.video_mode;
    const int32_t intercom = call->voice_params.intercom;
    call->voice_params = report.voice_params;
    call->voice_params.intercom = intercom;
    return 0;
}

/// The screens hear of the entry once it is written, so that one that reads the log then does not wait for the disk.
int CCallLogic::AddHistory(const CALL_DATA& call) {
    // A negative answer is no failure: the log also gives it for the calls that it is set to leave out.
    if (GetHistoryInstance()->AddHistory(&call, [this] { PostMessage(MSG_C2P_ADD_HISTORY); }) <= 0)
        return 0;
    kt_log_err("<%s-%d>: Add history failed", __func__, __LINE__);
    return -1;
}

int CCallLogic::RecvSMS(const SIP_SMS_T& received) {
    UpdateBklight(true);
    return CallMessages::RecvSMS(received);
}

int CCallLogic::NotifyConfigChanged(int changed) {
    for (const int line : kSipLines) {
        const int ownSection = line == kDirectIpAccount ? section::kDirectIp : line;
        if (changed == ownSection || changed == section::kNetwork)
            PostMsgToSip(line, MSG_P2S_CONFIG_CHANGED, line);
    }
    if (changed == section::kFeatures || changed == section::kPhone)
        GetRobinCallControl()->ReloadCfg();
    return 0;
}

int CCallLogic::StartPnpSubscription() {
    return PostMsgToSip(0, MSG_P2S_PNP_SUBSCRIBE);
}

int CCallLogic::OnKillSelf() {
    return PostMsgToSip(kAllLines, MSG_P2S_KILL_SELF);
}

int CCallLogic::SendOutboundProxy(int line, uint32_t lParam, std::string_view proxy) {
    PostTextToSip(line, MSG_P2S_OUTBOUND_PROXY, line, lParam, proxy);
    return 0;
}

void CCallLogic::SetTestMode(bool on) {
    m_testMode = on;
    if (on)
        return;
    m_backlight.ForgetLevel();
    UpdateBklight(true);
}

bool CCallLogic::IsCallWaitingEnabled() {
    return item::kCallWaitingEnable.IsOn();
}

bool CCallLogic::IsCallWaitingToneEnabled() {
    return item::kCallWaitingTone.IsOn();
}

void CCallLogic::SetAutoRedialCount(int count) {
    kt_log_debug("Enter CCallLogic::SetAutoRedialCount=%d", m_autoRedialCount);
    m_autoRedialCount = count;
    kt_log_debug("Exit CCallLogic::SetAutoRedialCount=%d", m_autoRedialCount);
}
