#include "calls/CallLogic.h"
#include "calls/SipLink.h"
#include "common/items/Account.h"
#include "common/items/Calls.h"
#include "common/messages/CallNotices.h"
#include "common/messages/SipRequests.h"
#include "common/records/Blf.h"
#include "platform/audio/Audio.h"
#include "platform/config/CallLog.h"
#include "platform/util/Log.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

namespace {

CALL_DATA DialledCall(int callId, int account, std::string_view number, std::string_view displayName) {
    CALL_DATA call{.cid = callId,
                   .account = account,
                   .status = kCallDialing,
                   .channel = CCallLogic::GetFreeChannel(),
                   .history_type = kHistoryDialled};
    call.MarkStart();
    CopyText(call.remote_username, number);
    CopyText(call.remote_displayname, displayName);
    return call;
}

CALL_DATA DialledCall(const OutgoingCall& request) {
    CALL_DATA call = DialledCall(request.callId, request.account, request.number, request.displayName);
    call.flags = static_cast<int32_t>(request.flags);
    call.transfer_cid = request.transferCid;
    call.call_loop = request.callLoop;
    call.name_lookup = request.nameLookup;
    call.key = request.key != 0 ? request.key
                                : CSettingControl::GetInstance()->GetFirstUnbindProgramKeyByAccountID(request.account);
    CopyText(call.dialed_number, request.number);
    CopyText(call.fallback_number, request.fallbackNumber);
    return call;
}

bool CountsAsMissed(const CALL_DATA& call) {
    return call.history_type == kHistoryMissed &&
           (!IsSipAccount(call.account) || item::kLogMissedCalls[call.account].IsOn());
}

void SendHangUp(const CALL_DATA& call, int callId, int sipCode) {
    CCallLogic::PostMessageByProtocol(call.protocol, call.account, CCallLogic::Operation::HangUp, callId, sipCode);
}

}  // namespace

int CCallLogic::MakeCall(const OutgoingCall& request) {
    SIP_MAKE_CALL_T message{.account = request.account, .video_mode = request.videoMode};
    CopyText(message.number, request.number);
    CopyText(message.display_name, request.displayName);
    if (request.flags & kCallFlagListed) {
        SetPhoneTalking(true);
        CALL_DATA& call = m_calls.Append(DialledCall(request));
        // A call that ended before its consultation call was placed leaves nobody to hand over.
        if (!m_calls.ById(call.transfer_cid))
            call.transfer_cid = 0;
    }
    PostMsgToSip(request.account, MSG_P2S_MAKE_CALL, request.callId, request.flags, message);
    return 0;
}

int CCallLogic::PostBLFPickUpMsg(int account, int callId, const BLF_LIST_ITEM_T& item) {
    SetPhoneTalking(true);
    m_calls.Append(
        DialledCall(callId, account, TextOf(item.szListenRemoteUserName), TextOf(item.szListenRemoteDisplayName)));
    PostMsgToSip(account, MSG_P2S_BLF_PICKUP, account, callId, item);
    return 0;
}

int CCallLogic::ConnVoiceMail(int line) {
    const std::string number = IsSipAccount(line) ? item::kVoiceMailNumber[line].Get() : "";
    if (number.empty()) {
        GetUIManage()->OpenVoiceMsgSetting(line);
        return 0;
    }
    const int callId = NewCallId();
    MakeCall({.callId = callId, .account = line, .number = number, .displayName = number});
    SetVoiceMode(kVoiceModeByHook);
    GetUIManage()->OpenSend(callId);
    return 0;
}

int CCallLogic::AnswerCall(int callId, int video) {
    kt_log_info("AnswerCall %d video=%d", callId, video);
    CALL_DATA* call = GetCallDataByID(callId);
    if (!call) {
        kt_log_err("%s: no call with id %d.", __func__, callId);
        return -1;
    }
    call->history_type = kHistoryReceived;
    call->video_mode = video;
    call->MarkStart();
    EndEchoForCall();
    PostMsgToSip(call->account, MSG_P2S_ANSWER, callId, video);
    return 0;
}

int CCallLogic::AnswerReInviteVideoAlert(int callId, int line, int video) {
    PostMsgToSip(line, MSG_P2S_ANSWER, callId, video);
    return 0;
}

