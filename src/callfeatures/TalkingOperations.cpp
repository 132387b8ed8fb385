/*
 * Carries out transfers, holding, switching, new calls, hanging up, conferences, muting and
 * parking for calls given by id. The usual path is to find the call, change it through call logic,
 * then update the screens and raise the matching event. Holding all calls can end one that is
 * still being dialled, so a CALL_DATA pointer must not be relied on across that step without a new
 * lookup. Operations that need a number from the user finish in OpenDialWithTone.
 */
#include "callfeatures/CallSteps.h"
#include "callfeatures/Talking.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/items/CallFeatures.h"
#include "platform/util/Log.h"
#include "settings/AccountSetting.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

using namespace steps;

namespace {

constexpr int kConferenceOnServer = 1;
constexpr int kCallsInConference = 2;

/// A further call from the direct-IP line is dialled on the default account.
std::optional<ACCOUNT_INFO_T> AccountToDialOn(int account, const char* directIpOperation) {
    // The result is empty when the account does not exist; the failure is already logged, so
    // callers just test it and give up.
    const bool isDirectIp = account == kDirectIpAccount;
    const int chosen = isDirectIp ? Logic().GetDefAccountID() : account;
    const auto found = CallAccounts::GetAccount(chosen);
    if (!found && isDirectIp)
        kt_log_err("%s DirectIP Call failed, account %d is NULL.", directIpOperation, chosen);
    else if (!found)
        kt_log_err("Call conference failed, account %d is NULL.", chosen);
    return found;
}

void OpenDialWithTone(const DIAL_DATA& dial) {
    GetUIManage()->OpenDial(&dial);
    RefreshStatus();
    // The volume is set before the tone starts, so that the tone does not begin at the level of an
    // earlier one.
    Logic().SetToneVolume(CallAudio::kStoredVolume);
    Logic().PlayTone(true, kDialTone);
}

// Listeners get two events for one transfer: first its particular kind, then the general one.
void RaiseTransfer(ActionUrlEvent kind, int callId) {
    RaiseEvent(kind, callId);
    RaiseEvent(ACTION_URL_TRANSFERCALL, callId);
}

int DialTransferTarget(int callId) {
    const CALL_DATA* call = RequireCall(callId, "OnTransfer");
    if (!call)
        return -1;
    // Copied now, because HoldAllCall can end a call that is still being dialled and `call` may
    // then point to nothing.
    const int line = call->account;
    // The status has to be read before HoldAllCall changes it; a call already on hold raises no
    // second hold event.
    if (call->status != kCallHeld)
        RaiseEvent(ACTION_URL_HOLD, callId);
    Logic().HoldAllCall();
    RaiseTransfer(ACTION_URL_ATTEDDEDTRANSFER, callId);

    const auto account = AccountToDialOn(line, "Trans");
    if (!account)
        return -1;
    DIAL_DATA dial = DialRequestFor(*account);
    dial.nServerPort = account->nServerPort;
    // Ties the number to be dialled to the call being transferred; OnNewCall leaves this field
    // alone.
    dial.nCallID = callId;
    OpenDialWithTone(dial);
    return 0;
}

/// Adds a call to the conference that `conferenceCallId` has set up on the server.
int JoinServerConference(int conferenceCallId, int joiningCallId, std::string_view uri) {
    // `joiningCallId` must be above 0, or OnTransfer would ask for a target instead of completing
    // the transfer.
    CTalking::OnTransfer(conferenceCallId, joiningCallId, uri);
    if (!CheckResumed(Logic().Resume(conferenceCallId, kCallTalking)))
        return -1;
    Control().ActiveCall(FindCall(conferenceCallId));
    return 0;
}

int ConferOnServer(const CALL_DATA& call, const CALL_DATA& other, std::string_view uri) {
    Logic().StartTalking(false, kIdleCallId);
    // If call 7 is the conference and call 5 is not, 5 joins 7, whichever of them is on the
    // screen. If neither is, the server is dialled below with the same flag, so that a later press
    // finds the conference here.
    if (other.flags & kCallFlagNetworkConference)
        return JoinServerConference(other.cid, call.cid, uri);
    if (call.flags & kCallFlagNetworkConference)
        return JoinServerConference(call.cid, other.cid, uri);

    const int account = call.account;
    if (!CheckHeld(Logic().HoldAllCall()))
        return -1;
    Control().OnDialOut(
        {.account = account, .number = uri, .displayName = uri, .flags = kCallFlagListed | kCallFlagNetworkConference});
    return 0;
}

int ConferLocally(int callId, int otherCallId) {
    Logic().StartConf();
    // The lower id goes first, so calls 7 and 5 open the same screen as 5 and 7.
    GetUIManage()->OpenConf(std::min(callId, otherCallId), std::max(callId, otherCallId));
    RefreshStatus();
    return 0;
}

}  // namespace

int CTalking::OnTransfer(int callId, int targetCallId, std::optional<std::string_view> conferenceUri) {
    if (targetCallId > 0) {
        Logic().Transfer(callId, targetCallId, conferenceUri);
        RaiseTransfer(ACTION_URL_ATTEDDEDTRANSFER, callId);
        return 0;
    }
    const CALL_DATA* call = FindCall(callId);
    // A selection needs at least two calls on the account: target 0 with one call goes to
    // dialling, with two it opens the list. A missing call also goes to DialTransferTarget, which
    // refuses it with -1.
    if (!call || targetCallId == kDialTarget || Logic().GetCallCountByAccountID(call->account) < 2)
        return DialTransferTarget(callId);
    Logic().HoldAllCall();
    // Holding ends a call that is still being dialled, which may be this one.
    if (const CALL_DATA* held = FindCall(callId))
        GetUIManage()->OpenTransSelect(held);
    return 0;
}

