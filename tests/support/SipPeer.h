#pragma once

#include <functional>
#include <map>

#include "common/records/Call.h"
#include "support/DoorStation.h"

/// A call that the device has asked for.
struct PlacedCall {
    Duration at;
    int id;
    int line;  ///< The account whose process was asked, or `kDirectIpAccount`.
    std::string number;
    std::string displayName;
    uint32_t flags;
    int videoMode;
};

/// The SIP processes of all lines. It reads the device's requests from the timeline and sends only the events that the
/// test asks for. Each returns once the device has come to rest; an automatic answer then still needs 120 ms.
class SipPeer {
public:
    SipPeer(const Timeline& timeline, std::function<void()> settle);

    /// Enables the account as "door@sip.example" and reports it registered.
    void Register(int account = 0);

    // What the device has asked for since the timeline started, on any line, oldest first.
    std::vector<SentMessage> Requests(uint32_t id) const;
    std::vector<PlacedCall> Placed() const;
    std::vector<std::string> Dialled() const;
    /// The id of the newest placed call; 0 without one.
    int LastPlaced() const;
    /// The ids of the calls that the device has ended, with `kAllCalls` once for each request to end them all.
    std::vector<int> HungUp() const;

    /// The record of a new incoming call, to be adjusted and then offered.
    CALL_DATA NewCall(std::string_view caller, int account = 0);
    /// Both return the call's id.
    int Offer(const CALL_DATA& call);
    int CallFrom(std::string_view caller, int account = 0) { return Offer(NewCall(caller, account)); }

    /// What the process would report about a placed or offered call.
    CALL_DATA Report(int callId, CallStatus status) const;
    void Trying(int callId);
    void Ringback(int callId, int ringType = 0);
    /// The other party answers, or confirms this device's answer.
    void Establish(int callId);
    void Fail(int callId, std::string_view reason = "Not Found");
    void Finish(int callId, std::string_view reason = "", int finishCode = 0);

    /// Any other event. An empty text is sent as no data.
    void Send(uint32_t id, uint32_t wParam = 0, uint32_t lParam = 0, std::string_view text = "");
    template <PlainRecord Record>
    void Send(uint32_t id, uint32_t wParam, uint32_t lParam, const Record& record) {
        Deliver(id, wParam, lParam, &record, sizeof record);
    }

private:
    void Deliver(uint32_t id, uint32_t wParam, uint32_t lParam, const void* data, size_t size);

    const Timeline& m_timeline;
    std::function<void()> m_settle;
    int m_lastCallId = 100;
    mutable std::map<int, CALL_DATA> m_calls;  ///< It outlasts a restart of the timeline.
};

/// A door station with a SIP peer, whose first account is registered.
class CallStation : public DoorStation {
protected:
    void SetUp() override;

    /// The `DialogId` of the top screen.
    static int Screen();
    /// The `CallStatus` of a listed call; `kCallNone` for any other.
    static int StatusOf(int callId);
    /// No call is listed or waits, and the other processes are told so.
    static bool IsIdle();
    /// Offers the call, and answers it with the push button. Returns its id.
    int Answer(const CALL_DATA& offer);
    int AnswerCallFrom(std::string_view caller) { return Answer(sip.NewCall(caller)); }

    SipPeer sip{*this, [this] { Settle(); }};
};
