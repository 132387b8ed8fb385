#include "calls/CallLogic.h"

#include <utility>

#include "callfeatures/CallCompControl.h"

#include "calls/ZolpCallControl.h"
#include "core/DoorControl.h"
#include "platform/util/Log.h"

namespace {

constexpr int kCallIdLimit = 1'000'000;

bool IsLine(int account) {
    return IsSipAccount(account) || account == kDirectIpAccount;
}

bool IsPaging(const CALL_DATA& call) {
    return call.protocol == kProtocolNetcast && call.account == kDirectIpAccount;
}

int FirstOf(const std::vector<int>& ids) {
    return ids.empty() ? -1 : ids.front();
}

}  // namespace

int CCallLogic::GetRandomCallID() {
    int last = m_lastCallId;
    int next = 0;
    do {
        next = last + 1 < kCallIdLimit ? last + 1 : kFirstLocalCallId;
    } while (!m_lastCallId.compare_exchange_weak(last, next));
    return next;
}

int CCallLogic::NewCallId() {
    const auto uses = [](int id) {
        return [id](const CALL_DATA& call) { return call.cid == id || call.conf_id == id || call.music_cid == id; };
    };
    int id = GetRandomCallID();
    while (m_calls.Any(uses(id)) || m_waitingCalls.Any(uses(id)))
        id = GetRandomCallID();
    return id;
}

CALL_DATA* CCallLogic::GetCallByTransCID(int callId) {
    return m_calls.First([&](const CALL_DATA& call) { return callId >= 1 && call.transfer_cid == callId; });
}

CALL_DATA* CCallLogic::GetFirstCall() {
    return m_calls.First([](const CALL_DATA& call) { return call.status != kCallNone; });
}

CALL_DATA* CCallLogic::GetFirstCallByLine(int account) {
    return m_calls.First([&](const CALL_DATA& call) { return call.status != kCallNone && call.account == account; });
}

CALL_DATA* CCallLogic::GetFirstIncoming() {
    return m_calls.First([](const CALL_DATA& call) { return call.status == kCallRinging; });
}

CALL_DATA* CCallLogic::GetNextCall(int callId) {
    const CALL_DATA* call = GetCallDataByID(callId);
    return call ? m_calls.Beside(*call, CallList::Direction::Forwards) : GetHighPriorityCall();
}

CALL_DATA* CCallLogic::GetPrevCall(int callId) {
    const CALL_DATA* call = GetCallDataByID(callId);
    return call ? m_calls.Beside(*call, CallList::Direction::Backwards) : GetFirstCall();
}

int CCallLogic::GetCallData(CALL_DATA& call) {
    if (call.cid < 1)
        return -1;
    if (const CALL_DATA* listed = GetCallDataByID(call.cid)) {
        call = *listed;
    } else if (GetCallCount() == 0) {
        kt_log_err("CCallLogic::GetCallData no call %d in list.", call.cid);
        return -1;
    }
    return 0;
}

std::vector<CALL_DATA*> CCallLogic::GetAllCallDataByAccoutID(int account) {
    std::vector<CALL_DATA*> calls;
    for (int position = 1; CALL_DATA & call : m_calls) {
        if (IsSipAccount(account) && call.account == account)
            calls.emplace_back(&call)->position = position;
        ++position;
    }
    return calls;
}

int CCallLogic::GetCallCountByAccountID(int account) const {
    return IsSipAccount(account) ? static_cast<int>(std::ranges::count(m_calls, account, &CALL_DATA::account)) : -1;
}

bool CCallLogic::IsinIncomingOrSending() const {
    return m_calls.Any([](const CALL_DATA& call) { return call.IsDialingOut() || call.status == kCallRinging; });
}

bool CCallLogic::IsExistMulticastDialOut() const {
    return m_calls.Any(IsPaging);
}

int CCallLogic::MatchCallByUseName(std::string_view prefix) const {
    return m_calls.Any([&](const CALL_DATA& call) { return TextOf(call.remote_username).starts_with(prefix); }) ? 0
                                                                                                                : -1;
}

int CCallLogic::GetCallIDByAidAndNum(int account, std::string_view number) const {
    if (!IsLine(account))
        kt_log_err("CCallLogic::GetCallByNumAndID fail!");
    return GetCallIDByAidNumCode(account, number, "");
}

int CCallLogic::GetCallIDByAidNumCode(int account, std::string_view number, std::string_view code) const {
    const auto withCode = [&](std::string_view text) { return std::string(code).append(text); };
    return FirstOf(m_calls.IdsOf([&](const CALL_DATA& call) {
        const std::string_view remote = TextOf(call.remote_username);
        return IsLine(account) && call.account == account &&
               (remote == number || withCode(remote) == number || remote == withCode(number));
    }));
}

int CCallLogic::GetCallIDByMultiCastNum(std::string_view addressAndPort) const {
    return FirstOf(m_calls.IdsOf(
        [&](const CALL_DATA& call) { return IsPaging(call) && TextOf(call.remote_username) == addressAndPort; }));
}