int CTalking::OnHold(int callId) {
    CALL_DATA* call = RequireCall(callId);
    // The screen and the event follow a successful hold; if it fails, neither happens.
    if (!call || !CheckHeld(Logic().Hold(callId)))
        return -1;
    Control().ActiveCall(call);
    RaiseEvent(ACTION_URL_HOLD, callId);
    return 0;
}

int CTalking::OnSwitch(int callId) {
    if (!CheckHeld(Logic().Hold(callId)))
        return -1;
    CALL_DATA* next = Logic().GetNextCall(callId);
    // The call is already on hold at this point and stays so when there is no other to turn to.
    if (!next) {
        kt_log_err("Switch Call failed, the next call is NULL.");
        return -1;
    }
    // A call that is not held here, such as one ringing in, is shown without being resumed. A
    // conference member brings the whole conference back. A failed resume does not keep the call
    // from being shown.
    if (next->status == kCallHeld)
        CheckResumed(next->IsInConference() ? Logic().ResumeConf() : Logic().Resume(next->cid, kCallTalking));
    Control().ActiveCall(next);
    return 0;
}

int CTalking::OnNewCall(int account, int callId, int lineKey) {
    if (!RequireCall(callId))
        return -1;
    const auto line = AccountToDialOn(account, "New");
    // The account is checked first, so without one the call is not put on hold. OnHold deals with
    // this call and its event, and HoldAllCall then covers the others.
    if (!line || !CheckHeld(OnHold(callId)))
        return -1;
    Logic().HoldAllCall();

    DIAL_DATA dial = DialRequestFor(*line);
    // A requested key is used if no call is on it. With 0, or a key that is taken, the account's
    // first unbound key is chosen.
    const bool isKeyFree = lineKey != 0 && !Logic().GetCallDataByAccountkey(lineKey);
    dial.nLineKey =
        isKeyFree ? lineKey : CSettingControl::GetInstance()->GetFirstUnbindProgramKeyByAccountID(line->nAccount);
    OpenDialWithTone(dial);
    return 0;
}

int CTalking::OnCancel(int callId) {
    RaiseEvent(ACTION_URL_TERMINATED, callId);
    // The pointer is confined to this test because hanging up can remove the call; afterwards just
    // the id is used.
    if (const CALL_DATA* call = FindCall(callId); call && call->IsDialingOut())
        StopDialling();
    Logic().HangUpAllCallExceptIncoming();
    kt_log_debug("%s nCallCount is %d", __func__, Logic().GetCallCount());
    ShowCallAfter(callId);
    return 0;
}

int CTalking::OnConference(int callId) {
    const CALL_DATA* call = FindCall(callId);
    const CALL_DATA* other = Logic().GetNextCall(callId);
    // Only calls that have been answered can be joined.
    if (!call || !other || !call->IsConnected() || !other->IsConnected())
        return -1;
    if (const int count = Logic().GetCallCount(); count > kCallsInConference) {
        kt_log_debug(" %s %d not support more than 3 party conference %d", __func__, __LINE__, count);
        return -1;
    }
    // Zeroed first, so that if no settings are filled in, the type is 0 rather than 1 and the
    // conference is held locally.
    CONFERENCE_DATA_T conference{};
    CAccountControl::GetInstance()->GetConferenceData(call->account, &conference);
    kt_log_debug("%s: confData.nType = %d, confData.szUri = %s", __func__, conference.nType, conference.szUri);

    // A view into `conference`, valid until this method returns.
    const std::string_view uri = TextOf(conference.szUri);
    // The server belongs to one account, so calls on different accounts are joined locally.
    if (conference.nType == kConferenceOnServer && !uri.empty() && other->account == call->account)
        return ConferOnServer(*call, *other, uri);
    return ConferLocally(callId, other->cid);
}

int CTalking::OnMute(int callId) {
    const CALL_DATA* call = RequireCall(callId);
    if (!call)
        return -1;
    ToggleMute(*call, {callId});
    return 0;
}

int CTalking::OnCallPark(int callId) {
    const CALL_DATA* call = FindCall(callId);
    if (!call)
        return -1;
    const std::string code = item::kCallParkNumber.Get();
    const int onlyAccount = item::kCallParkAccount.Get();
    // The account setting counts from 1, and 0 admits any account: a value of 2 matches account 1.
    // Parking that is switched off, has no number or excludes this account gives 0 without doing
    // anything.
    if (!item::kCallParkEnable.IsOn() || code.empty() || (onlyAccount != 0 && onlyAccount != call->account + 1))
        return 0;
    // Target 0 means that no second call takes part; the call goes straight to the park number.
    Logic().Transfer(callId, 0, code);
    RaiseTransfer(ACTION_URL_BLINDTRANSFER, callId);
    return 0;
}

int CTalking::ProcessLineKey(int line, int callId, int key) {
    if (!CheckLine(line))
        return -1;
    CALL_DATA* onKey = Logic().GetCallDataByAccountkey(key);
    if (onKey)
        kt_log_err("pFirstCall->cid = %d, nCallID = %d", onKey->cid, callId);
    // Pressing the key of the call on the screen, unless it is held, asks for another call. That
    // key is taken, so OnNewCall picks a free one.
    if (!onKey || (onKey->cid == callId && onKey->status != kCallHeld))
        return OnNewCall(line, callId, key);

    if (onKey->status == kCallRinging) {
        HoldAllAndAnswer(onKey->cid);
        return 0;
    }
    // Here the screen's own call is certain to be held, since its other states went to OnNewCall.
    // The others are put on hold before it is resumed, so that two calls do not talk at once.
    if (onKey->cid == callId) {
        Logic().HoldAllCall();
        Logic().Resume(callId, kCallTalking);
    }
    Control().ActiveCall(onKey);
    return 0;
}
