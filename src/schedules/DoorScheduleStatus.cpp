#include "schedules/DoorScheduleStatus.h"

#include <algorithm>
#include <initializer_list>

#include "common/items/Schedules.h"
#include "platform/util/Clock.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

const char* NameAt(int index, std::initializer_list<const char*> names) {
    return index >= 0 && index < std::ssize(names) ? names.begin()[index] : "Unknown";
}

const char* ModeName(DoorMode mode) {
    return NameAt(static_cast<int>(mode), {"Normal", "HoldOpen", "FirstCredentialIn", "Lockdown"});
}

const char* KindName(ScheduleKind kind) {
    return NameAt(static_cast<int>(kind), {"NormalSchedule", "OneTimeRunsSchedule", "RoutineNormalSchedule"});
}

const char* SourceName(int sourceType) {
    return sourceType == source::kLocal ? "Local" : NameAt(sourceType, {"Cloud", "FERD"});
}

}  // namespace

DoorScheduleStatus::State DoorScheduleStatus::Snapshot() const {
    const AutoLock guard(m_lock);
    return m_state;
}

DoorMode DoorScheduleStatus::GetDoorStatusMode() const {
    const AutoLock guard(m_lock);
    return GetDoorStatusModeWithoutLock();
}

DoorMode DoorScheduleStatus::GetDoorStatusModeWithoutLock() const {
    const State& s = m_state;
    const bool onHoliday = s.inHoliday && s.source != source::kFerd;
    const bool lockdownLifted = s.mode == DoorMode::Lockdown && (s.emergencyTrig || s.lockdownDisable);
    const bool holdLifted = s.mode == DoorMode::HoldOpen && s.holdOpenDisable && !s.manualTermination;
    return onHoliday || lockdownLifted || holdLifted ? DoorMode::Normal : s.mode;
}

void DoorScheduleStatus::SetScheduleInfo(DoorMode mode, int id, ScheduleKind kind, int source,
                                         std::string_view startTime) {
    const AutoLock guard(m_lock);
    m_state.mode = mode;
    m_state.scheduleId = id;
    m_state.kind = kind;
    m_state.source = source;
    m_state.startTime = startTime;
}

ValidPeriod ValidPeriod::Within(const ValidPeriod& other) const {
    return {std::max(from, other.from), std::min(until, other.until)};
}

ScheduleOccurrence DoorScheduleStatus::GetOccurrence() const {
    const AutoLock guard(m_lock);
    return {m_state.scheduleId, m_state.kind, m_state.source, m_state.startTime};
}

void DoorScheduleStatus::SetValidTime(std::string_view start, std::string_view end, ValidPeriod period) {
    const AutoLock guard(m_lock);
    m_state.valid = {std::string(start), std::string(end)};
    m_state.period = period;
}

bool DoorScheduleStatus::IsTimeValid(Duration utc) const {
    const AutoLock guard(m_lock);
    return m_state.period.Holds(utc);
}

void DoorScheduleStatus::UpdateDoorStatus(const DoorScheduleStatus& from) {
    State next = from.Snapshot();
    const AutoLock guard(m_lock);
    next.doorId = m_state.doorId;
    next.emergencyTrig = m_state.emergencyTrig;
    m_state = std::move(next);
    UpdateConfigInfo();
    LogDoorStatus();
}

void DoorScheduleStatus::SetEmergencyTrig(bool on) {
    SetOverride(&State::emergencyTrig, on, "m_bEmergencyTrig");
}

void DoorScheduleStatus::SetLockdownDisable(bool on) {
    SetOverride(&State::lockdownDisable, on, "bLockdownDisable");
}

void DoorScheduleStatus::SetHoldOpenDisable(bool on) {
    SetOverride(&State::holdOpenDisable, on, "bHoldopenDisable");
}

void DoorScheduleStatus::SetOverride(bool State::*flag, bool on, const char* name) {
    const AutoLock guard(m_lock);
    if (m_state.*flag == on)
        return;
    m_state.*flag = on;
    kt_log_err("%s-%s-%d: %s:%d\n", KT_HERE, name, on);
    UpdateConfigInfo();
}

void DoorScheduleStatus::ResetDisable() {
    const AutoLock guard(m_lock);
    m_state.lockdownDisable = false;
    m_state.holdOpenDisable = false;
}

void DoorScheduleStatus::UpdateConfigInfo() const {
    const State& s = m_state;
    item::kDoorScheduleState[s.doorId - 1].Set(Format("%d;%d;%d;%d", static_cast<int>(GetDoorStatusModeWithoutLock()),
                                                      s.scheduleId, static_cast<int>(s.kind), s.source));
}

void DoorScheduleStatus::LogDoorStatus() const {
    const State& s = m_state;
    kt_log_err(
        "%s-%s-%d:update doorID:%d, doorMode:%s, scheduleID:%d, scheduleType:%s, scheduleSource:%s, isInHoliday:%d, "
        "manual:%d, validTime:[%s]-[%s], durTime:[%s]\n",
        KT_HERE, s.doorId, ModeName(s.mode), s.scheduleId, KindName(s.kind), SourceName(s.source), s.inHoliday,
        s.manualTermination, s.valid.start.c_str(), s.valid.end.c_str(), s.durationEnd.c_str());
}