int CCallLogic::GetCallIDInConfByIndex(int conferenceId, int index) const {
    const std::vector<int> members = m_calls.IdsOf(&CALL_DATA::IsInConference);
    return conferenceId >= 1 && index >= 0 && index < std::ssize(members) ? members[index] : -1;
}

int CCallLogic::GetOtherConfCallID(int callId) {
    const CALL_DATA* call = GetCallDataByID(callId);
    if (!call || !call->IsInConference())
        return 0;
    const auto others =
        m_calls.IdsOf([&](const CALL_DATA& other) { return &other != call && other.conf_id == call->conf_id; });
    return others.empty() ? 0 : others.front();
}

std::array<int, kAccountCount> CCallLogic::GetCallLevel() const {
    std::array<int, kAccountCount> levels{};
    for (const CALL_DATA& call : m_calls) {
        if (IsSipAccount(call.account))
            levels[call.account] = std::max<int>(levels[call.account], GetCallLevelByStatus(call.status));
    }
    return levels;
}

CCallLogic::CallLevel CCallLogic::GetCallLevelByStatus(int status) {
    if (status == kCallNone)
        return kLevelNone;
    if (status == kCallRinging)
        return kLevelRinging;
    return status == kCallHeld || status == kCallHeldByRemote ? kLevelHeld : kLevelInProgress;
}

CCallLogic::CallLevel CCallLogic::GetCallLevelByAccountkey(int key) {
    const CALL_DATA* call = GetCallDataByAccountkey(key);
    return call ? GetCallLevelByStatus(call->status) : kLevelNone;
}

std::string CCallLogic::RemotePartyNameOf(const CALL_DATA& call) {
    std::string name;
    if (call.name_lookup == 1)
        name = CZolpCallControl::GetInstance()->GetUIDByIPFromDevInfo(TextOf(call.remote_username)).value_or("");
    if (name.empty())
        name = TextOf(call.remote_username).empty() ? TextOf(call.remote_displayname) : TextOf(call.remote_username);
    kt_log_debug("[%s-%d], RemotePartyName = %s", __func__, __LINE__, name.c_str());
    return name;
}

int CCallLogic::IsIPWhiteList(int /*account*/, std::string_view address) {
    if (CZolpCallControl::GetInstance()->IsIPInContactList(address) == 0)
        return 0;
    return CZolpCallControl::IsSoftKeyValueAndRobinCall(address);
}

int CCallLogic::SetCallType(int callId, int historyType) {
    CALL_DATA* call = GetCallDataByID(callId);
    if (call)
        call->history_type = historyType;
    return call ? 0 : -1;
}

std::optional<CALL_DATA> CCallLogic::Unlist(int callId) {
    std::optional<CALL_DATA> call = m_calls.Take(callId);
    if (!call)
        return call;
    CDoorControl::GetInstance()->ForgetCallKeys(callId);
    // A consultation call has nobody left to hand over.
    while (CALL_DATA* transferring = GetCallByTransCID(callId))
        transferring->transfer_cid = 0;
    CCallCompControl::GetInstance()->OnCallEnded(callId);
    return call;
}

CallList CCallLogic::UnlistAll() {
    CDoorControl::GetInstance()->ForgetCallKeys();
    CallList ended = std::exchange(m_calls, {});
    for (const CALL_DATA& call : ended)
        CCallCompControl::GetInstance()->OnCallEnded(call.cid);
    return ended;
}

int CCallLogic::ResetCallByID(int callId) {
    Unlist(callId);
    return 0;
}

int CCallLogic::ResetAllCall() {
    UnlistAll();
    return 0;
}

int CCallLogic::PrintAllCall() const {
    for (const CALL_DATA& call : m_calls) {
        kt_log_debug("----------------------------------------");
        kt_log_debug("CALL[%d].did = %d", call.cid, call.did);
        kt_log_debug("CALL[%d].status = %d", call.cid, call.status);
        kt_log_debug("CALL[%d].remote_username = %s", call.cid, call.remote_username);
        kt_log_debug("CALL[%d].remote_displayname = %s", call.cid, call.remote_displayname);
        kt_log_debug("CALL[%d].local_username = %s", call.cid, call.local_username);
        kt_log_debug("CALL[%d].local_displayname = %s", call.cid, call.local_displayname);
    }
    return 0;
}

CALL_DATA* CCallLogic::GetHighPriorityCallInWaitCallList(bool byPriority) {
    return byPriority ? m_waitingCalls.MostImportant() : m_waitingCalls.First([](const CALL_DATA&) { return true; });
}

int CCallLogic::MoveCallFromCallListToWaitList(int callId) {
    const auto call = m_calls.Take(callId);
    if (call)
        m_waitingCalls.Append(*call);
    return call ? 0 : -1;
}

int CCallLogic::MoveHPCallFromWaitListToCallList(bool byPriority) {
    const CALL_DATA* waiting = GetHighPriorityCallInWaitCallList(byPriority);
    if (!waiting)
        return -1;
    m_calls.Append(*m_waitingCalls.Take(waiting->cid));
    return 0;
}
