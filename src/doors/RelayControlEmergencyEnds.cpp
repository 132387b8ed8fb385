// How emergencies end: by their time limits, by their closes, and what of them a restart finds again.

#include <charconv>
#include <utility>

#include "common/items/Relays.h"
#include "doors/DoorLock.h"
#include "doors/Periodic.h"
#include "doors/RelayControl.h"
#include "events/DoorOperationEventControl.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

using std::chrono::seconds;

int64_t UtcSecondsOf(Duration uptime) {
    return std::chrono::floor<seconds>(Clock::UtcTime() + uptime - Clock::Uptime()).count();
}

std::optional<Duration> UptimeOf(int64_t utcSeconds) {
    return Clock::Uptime() + (seconds(utcSeconds) - Clock::UtcTime());
}

/// "1 1767100000 EV1": a door digit, an end, an event id. An id keeps no line end of its own.
std::string KeepOpenLine(int relay, const DoorHolds::Hold& hold) {
    std::string id = hold.id;
    std::ranges::replace(id, '\n', ' ');
    return Format("%c %lld %s\n", RelayDigit(relay), static_cast<long long>(hold.end ? UtcSecondsOf(*hold.end) : 0),
                  id.c_str());
}

/// "- EV1": the event of a keep-open that ended.
constexpr std::string_view kEndedMark = "- ";

std::string EndedKeepOpenLine(std::string id) {
    std::ranges::replace(id, '\n', ' ');
    return std::string(kEndedMark) + id + "\n";
}

/// "x 1 12 1767100000 2030-01-01 08:00:00": a door digit whose schedule's hold a close switched off, the schedule,
/// the end of the outcome that the switch-off lasts for, and the start of the period.
constexpr std::string_view kSwitchOffMark = "x ";

std::string SwitchOffLine(int relay, const CRelayData::ScheduleSwitchOff& off) {
    std::string start = off.start;
    std::ranges::replace(start, '\n', ' ');
    return Format("x %c %d %lld %s\n", RelayDigit(relay), off.scheduleId, static_cast<long long>(off.until),
                  start.c_str());
}

std::optional<std::pair<int, CRelayData::ScheduleSwitchOff>> ReadSwitchOffLine(std::string_view line) {
    const std::vector<std::string_view> words = Split(line.substr(kSwitchOffMark.size()), " ");
    if (words.size() < 3 || words[0].size() != 1 || !IsRelayIndex(words[0][0] - RelayDigit(0)))
        return std::nullopt;
    CRelayData::ScheduleSwitchOff off;
    const auto whole = [](std::string_view text, auto& value) {
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc{} && stop == text.data() + text.size();
    };
    if (!whole(words[1], off.scheduleId) || !whole(words[2], off.until))
        return std::nullopt;
    const size_t startAt = kSwitchOffMark.size() + words[0].size() + words[1].size() + words[2].size() + 3;
    off.start = startAt < line.size() ? std::string(line.substr(startAt)) : std::string();
    return std::pair{words[0][0] - RelayDigit(0), std::move(off)};
}

/// How many ended keep-opens' events are kept: a close of one older than those counts as one never seen.
constexpr size_t kEndedKeepOpensKept = 64;

struct StandingKeepOpen {
    int relay;
    int64_t end;  ///< Seconds since 1970 in UTC; 0 for none.
    std::string_view eventId;
};

/// A line as `KeepOpenLine` writes it: the end is a whole number to the blank that ends it.
std::optional<StandingKeepOpen> ReadKeepOpenLine(std::string_view line) {
    if (line.size() < 3 || line[1] != ' ' || !IsRelayIndex(line[0] - RelayDigit(0)))
        return std::nullopt;
    const std::string_view rest = line.substr(2);
    const size_t blank = rest.find(' ');
    const std::string_view endText = rest.substr(0, blank);
    int64_t end = -1;
    const auto [stop, error] = std::from_chars(endText.data(), endText.data() + endText.size(), end);
    if (error != std::errc{} || stop != endText.data() + endText.size() || end < 0)
        return std::nullopt;
    return StandingKeepOpen{line[0] - RelayDigit(0), end,
                            blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1)};
}

}  // namespace

bool CRelayControl::IsHoldOpenTime(int minutes) {
    if (minutes >= 0)
        return true;
    kt_log_err("%s-%s-%d, Time parameter error, nRelayHoldOpenMinutes: %d \n", KT_HERE, minutes);
    return false;
}

