/*
 * Finds the handler for a screen's control message and decides whether the calls that the message
 * relies on are still as the screen took them to be. RouteToScreenHandler looks the screen id up
 * in kRoutes, and Deliver passes the message to that handler's OnCtrlMessage. When there is a
 * context, that method comes back here through HoldsClaims before the key or request acts. A
 * failed claim is logged, the screens are refreshed and the message goes no further.
 */
#include "callfeatures/ScreenHandler.h"

#include <algorithm>

#include "callfeatures/ACD.h"
#include "callfeatures/Conference.h"
#include "callfeatures/Dial.h"
#include "callfeatures/Hold.h"
#include "callfeatures/Incoming.h"
#include "callfeatures/Sending.h"
#include "callfeatures/Talking.h"
#include "callfeatures/TextMessages.h"
#include "callfeatures/VoiceMessages.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/DialogIds.h"
#include "common/KeyCodes.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

template <class Handler>
void Deliver(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    Handler::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
}

struct Route {
    uint32_t screen;
    decltype(&RouteToScreenHandler) deliver;
};

// The first row with a matching id wins, and a screen without a row has its messages dropped
// silently, so a new handler needs a row here.
constexpr Route kRoutes[] = {
    {DLG_ID_DIAL, Deliver<CDial>},
    {DLG_ID_SENDING, Deliver<CSending>},
    {DLG_ID_RECEIVING, Deliver<CIncoming>},
    {DLG_ID_TALKING, Deliver<CTalking>},
    {DLG_ID_HOLD, Deliver<CHold>},
    {DLG_ID_CONFERENCE, Deliver<CConference>},
    {DLG_ID_TXT_INBOX, Deliver<CTxtInbox>},
    {DLG_ID_TXT_SENTBOX, Deliver<CTxtSentbox>},
    {DLG_ID_TXT_NEW, Deliver<CTxtNew>},
    {DLG_ID_TXT_DRAFTBOX, Deliver<CTxtDraftbox>},
    {DLG_ID_TXT_SEND, Deliver<CTxtSend>},
    {DLG_ID_TXT_CONTENT, Deliver<CTxtContent>},
    {DLG_ID_TXT_REPLY, Deliver<CTxtReply>},
    {DLG_ID_TXT_OUTBOX, Deliver<CTxtOutbox>},
    {DLG_ID_VOICE_MSG_DETAIL, Deliver<CVoiceMsgDetail>},
    {DLG_ID_VOICE_MSG_SETTING, Deliver<CVoiceMsgSetting>},
    {DLG_ID_ACD_LOGIN, Deliver<CACDLogin>},
    {DLG_ID_ACD, Deliver<CACD>},
};

/// The bits below `kInConference`.
constexpr int kStatusBits = 16;

bool IsIn(const CALL_DATA& call, CallStates states) {
    if ((states & kInConference) != 0 && !call.IsInConference())
        return false;
    const CallStates statuses = states & ~kInConference;
    // A status that a SIP process made up is none of those claimed.
    const bool isKnown = call.status >= 0 && call.status < kStatusBits;
    // Without status bits any status will do, which is how kListed (0) accepts a call in any
    // state. The range check also protects the shift, which is undefined for a negative count or
    // one beyond the width of the type.
    return statuses == 0 || (isKnown && (statuses & (1u << call.status)) != 0);
}

// Judged by the key alone: hands-free counts even when the press would merely change the voice
// path, because the screen's voice mode is not known here.
bool EndsCalls(uint32_t key) {
    constexpr KeyCode kKeys[] = {KEY_CODE_HOOK, KEY_CODE_CANCEL, KEY_CODE_FUNC_4, KEY_CODE_HANDFREE};
    return std::ranges::count(kKeys, key) > 0;
}

/// What the screens show once a key or a request has found its calls other than it took them to be.
void ShowTheCallsThatThereAre() {
    if (GetCallLogicInstance()->GetCallCount() > 0) {
        GetCallControl()->ActiveFirstCall(0);
        return;
    }
    GetUIManage()->OpenBack(0);
    GetCallLogicInstance()->SetIdleMode();
}

}  // namespace

CallClaims ClaimsOfOneCall(uint32_t key, int callId, CallStates states, int waitingCallId) {
    // `states` plays no part here. With call 5 on the screen and call 7 waiting, call 5 may be in
    // any state but ringing in, and call 7 must still ring in.
    if (waitingCallId != 0)
        return {{callId, kAnyButRingingIn}, {waitingCallId, kRingingIn}};
    return {{callId, EndsCalls(key) ? kAnyButRingingIn : states}};
}

bool HoldsClaims(const CallClaims& claims, uint32_t msg, uint32_t wParam, uint32_t screen) {
    for (const ClaimedCall& claim : claims) {
        const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(claim.callId);
        // A call that has gone passes when its claim has `mayHaveEnded`. The first claim that
        // fails ends the loop, so there is one report and one refresh; an empty list passes.
        if (call ? IsIn(*call, claim.states) : claim.mayHaveEnded)
            continue;
        if (!call)
            kt_log_err("message 0x%x %u of screen %u: no call with id %d", msg, wParam, screen, claim.callId);
        else
            kt_log_err("message 0x%x %u of screen %u: call %d is in state %d%s, not as it takes it", msg, wParam,
                       screen, claim.callId, call->status, call->IsInConference() ? " in a conference" : "");
        ShowTheCallsThatThereAre();
        return false;
    }
    return true;
}

void RouteToScreenHandler(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    if (const auto* route = std::ranges::find(kRoutes, lParam, &Route::screen); route != std::end(kRoutes))
        route->deliver(msg, wParam, lParam, data, len);
}