int CCallLogic::Reject(int callId) {
    SetCallType(callId, kHistoryReceived);
    return HangUp(callId, item::kRejectCode.Get());
}

int CCallLogic::HangUp(int callId, int sipCode, bool noMissed) {
    if (callId == kAllCalls)
        HangUpAll(sipCode, noMissed);
    else
        HangUpOne(callId, sipCode, noMissed);
    if (callId != kAllCalls && GetUIManage()->GetCurCallID() != callId)
        return 0;
    StartTalking(false, callId);
    return SetPhoneTalking(false);
}

void CCallLogic::HangUpOne(int callId, int sipCode, bool noMissed) {
    const CALL_DATA* listed = GetCallDataByID(callId);
    if (!listed) {
        SetPhoneTalking(false);
        return;
    }
    const CALL_DATA call = *listed;
    LogEnd(call, noMissed);
    LeaveConference(call);
    Unlist(callId);
    SetPhoneTalking(false);
    SendHangUp(call, callId, sipCode);
    if (call.music_cid > 0)
        SendHangUp(call, call.music_cid, 0);
}

void CCallLogic::HangUpAll(int sipCode, bool noMissed) {
    PlayRing(false);
    for (const CALL_DATA& call : UnlistAll())
        LogEnd(call, noMissed);
    PostMsgToSip(kAllLines, MSG_P2S_HANG_UP, kAllCalls, sipCode);
}

void CCallLogic::LeaveConference(const CALL_DATA& leaver) {
    CALL_DATA* other = GetCallDataByID(GetOtherConfCallID(leaver.cid));
    if (!other)
        return;
    other->conf_id = 0;
    if (!leaver.HasVoice())
        return;
    voicectrl_stop_conf();
    StartTalking(false, kAllCalls);
    StartTalking(true, other->cid);
}

void CCallLogic::LogEnd(const CALL_DATA& call, bool noMissed) {
    if (!noMissed && CountsAsMissed(call))
        CountMissedCall();
    AddHistory(call);
}

/// Ends a call that was never connected.
void CCallLogic::GiveUp(int callId, int sipCode, bool noMissed) {
    const auto call = Unlist(callId);
    if (!call)
        return;
    LogEnd(*call, noMissed);
    SendHangUp(*call, callId, sipCode);
    StartTalking(false, callId);
    SetPhoneTalking(false);
}

int CCallLogic::HangUpWithoutAddHistory(int callId, int sipCode) {
    if (const auto call = Unlist(callId))
        SendHangUp(*call, callId, sipCode);
    StartTalking(false, callId);
    return SetPhoneTalking(false);
}

int CCallLogic::HangUpAllCallExceptIncoming() {
    for (const int callId : m_calls.IdsOf([](const CALL_DATA& call) { return call.status != kCallRinging; }))
        HangUp(callId);
    return 0;
}

int CCallLogic::HangUpAllIPCallExceptCallID(int callId) {
    for (const int otherId : m_calls.IdsOf([&](const CALL_DATA& call) { return call.cid != callId; })) {
        const CALL_DATA* other = GetCallDataByID(otherId);
        if (!other)
            continue;
        kt_log_debug("%s-%d print out call id %d data status %d", __func__, __LINE__, otherId, other->status);
        if (other->protocol == kProtocolNetcast)
            Hold(otherId);
        else
            HangUp(otherId);
    }
    return 0;
}

int CCallLogic::Forward(int callId, std::string_view number, bool countIt) {
    const std::string target(number);  // It may lie in the record.
    auto call = Unlist(callId);
    if (!call)
        return 0;
    call->history_type = kHistoryForwarded;
    LogEnd(*call, true);
    m_forwardedCalls += countIt ? 1 : 0;
    SetPhoneTalking(false);
    PostTextToSip(call->account, MSG_P2S_FORWARD, callId, 0, target);
    return 0;
}

int CCallLogic::Transfer(int callId, int targetCallId, std::optional<std::string_view> number) {
    const CALL_DATA* call = GetCallDataByID(callId);
    if (!call) {
        kt_log_err("%s failed: no call with id %d.", __func__, callId);
        return -1;
    }
    if (number)
        PostTextToSip(call->account, MSG_P2S_TRANSFER, callId, targetCallId, *number);
    else
        PostMsgToSip(call->account, MSG_P2S_TRANSFER, callId, targetCallId);
    return 0;
}