void CRelayControl::OnThreadHoldOpenTimeoutRun() {
    kt_log_info("[%s-%s-%d], thread id is: %d\n", KT_HERE, kt_thread_gettid());
    // Each tick also stores again what the file refused before.
    RunEvery(1s, [this] {
        if (EndExpiredKeepOpens())
            SaveKeepOpens();
    });
}

bool CRelayControl::EndExpiredKeepOpens() {
    {
        const DoorLock guard(m_mutex);
        std::string ended;
        std::string released;
        for (const CRelayData& relay : m_relays) {
            DoorHolds& holds = m_holds[relay.GetID()];
            if (!holds.EndExpired(Clock::Uptime()))
                continue;
            ended += RelayDigit(relay.GetID());
            if (!holds.HoldsOpen())
                released += RelayDigit(relay.GetID());
        }
        // A switch-off of a schedule's hold ends with its schedule's period or a reading of the schedules anew, on
        // another thread: the file forgets it at the next tick, so that no later restart brings it back.
        if (ended.empty())
            return NoteHolds() || KeepOpensUnsaved();
        // Told while the doors are still held, which the report looks at.
        if (!released.empty())
            CDoorOperationEventControl::GetInstance()->OnEmergencyHoldOpenTimeout(released);
        for (CRelayData& relay : m_relays) {
            if (ListsRelay(ended, relay.GetID()))
                ApplyHolds(relay, true);
        }
        ReportRelayStatus();
        const bool changed = NoteHolds();
        return changed || KeepOpensUnsaved();
    }
}

bool CRelayControl::IsInCloudEmergency() const {
    return m_inCloudEmergency;
}

std::string CRelayControl::EndEmergencyHolds(HoldSource source, std::string_view eventId, std::string_view relays) {
    // A keep-open's event that ended is known still: its close, however late, ends nothing more. A close that names
    // no event ends every keep-open of its doors.
    const bool known =
        !eventId.empty() &&
        (std::ranges::any_of(m_holds, [&](const DoorHolds& holds) { return holds.Has(source, eventId); }) ||
         (source == HoldSource::KeepOpen && std::ranges::find(m_endedKeepOpens, eventId) != m_endedKeepOpens.end()));
    if (!known && source == HoldSource::KeepOpen)
        NoteKeepOpenEnded(eventId);
    std::string released;
    for (CRelayData& relay : m_relays) {
        if (!ListsRelay(relays, relay.GetID()))
            continue;
        // A plain output that a rule of the inputs held is let go of, too; one that none held is left as it is.
        DoorHolds& holds = m_holds[relay.GetID()];
        const bool ended = known ? holds.End(source, eventId) : holds.EndAll(source);
        if ((relay.IsDoor() || ended) && !holds.HoldsOpen())
            released += RelayDigit(relay.GetID());
    }
    return released;
}

void CRelayControl::NoteKeepOpenEnded(std::string_view eventId) {
    if (eventId.empty())
        return;
    std::erase(m_endedKeepOpens, eventId);
    m_endedKeepOpens.emplace_back(eventId);
    if (m_endedKeepOpens.size() > kEndedKeepOpensKept)
        m_endedKeepOpens.erase(m_endedKeepOpens.begin(), m_endedKeepOpens.end() - kEndedKeepOpensKept);
}

bool CRelayControl::NoteHolds() {
    bool local = false;
    bool keepOpen = false;
    std::string standing;
    std::set<std::string, std::less<>> events;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        const DoorHolds& holds = m_holds[relay];
        local |= holds.HasAny(HoldSource::LocalEmergency);
        keepOpen |= holds.HasAny(HoldSource::KeepOpen);
        for (const DoorHolds::Hold& hold : holds.All()) {
            if (hold.source != HoldSource::KeepOpen)
                continue;
            standing += KeepOpenLine(relay, hold);
            events.insert(hold.id);
        }
        const AutoLock guard(m_holdOpenEndMutex);
        m_holdOpenEnds[relay] = holds.HoldsOpen() ? holds.OpenEnd() : std::nullopt;
        m_heldOpen[relay] = holds.HoldsOpen();
    }
    for (const std::string& id : m_keepOpenEvents) {
        if (!events.contains(id))
            NoteKeepOpenEnded(id);
    }
    std::erase_if(m_endedKeepOpens, [&](const std::string& id) { return events.contains(id); });
    m_keepOpenEvents = std::move(events);
    for (const std::string& id : m_endedKeepOpens)
        standing += EndedKeepOpenLine(id);
    for (const CRelayData& relay : m_relays) {
        if (const std::optional<CRelayData::ScheduleSwitchOff> off = relay.StandingSwitchOff())
            standing += SwitchOffLine(relay.GetID(), *off);
    }
    bool changed = m_inCloudEmergency.exchange(keepOpen) != keepOpen;
    changed |= std::exchange(m_inLocalEmergency, local) != local;
    changed |= std::exchange(m_standingKeepOpens, standing) != standing;
    return changed;
}

