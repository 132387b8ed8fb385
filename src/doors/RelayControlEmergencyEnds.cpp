// How emergencies end: by their time limits, and the cloud's, which shut local ones out while any stands.

#include <utility>

#include "common/items/Relays.h"
#include "doors/DoorLock.h"
#include "doors/Periodic.h"
#include "doors/RelayControl.h"
#include "events/DoorOperationEventControl.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

std::optional<Duration> HoldOpenEnd(int minutes) {
    return minutes ? std::optional(Clock::Uptime() + std::chrono::minutes(minutes)) : std::nullopt;
}

}  // namespace

bool CRelayControl::IsHoldOpenTime(int minutes) {
    if (minutes >= 0)
        return true;
    kt_log_err("%s-%s-%d, Time parameter error, nRelayHoldOpenMinutes: %d \n", KT_HERE, minutes);
    return false;
}

void CRelayControl::SetHoldOpenEndTime(int relay, int minutes) {
    if (!IsHoldOpenTime(minutes) || !IsDoor(relay))
        return;
    SetHoldOpenEnd(relay, HoldOpenEnd(minutes));
}

void CRelayControl::SetHoldOpenEnd(int relay, std::optional<Duration> end) {
    const AutoLock guard(m_holdOpenEndMutex);
    m_holdOpenEnds[relay] = end;
}

void CRelayControl::SetCloudHoldOpenEnds() {
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (IsDoor(relay) && m_cloudEmergencies.Holds(relay))
            SetHoldOpenEnd(relay, m_cloudEmergencies.HoldEnd(relay));
    }
}

void CRelayControl::OnThreadHoldOpenTimeoutRun() {
    kt_log_info("[%s-%s-%d], thread id is: %d\n", KT_HERE, kt_thread_gettid());
    // The cloud emergencies that have run out end before their doors do, so that none sets a door's end again.
    RunEvery(1s, [this] {
        const bool endsLocalEmergency = EndExpiredCloudEmergencies();
        if (const std::string expired = TakeExpiredHoldOpens(); !expired.empty()) {
            CDoorOperationEventControl::GetInstance()->OnEmergencyHoldOpenTimeout(expired);
            TrigByEmergency(false, expired, {}, {}, 0, false, 0, true, {});
        }
        if (endsLocalEmergency)
            EndPendingLocalEmergency();
    });
}

std::string CRelayControl::TakeExpiredHoldOpens() {
    const AutoLock guard(m_holdOpenEndMutex);
    std::string expired;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (m_holdOpenEnds[relay].value_or(kForever) <= Clock::Uptime()) {
            m_holdOpenEnds[relay].reset();
            expired += RelayDigit(relay);
        }
    }
    return expired;
}

bool CRelayControl::IsInCloudEmergency() const {
    return m_inCloudEmergency || FileExists(kCloudEmergencyMarker);
}

void CRelayControl::NoteLocalEmergency(bool open) {
    m_localEmergencyOn = open;
    m_localEndPending = false;
    open ? TouchFile(kLocalEmergencyMarker) : RemoveFile(kLocalEmergencyMarker);
}

bool CRelayControl::NoteCloudEmergency(bool open, std::string_view eventId, std::string_view relays, int holdMinutes) {
    open ? m_cloudEmergencies.Begin(eventId, relays, HoldOpenEnd(holdMinutes))
         : m_cloudEmergencies.End(eventId, relays);
    if (!open && m_cloudEmergencies.Any())
        kt_log_info("%s-%s-%d: cloud emergency \"%.*s\" is over, others stand", KT_HERE,
                    static_cast<int>(eventId.size()), eventId.data());
    return UpdateCloudEmergencyMarker();
}

bool CRelayControl::EndExpiredCloudEmergencies() {
    const DoorLock guard(m_mutex);
    return m_cloudEmergencies.EndExpired(Clock::Uptime()) && UpdateCloudEmergencyMarker();
}

bool CRelayControl::UpdateCloudEmergencyMarker() {
    m_inCloudEmergency = m_cloudEmergencies.Any();
    if (m_inCloudEmergency) {
        TouchFile(kCloudEmergencyMarker);
        return false;
    }
    RemoveFile(kCloudEmergencyMarker);
    return std::exchange(m_localEndPending, false);
}

void CRelayControl::EndPendingLocalEmergency() {
    kt_log_info("%s-%s-%d: the last cloud emergency has ended, so does the local one refused meanwhile", KT_HERE);
    TrigByLocalEmergency(false);
}
