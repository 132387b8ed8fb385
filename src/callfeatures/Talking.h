#pragma once

#include <optional>
#include <string_view>

#include "callfeatures/ScreenHandler.h"
#include "common/records/CallScreens.h"

/// The talking screen's handler, and the operations on calls that the other states and call control use too.
class CTalking : public ScreenHandler<CTalking, TALKING_DLG_DATA_T> {
public:
    /// As the target of a transfer: one is to be dialled, even when there are other calls to choose from.
    static constexpr int kDialTarget = -1;

    int OnKeyDown(uint32_t key, const TALKING_DLG_DATA_T* screen) override;
    int OnKeyUp(uint32_t key, const TALKING_DLG_DATA_T* screen) override;

    // Operations: TalkingOperations.cpp.

    /// With a target above 0 this completes a transfer; `conferenceUri` makes it one into a network conference.
    /// Otherwise it begins one: it holds the calls and asks for the target.
    static int OnTransfer(int callId, int targetCallId, std::optional<std::string_view> conferenceUri = std::nullopt);
    static int OnHold(int callId);
    /// Holds the call and takes the next one back.
    static int OnSwitch(int callId);
    /// Holds the call and opens the dial screen. Line key 0 is the account's first free one.
    static int OnNewCall(int account, int callId, int lineKey);
    /// Ends every call that is not ringing in, and shows what is left.
    static int OnCancel(int callId);
    /// Joins the call and the only other one, on the account's conference server if it has one.
    static int OnConference(int callId);
    static int OnMute(int callId);
    static int OnCallPark(int callId);
    /// Turns to the call on the pressed key, or else begins a new call on `line`.
    static int ProcessLineKey(int line, int callId, int key);

private:
    CallClaims ClaimsOf(uint32_t msg, uint32_t key, const TALKING_DLG_DATA_T& screen) const override;
};

inline CTalking* GetTalkingInstance() {
    return CTalking::GetInstance();
}