void CRelayControl::SaveKeepOpens() {
    const AutoLock saving(m_keepOpensFileMutex);
    std::string standing;
    bool local = false;
    bool keepOpen = false;
    {
        const DoorLock guard(m_mutex);
        standing = m_standingKeepOpens;
        local = m_inLocalEmergency;
        keepOpen = m_inCloudEmergency;
    }
    local ? TouchFile(kLocalEmergencyMarker) : RemoveFile(kLocalEmergencyMarker);
    keepOpen ? TouchFile(kCloudEmergencyMarker) : RemoveFile(kCloudEmergencyMarker);
    // The time-out thread tries again each second: the log tells when the file starts refusing, and when it stores.
    if (!(standing.empty() ? RemoveFile(kStandingKeepOpensFile)
                           : WriteFile(kStandingKeepOpensFile, standing, kOwnerOnly))) {
        if (!std::exchange(m_keepOpensRefused, true))
            kt_log_err("%s-%s-%d: cannot keep the standing keep-opens in %s", KT_HERE, kStandingKeepOpensFile);
        return;
    }
    if (std::exchange(m_keepOpensRefused, false))
        kt_log_info("%s-%s-%d: %s stores the standing keep-opens again", KT_HERE, kStandingKeepOpensFile);
    const AutoLock kept(m_keptOpenMutex);
    m_keptOpen = standing;
}

bool CRelayControl::KeepOpensUnsaved() const {
    const AutoLock kept(m_keptOpenMutex);
    return m_keptOpen != m_standingKeepOpens;
}

void CRelayControl::SaveRefusedKeepOpens() {
    bool unsaved = false;
    {
        const DoorLock guard(m_mutex);
        unsaved = KeepOpensUnsaved();
    }
    if (unsaved)
        SaveKeepOpens();
}

std::string CRelayControl::KeptOpenOnFile(std::string_view relays) const {
    std::string doors;
    const AutoLock kept(m_keptOpenMutex);
    for (const std::string_view line : Split(m_keptOpen, "\n")) {
        const std::optional<StandingKeepOpen> keepOpen = ReadKeepOpenLine(line);
        if (keepOpen && ListsRelay(relays, keepOpen->relay) && !Contains(doors, RelayDigit(keepOpen->relay)))
            doors += RelayDigit(keepOpen->relay);
    }
    return doors;
}

void CRelayControl::RestoreKeepOpens() {
    const int64_t now = std::chrono::floor<seconds>(Clock::UtcTime()).count();
    const std::string standing = ReadFile(kStandingKeepOpensFile).value_or("");
    for (const std::string_view line : Split(standing, "\n")) {
        if (line.starts_with(kEndedMark)) {
            NoteKeepOpenEnded(line.substr(kEndedMark.size()));
            continue;
        }
        if (line.starts_with(kSwitchOffMark)) {
            if (auto off = ReadSwitchOffLine(line); off && m_relays[off->first].IsDoor())
                m_relays[off->first].RestoreSwitchOff(std::move(off->second));
            continue;
        }
        const std::optional<StandingKeepOpen> keepOpen = ReadKeepOpenLine(line);
        if (!keepOpen) {
            kt_log_err("%s-%s-%d: a standing keep-open that cannot be read: %.*s", KT_HERE,
                       static_cast<int>(line.size()), line.data());
            continue;
        }
        const auto [relay, end, eventId] = *keepOpen;
        if (!m_relays[relay].IsDoor() || (end != 0 && end <= now)) {
            NoteKeepOpenEnded(eventId);
            continue;
        }
        m_holds[relay].Add(HoldSource::KeepOpen, eventId, end ? UptimeOf(end) : std::nullopt);
    }
    for (CRelayData& relay : m_relays)
        ApplyHolds(relay);
    m_standingKeepOpens = standing;
    {
        const AutoLock kept(m_keptOpenMutex);
        m_keptOpen = standing;
    }
    NoteHolds();
}
