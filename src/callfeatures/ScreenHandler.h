#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "common/Message.h"
#include "common/messages/Control.h"
#include "common/records/Call.h"
#include "platform/util/Singleton.h"

/// Hands a control message to the handler of the call, message or ACD screen whose id is `lParam`, if there is one.
void RouteToScreenHandler(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

/// The states of a call that a key takes it to be in: bits of `CallStatus`, and `kInConference`.
using CallStates = unsigned;

constexpr CallStates StatesOf(std::initializer_list<int> statuses) {
    CallStates states = 0;
    for (const int status : statuses)
        states |= 1u << status;
    return states;
}

/// Beside the states: the call is one of the conference.
inline constexpr CallStates kInConference = 1u << 16;

// What the keys of the call screens take their calls to be.
inline constexpr CallStates kListed = 0;  ///< In any state.
inline constexpr CallStates kAnyButRingingIn =
    StatesOf({kCallDialing, kCallRingback, kCallTalking, kCallHeld, kCallHeldByRemote});
inline constexpr CallStates kRingingIn = StatesOf({kCallRinging});
inline constexpr CallStates kGoingOut = StatesOf({kCallDialing, kCallRingback});
inline constexpr CallStates kWithVoice = StatesOf({kCallTalking, kCallHeldByRemote});
inline constexpr CallStates kOnHold = StatesOf({kCallHeld, kCallHeldByRemote});
inline constexpr CallStates kConferenceMember = StatesOf({kCallTalking, kCallHeld, kCallHeldByRemote}) | kInConference;

/// A call that a key names in its screen's context, and what the key takes it to be.
struct ClaimedCall {
    int callId;
    CallStates states;
    bool mayHaveEnded = false;  ///< The key acts on what is left.
};
using CallClaims = std::vector<ClaimedCall>;

/// What a key of a screen that shows one call claims: that call in `states`. A key that ends calls (the handset put
/// down, cancel, soft key 4, hands-free) takes the call in any state but ringing in, for a call that was answered, held
/// or resumed since its screen was drawn is still to be ended; so does a key that answers or refuses `waitingCallId`,
/// the call that waits, which must still ring in. `waitingCallId` is 0 for any other key.
CallClaims ClaimsOfOneCall(uint32_t key, int callId, CallStates states, int waitingCallId);

/// True when call logic has every claimed call, each in one of its states. Otherwise the message is reported with the
/// call that fails, and the screens turn to the calls that there are.
bool HoldsClaims(const CallClaims& claims, uint32_t msg, uint32_t wParam, uint32_t screen);

/// The logic behind one screen. A screen decides nothing itself: it posts each key with its `Context`. Handlers keep no
/// state and belong to the loop thread. Their operations return 0 or -1 unless they say otherwise.
///
/// A handler works on a copy of the context, which stays as it was at the key press while the screen is refreshed or
/// replaced. It gets null when the message had no data, or too little. A key, or a request, acts only once the calls
/// that it claims are there, as it takes them to be: one from a screen that outlived its call, or that shows a call as
/// it was, does nothing but refresh the screens.
template <class Handler, PlainRecord Context>
class ScreenHandler : public Singleton<Handler> {
public:
    virtual ~ScreenHandler() = default;

    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
        const auto copy = WholeRecord<Context>(data, len);
        const Context* context = copy ? &*copy : nullptr;
        if (context && !HoldsClaims(ClaimsOf(msg, wParam, *context), msg, wParam, lParam))
            return -1;
        if (msg == MSG_CTRL_DIALOG_KEY_DOWN)
            OnKeyDown(wParam, context);
        else if (msg == MSG_CTRL_DIALOG_KEY_UP)
            OnKeyUp(wParam, context);
        else
            return OnRequest(msg, wParam, context);
        return 0;
    }

    /// The hook key goes down when the handset is put down, and up when it is lifted.
    virtual int OnKeyDown(uint32_t key, const Context* context) = 0;
    virtual int OnKeyUp(uint32_t /*key*/, const Context* /*context*/) { return 0; }

    /// The calls of the context that the message acts on, and the states that it takes them to be in. `msg` is the
    /// key's press or release, and `key` its code; or `msg` is a request of the screen, and `key` its wParam.
    virtual CallClaims ClaimsOf(uint32_t /*msg*/, uint32_t /*key*/, const Context& /*context*/) const { return {}; }

private:
    /// Any control message but a key.
    virtual int OnRequest(uint32_t /*msg*/, uint32_t /*wParam*/, const Context* /*context*/) { return 0; }
};
