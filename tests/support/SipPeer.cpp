/*
 * Plays the far end of the SIP lines for a test. What the device asks for is read back from the
 * recorded timeline, and events enter the controller as external messages through `Deliver`, which
 * lets the device settle before it returns. `m_calls` ties the two directions together: `Placed`
 * files the calls that the device dials, `Offer` files the incoming ones, and `Report` builds from
 * them the record that an event carries. `CallStation` adds this peer to the door station and
 * registers an account before each test.
 */
#include "support/SipPeer.h"

#include <algorithm>
#include <tuple>

#include "calls/CallLogic.h"
#include "calls/SipLink.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/items/Status.h"
#include "common/messages/Sip.h"
#include "common/messages/SipRequests.h"
#include "core/Control.h"
#include "platform/config/CallLog.h"
#include "ui/UIManage.h"

// The timeline is held by reference, so it must outlive this peer.
SipPeer::SipPeer(const Timeline& timeline, std::function<void()> settle)
    : m_timeline(timeline), m_settle(std::move(settle)) {}

// The items are set before the message goes out, so a handler of the status report already finds
// the account enabled and its state stored.
void SipPeer::Register(int account) {
    item::kAccountEnable[account].Set(1);
    item::kAccountUserName[account].Set("door");
    item::kAccountServer[account].Set("sip.example");
    item::kRegistrationState[account].Set(kAccountRegistered);
    Send(MSG_S2P_REG_STATUS, account, kAccountRegistered);
}

std::vector<SentMessage> SipPeer::Requests(uint32_t id) const {
    std::vector<SentMessage> requests;
    for (const int line : kSipLines)
        std::ranges::copy(m_timeline.Sent(peer::kFirstSipLine + line, id), std::back_inserter(requests));
    // The loop above groups the requests by line, so they must be sorted by time. A stable sort
    // keeps the order of `kSipLines` for requests of the same instant.
    std::ranges::stable_sort(requests, {}, &SentMessage::at);
    return requests;
}

std::vector<PlacedCall> SipPeer::Placed() const {
    std::vector<PlacedCall> placed;
    for (const SentMessage& request : Requests(MSG_P2S_MAKE_CALL)) {
        const auto call = request.As<SIP_MAKE_CALL_T>();
        const int id = static_cast<int>(request.wParam);
        const int line = request.peer - peer::kFirstSipLine;
        placed.push_back({request.at, id, line, call.number, call.display_name, request.lParam, call.video_mode});
        // Although the method is const, it files each call for `Report`. Assigning replaces the
        // whole entry, so looking again at the same timeline adds no duplicates.
        CALL_DATA& known = m_calls[id] = {.cid = id, .account = line, .history_type = kHistoryDialled};
        CopyText(known.remote_username, call.number);
    }
    // Calls of the same instant go by id, not by line: id 5 on one line and id 4 on the next come
    // out as 4, 5. `LastPlaced` relies on this order.
    std::ranges::stable_sort(placed, {}, [](const PlacedCall& call) { return std::tuple(call.at, call.id); });
    return placed;
}

std::vector<std::string> SipPeer::Dialled() const {
    std::vector<std::string> numbers;
    std::ranges::transform(Placed(), std::back_inserter(numbers), &PlacedCall::number);
    return numbers;
}

int SipPeer::LastPlaced() const {
    const std::vector<PlacedCall> placed = Placed();
    return placed.empty() ? 0 : placed.back().id;
}

std::vector<int> SipPeer::HungUp() const {
    std::vector<int> ids;
    for (const SentMessage& request : Requests(MSG_P2S_HANG_UP)) {
        const int id = static_cast<int>(request.wParam);
        // A request to end all calls counts only on the first line, so one that is recorded on
        // three lines yields a single `kAllCalls`. Any other id counts on whichever line it was
        // sent.
        if (id != kAllCalls || request.peer == peer::kFirstSipLine)
            ids.push_back(id);
    }
    return ids;
}

CALL_DATA SipPeer::NewCall(std::string_view caller, int account) {
    // The counter starts at 100 and is raised first, so the first call gets id 101.
    CALL_DATA call{.cid = ++m_lastCallId, .account = account, .status = kCallRinging, .history_type = kHistoryMissed};
    CopyText(call.remote_username, caller);
    return call;
}

int SipPeer::Offer(const CALL_DATA& call) {
    // The record is filed as the test adjusted it, so later reports on this id carry the same
    // caller and account.
    m_calls[call.cid] = call;
    Send(call.protocol == kProtocolNetcast ? MSG_NETCAST2P_CONNECT : MSG_S2P_INCOMING, call.cid,
         IsSipAccount(call.account) ? call.account : kWholePhone, call);
    return call.cid;
}

CALL_DATA SipPeer::Report(int callId, CallStatus status) const {
    // Called for its side effect: it files the calls dialled since the last look, which `m_calls`
    // would otherwise lack. An id that is still unknown gets a record with nothing but the id and
    // status set.
    Placed();
    CALL_DATA report = m_calls.contains(callId) ? m_calls.at(callId) : CALL_DATA{.cid = callId};
    report.status = status;
    return report;
}

void SipPeer::Trying(int callId) {
    Send(MSG_S2P_TRYING, callId, 0, Report(callId, kCallDialing));
}

void SipPeer::Ringback(int callId, int ringType) {
    Send(MSG_S2P_RINGBACK, callId, ringType, Report(callId, kCallRingback));
}

void SipPeer::Establish(int callId) {
    Send(MSG_S2P_ESTABLISHED_CALL, callId, 0, Report(callId, kCallTalking));
}

void SipPeer::Fail(int callId, std::string_view reason) {
    Send(MSG_S2P_CALL_FAILED, callId, 0, reason);
}

void SipPeer::Finish(int callId, std::string_view reason, int finishCode) {
    Send(MSG_S2P_CALL_FINISHED, callId, finishCode, reason);
}

void SipPeer::Send(uint32_t id, uint32_t wParam, uint32_t lParam, std::string_view text) {
    // The string copy supplies a terminator, which a view may lack, and the size includes it:
    // "Busy" goes out as 5 bytes. The copy lives until `Deliver` has returned.
    Deliver(id, wParam, lParam, std::string(text).c_str(), text.empty() ? 0 : text.size() + 1);
}

void SipPeer::Deliver(uint32_t id, uint32_t wParam, uint32_t lParam, const void* data, size_t size) {
    CControl::GetInstance()->AddExternalMsg(id, wParam, lParam, data, static_cast<int>(size));
    m_settle();
}

void CallStation::SetUp() {
    DoorStation::SetUp();
    sip.Register();
    // Restarted last, so that what the device does during start and registration is not part of
    // the test's recording.
    RestartTimeline();
}

// The order matters: `Offer` returns after the device has settled, so the key press meets a call
// that has arrived, and `Establish` then confirms the answer.
int CallStation::Answer(const CALL_DATA& offer) {
    const int call = sip.Offer(offer);
    PressKey(KEY_CODE_FUNC_1);
    sip.Establish(call);
    return call;
}

int CallStation::Screen() {
    return GetUIManage()->GetCurDlgID();
}

int CallStation::StatusOf(int callId) {
    const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(callId);
    return call ? call->status : kCallNone;
}

bool CallStation::IsIdle() {
    CCallLogic& logic = *GetCallLogicInstance();
    return logic.Calls().IsEmpty() && logic.GetWaitCallCount() == 0 && item::kPhoneState.Get() == kPhoneIdle;
}
