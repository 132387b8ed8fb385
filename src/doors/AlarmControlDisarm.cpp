// The map of active alarms, and the ways in which they end together: by time, by an administrator, by the platform.

#include "common/Message.h"
#include "common/items/Access.h"
#include "common/items/Alarms.h"
#include "common/records/Relay.h"
#include "doors/AlarmControl.h"
#include "doors/DoorLock.h"
#include "doors/InputControl.h"
#include "platform/config/Users.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

std::string KeyOf(AlarmKind kind, int input) {
    if (kind == AlarmKind::Tamper)
        return "TamperAlarm";
    return kind == AlarmKind::BreakIn ? Format("BreakInInput%d", input + 1) : Format("TimeAlertInput%d", input + 1);
}

/// 0 when alarms do not end by time.
int AutoDisarmMinutes() {
    return item::kAdminDisarm.IsOn() ? item::kAutoDisarmMinutes[item::kAutoDisarmTime.Get()] : 0;
}

Duration AdminDisarmWindow() {
    const int code = item::kAdminDisarmWindow.Get();
    if (code != 0 && code != 1)
        kt_log_warn("[%s-%s-%d], Invalid Time value, use default value.\n", KT_HERE);
    return code == 1 ? 10s : 5s;
}

}  // namespace

void AlarmControl::ReloadDisarm() {
    m_adminDisarmWindow = AdminDisarmWindow();
    const int minutes = AutoDisarmMinutes();
    const int previous = m_autoDisarmMinutes.exchange(minutes);
    if (minutes == 0) {
        m_disarmThread.Stop();
    } else if (previous == 0) {
        // From one time to another, by contrast, running alarms keep theirs.
        ResetMapTimeData();
        m_disarmThread.Start("AlarmEventTime", [this] { AlarmEventTimeThreadRun(); });
    }
}

void AlarmControl::AddAlarmMap(AlarmKind kind, int input) {
    const DoorLock guard(m_mapLock);
    const ALARM_EVENT_DATA_T alarm{.kind = kind, .input = input, .autoDisarmMinutes = m_autoDisarmMinutes};
    m_alarms.try_emplace(KeyOf(kind, input), alarm).first->second.start = Clock::Uptime();
}

void AlarmControl::DelAlarmMap(AlarmKind kind, int input, bool inMapLock) {
    const AutoLock guard(inMapLock ? nullptr : &m_mapLock);
    m_alarms.erase(KeyOf(kind, input));
}

bool AlarmControl::IsInAlarmMap(AlarmKind kind, int input) {
    const DoorLock guard(m_mapLock);
    return m_alarms.contains(KeyOf(kind, input));
}

bool AlarmControl::CheckAlarmEventMapIsEmpty() {
    const DoorLock guard(m_mapLock);
    return m_alarms.empty();
}

void AlarmControl::ResetMapTimeData() {
    const DoorLock guard(m_mapLock);
    for (auto& [key, alarm] : m_alarms) {
        alarm.start = Clock::Uptime();
        alarm.autoDisarmMinutes = m_autoDisarmMinutes;
    }
}

AlarmControl::AlarmMap::iterator AlarmControl::DisarmSingleAlarm(AlarmMap::iterator position) {
    const ALARM_EVENT_DATA_T alarm = position++->second;
    switch (alarm.kind) {
    case AlarmKind::Tamper:
        StopTamperAlarm(true);
        break;
    case AlarmKind::TimeAlert:
        StopTimeAlertAlarm(alarm.input, true, false);
        break;
    case AlarmKind::BreakIn:
        StopBreakInAlarm(alarm.input, true);
        break;
    }
    return position;
}

void AlarmControl::Stop() {
    SendPendingAlarmDealMsg();
    const DoorLock guard(m_mapLock);
    for (auto position = m_alarms.begin(); position != m_alarms.end();)
        position = DisarmSingleAlarm(position);
}

void AlarmControl::OnDisarmTimer() {
    if (m_autoDisarmMinutes > 0 && ++m_disarmTicks == kTicksPerSecond) {
        m_disarmTicks = 0;
        m_disarmCheck.Set();
    }
}

void AlarmControl::AlarmEventTimeThreadRun() {
    kt_log_info("[%s-%s-%d], thread id is: %d\n", KT_HERE, kt_thread_gettid());
    while (m_disarmCheck.Wait() == 0 && !Worker::StopRequested()) {
        m_disarmCheck.Reset();
        DisarmExpired();
    }
}

void AlarmControl::DisarmExpired() {
    const DoorLock guard(m_mapLock);
    for (auto position = m_alarms.begin(); position != m_alarms.end();) {
        const std::chrono::minutes limit(position->second.autoDisarmMinutes);
        const bool expired = limit > 0min && Clock::Uptime() - position->second.start >= limit;
        position = expired ? DisarmSingleAlarm(position) : std::next(position);
    }
}

void AlarmControl::AdminUserDisarm(const USER_DATA_T* user) {
    if (!user) {
        kt_log_err("%s-%s-%d, pszUserData is empty", KT_HERE);
        return;
    }
    const AutoLock guard(m_presentationLock);
    const Duration now = std::chrono::floor<std::chrono::seconds>(Clock::Uptime());
    const auto first = m_presentations.find(user->ID);
    if (first != m_presentations.end() && now - first->second <= m_adminDisarmWindow.load()) {
        DisarmFor(*user);
        m_presentations.clear();
    } else if (first != m_presentations.end() || !CheckAlarmEventMapIsEmpty()) {
        m_presentations[user->ID] = now;
    }
}

/// Break-ins end only at the user's own doors.
void AlarmControl::DisarmFor(const USER_DATA_T& user) {
    const CInputControl& inputs = *GetInputControl();
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (!ListsRelay(TextOf(user.ScheduleRelay), relay))
            continue;
        for (const int input : inputs.GetBreakInRelayIdToInputId(relay + 1))
            StopBreakInAlarm(input, false);
    }
    for (int input = 0; input < kInputCount; ++input) {
        if (inputs.GetTimeAlertTriggered(input))
            StopTimeAlertAlarm(input, false, false);
    }
    if (m_tamperTicks > 0 || IsInAlarmMap(AlarmKind::Tamper))
        StopTamperAlarm(false);
}
