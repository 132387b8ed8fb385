#include "common/Message.h"
#include "common/messages/Door.h"
#include "common/records/DoorHistory.h"
#include "doors/DoorLock.h"
#include "doors/InterlockControl.h"
#include "doors/RelayControl.h"
#include "events/ActivityControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

ActivityResult ResultOf(AccessFailure failure) {
    switch (failure) {
    case AccessFailure::None:
        return ActivityResult::Success;
    case AccessFailure::LockDown:
        return ActivityResult::LockedDown;
    default:
        return ActivityResult::Refused;
    }
}

}  // namespace

int CRelayControl::AddDtmf(int key, const KeyedCall& from) {
    for (const DtmfMatch& match : OnCheckDtmf(key, from.id)) {
        const DtmfOpening opening{.relay = match.relay, .code = match.code, .from = from};
        if (match.failure)
            ReportDtmf(opening, *match.failure, false);
        else if (CInterlockControl::GetInstance()->CheckDtmfRelayTrigInterlock(opening) != 0)
            OpenByDtmfConsent(opening, true);
    }
    return 0;
}

/// Opens the doors whose code the key completes. It may complete both.
std::vector<CRelayControl::DtmfMatch> CRelayControl::OnCheckDtmf(int key, int callId) {
    const DoorLock guard(m_mutex);
    m_openDoorMode = OpenDoorMode::Inside;
    m_dtmfSucceeded = false;
    std::vector<DtmfMatch> matches;
    for (size_t slot = 0; slot < m_dtmfCodes.size(); ++slot) {
        if (const std::optional<std::string> code = m_dtmfCodes[slot].Add(key))
            matches.push_back({m_relays[slot].GetID(), *code, OpenByDtmf(m_relays[slot], callId)});
    }
    if (!matches.empty())
        ResetDtmfLocked();
    return matches;
}

std::optional<AccessFailure> CRelayControl::OpenByDtmf(CRelayData& relay, int callId) {
    if (relay.IsRelayLockDown())
        return AccessFailure::LockDown;
    if (CInterlockControl::GetInstance()->IsRelayNeedInterlock(relay.GetID()))
        return std::nullopt;
    return OpenUnlessInterlocked(relay, callId);
}

/// Needs the mutex. Only a door that opens ends the call in which its code was keyed, after the delay.
AccessFailure CRelayControl::OpenUnlessInterlocked(CRelayData& relay, int callId) {
    if (CheckRelayInterlock(relay.GetID())) {
        kt_log_info("%s-%s-%d: DTMF relay:%d blocked by interlock", KT_HERE, relay.DoorId());
        return AccessFailure::RelayInterlock;
    }
    kt_log_info("DTMF_LOG: Successful, Open Relay %d", relay.DoorId());
    relay.Open(relay.UnlinkedOpening());
    m_dtmfSucceeded = true;
    if (callId != 0) {
        m_hangUpCall = callId;
        m_hangUpTicks = int64_t{m_hangUpDelaySeconds} * kRelayTicksPerSecond;
    }
    return AccessFailure::None;
}

void CRelayControl::OpenByDtmfConsent(const DtmfOpening& opening, bool allowed) {
    if (!IsRelayIndex(opening.relay))
        return;
    AccessFailure failure = AccessFailure::RelayInterlock;
    if (allowed) {
        const DoorLock guard(m_mutex);
        CRelayData& relay = m_relays[opening.relay];
        failure = relay.IsRelayLockDown() ? AccessFailure::LockDown : OpenUnlessInterlocked(relay, opening.from.id);
    }
    ReportDtmf(opening, failure, !allowed);
}

void CRelayControl::ReportDtmf(const DtmfOpening& opening, AccessFailure failure, bool refusedByServer) {
    // A code of several keys is a secret, like a PIN.
    const std::string code = opening.code.size() > 1 ? Masked(opening.code) : opening.code;
    DOOR_HISTORY_DATA_T entry =
        NewDoorHistory(OPEN_DOOR_TYPE_E::Dtmf, failure == AccessFailure::None, opening.from.caller, code);
    entry.Failure = failure;
    entry.AntiPassback = refusedByServer ? kRefusedByServerInterlock : 0;
    PostToLoop(MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY, 0, 0, entry);
    GetActivityControlInstance()->OnActivityEvent({
        .type = ACTIVITY_EVENT_TYPE_E::Call,
        .result = ResultOf(failure),
        .initiator = opening.from.party,
        .relays = std::to_string(opening.relay + 1),
        .failDetailCode = failure,
    });
}

void CRelayControl::ResetDtmf() {
    const DoorLock guard(m_mutex);
    ResetDtmfLocked();
}

void CRelayControl::ResetDtmfLocked() {
    for (DtmfCode& code : m_dtmfCodes)
        code.Reset();
}

void CRelayControl::ResetOpenRelayHangUp() {
    const DoorLock guard(m_mutex);
    m_hangUpTicks = 0;
}
