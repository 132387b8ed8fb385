#include "calls/CallLogic.h"
#include "calls/SipLink.h"
#include "common/items/Calls.h"
#include "common/messages/SipRequests.h"
#include "platform/audio/Audio.h"
#include "platform/util/Log.h"

namespace {

constexpr size_t kConferenceMembers = 2;

void ApplyMute(bool muted) {
    (muted ? voicectrl_mute : voicectrl_unmute)();
}

/// Empty when the account plays no music on hold.
std::string MusicServerOf(int account) {
    if (!IsSipAccount(account))
        return {};
    const int enabled = item::kMusicOnHoldEnable[account].Get();
    std::string server = item::kMusicOnHoldServer[account].Get();
    kt_log_debug("music on hold enable=%d, addr=%s", enabled, server.c_str());
    return enabled ? server : "";
}

void SendMusic(uint32_t msg, const CALL_DATA& call, std::string_view server = {}) {
    SIP_MUSIC_HOLD_T music{call.account, call.cid, call.music_cid};
    CopyText(music.address, server);
    PostMsgToSip(call.account, msg, call.cid, call.music_cid, music);
}

CALL_DATA* Require(CallList& calls, int callId, const char* operation) {
    CALL_DATA* call = calls.ById(callId);
    if (!call)
        kt_log_err("%s failed, invalid call id %d.", operation, callId);
    return call;
}

}  // namespace

int CCallLogic::StartTalking(bool on, int callId) {
    if (!on) {
        m_activeCallId = 0;
        voicectrl_stop_talking(callId);
        return 0;
    }
    CALL_DATA* call = GetCallDataByID(callId);
    if (!call)
        return -1;
    ApplyMute(call->mute != 0);
    call->voice_params.channel = call->channel;
    m_activeCallId = callId;
    EndEchoForCall();
    voicectrl_start_talking(callId, &call->voice_params);
    return 0;
}

int CCallLogic::Mute(int callId, bool on) {
    if (!Require(m_calls, callId, "Mute"))
        return -1;
    for (CALL_DATA& call : m_calls)
        call.mute = on ? 1 : 0;
    ApplyMute(on);
    return 0;
}

int CCallLogic::SendDtmf(int callId, int digit) {
    const CALL_DATA* call = Require(m_calls, callId, "SendDtmf");
    if (!call)
        return -1;
    kt_log_debug("CallLogic Send DTMF type = %d, dtmf = *", call->dtmf_type);  // The digits may be a door code.
    if (call->dtmf_type >= kDtmfInfo && call->dtmf_type <= kDtmfInfoAndRtp)
        SendDtmfSendingAndIncoming(callId, digit);
    return call->dtmf_type == kDtmfInfo ? 0 : voicectrl_send_dtmf(callId, digit);
}

int CCallLogic::SendDtmfSendingAndIncoming(int callId, int digit) {
    const CALL_DATA* call = Require(m_calls, callId, "SendDtmf");
    if (call)
        PostMsgToSip(call->account, MSG_P2S_SEND_DTMF, callId, digit);
    return call ? 0 : -1;
}

int CCallLogic::Hold(int callId) {
    CALL_DATA* call = Require(m_calls, callId, "Hold");
    if (!call)
        return -1;
    call->status = kCallHeld;
    if (const std::string musicServer = MusicServerOf(call->account); musicServer.empty()) {
        PostMessageByProtocol(call->protocol, call->account, Operation::Hold, callId, 1);
    } else if (call->music_cid < 1) {
        call->music_cid = NewCallId();
        kt_log_debug("MUSIC ON HOLD");
        SendMusic(MSG_P2S_MUSIC_HOLD_START, *call, musicServer);
    }
    m_activeCallId = 0;
    voicectrl_hold_talking(callId);
    return 0;
}

int CCallLogic::Resume(int callId, int newStatus) {
    CALL_DATA* call = Require(m_calls, callId, "Hold");
    if (!call)
        return -1;
    ApplyMute(call->mute != 0);
    call->status = newStatus;
    if (call->music_cid >= 1) {
        SendMusic(MSG_P2S_MUSIC_HOLD_STOP, *call);
        kt_log_debug("resume aid=%d,hold=%d,musicid=%d", call->account, callId, call->music_cid);
        call->music_cid = 0;
        return 0;
    }
    PostMessageByProtocol(call->protocol, call->account, Operation::Resume, callId);
    // A SIP call's voice starts again with the SIP process's next report.
    if (call->protocol == kProtocolNetcast) {
        StartTalking(false, callId);
        StartTalking(true, callId);
    }
    return 0;
}

int CCallLogic::HoldAllCallExceptCallID(int callId) {
    for (const int id : m_calls.IdsOf([&](const CALL_DATA& call) { return call.HasVoice() && call.cid != callId; }))
        Hold(id);
    for (const int id : m_calls.IdsOf(&CALL_DATA::IsDialingOut))
        GiveUp(id, 0, true);
    return StartTalking(false, kAllCalls);
}

int CCallLogic::HoldTalkingAndHeldCall(int callId) {
    for (const CALL_DATA& call : m_calls) {
        const bool hadVoice = call.HasVoice();
        if (hadVoice)
            Hold(call.cid);
        if (hadVoice || call.cid != callId)
            StartTalking(false, call.cid);
    }
    return 0;
}

int CCallLogic::StartConf() {
    MixFirstTwoCalls(NewCallId());
    m_conferenceStart = kt_gettimeofday();
    return 0;
}

int CCallLogic::ResumeConf() {
    const std::vector<int> members = m_calls.IdsOf(&CALL_DATA::IsInConference);
    if (members.size() != kConferenceMembers)
        return -1;
    StartTalking(false, kAllCalls);
    for (const int member : members) {
        const CALL_DATA* call = GetCallDataByID(member);
        if (call->HasVoice())
            StartTalking(true, member);
        else if (call->status == kCallHeld)
            Resume(member, kCallTalking);
    }
    voicectrl_start_conf();
    return 0;
}

void CCallLogic::MixFirstTwoCalls(std::optional<int> conferenceId) {
    StartTalking(false, kAllCalls);
    for (size_t members = 0; CALL_DATA & call : m_calls) {
        if (++members > kConferenceMembers)
            break;
        if (call.HasVoice())
            StartTalking(true, call.cid);
        else if (call.status == kCallHeld)
            Resume(call.cid, kCallTalking);
        call.conf_id = conferenceId.value_or(call.conf_id);
    }
    voicectrl_start_conf();
}

int CCallLogic::StopConf() {
    const CALL_DATA* member = m_calls.First(&CALL_DATA::IsInConference);
    if (!member)
        return 0;
    if (member->HasVoice())
        voicectrl_stop_conf();
    const int otherId = GetOtherConfCallID(member->cid);
    HangUp(member->cid);
    if (otherId != 0)
        HangUp(otherId);
    return 0;
}

int CCallLogic::SplitConf() {
    for (CALL_DATA& call : m_calls) {
        if (!call.IsInConference())
            continue;
        if (call.HasVoice())
            voicectrl_stop_conf();
        call.conf_id = 0;
        Hold(call.cid);
    }
    return 0;
}

int CCallLogic::HoldConf() {
    voicectrl_stop_conf();
    for (const int callId : m_calls.IdsOf(&CALL_DATA::IsInConference))
        Hold(callId);
    return 0;
}
