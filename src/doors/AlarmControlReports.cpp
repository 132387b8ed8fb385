// The alarm records for the management client, and the ids by which a management system follows each alarm.

#include <algorithm>
#include <utility>

#include "common/items/Alarms.h"
#include "common/items/Management.h"
#include "common/items/Status.h"
#include "common/messages/Management.h"
#include "common/records/Relay.h"
#include "doors/AlarmControl.h"
#include "doors/InputControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr int kMaxPendingAlarms = 1000;
constexpr size_t kMacDigits = 12;

/// Empty for the alarms that are not tracked.
std::string_view AlarmText(unsigned code) {
    switch (code) {
    case kAlarmTamper:
        return "This is a tamper alarm message";
    case kAlarmBreakIn:
        return "This is a break-in alarm message";
    case kAlarmDoorOpenedTimeout:
        return "Door Opened Timeout";
    default:
        return {};
    }
}

void LogMissingId(AlarmCode code, int input) {
    if (code == kAlarmTamper)
        kt_log_err("[%s-%s-%d], prepare tracked tamper alarm failed\n", KT_HERE);
    else if (code == kAlarmBreakIn)
        kt_log_err("[%s-%s-%d], prepare tracked break-in alarm failed, input = %d\n", KT_HERE, input);
    else
        kt_log_err("[%s-%s-%d], prepare tracked door opened timeout alarm failed, input = %d\n", KT_HERE, input);
}

}  // namespace

void AlarmControl::SendTrackedAlarm(AlarmCode code, int input) {
    DCLIENT_ALARM_MSG_T alarm{.AlarmCode = code};
    CopyText(alarm.szText, AlarmText(code));
    if (IsSensor(input))
        CopyText(alarm.szLocation, Format("Input %c", RelayLetter(SensorIndex(input))));
    if (GetInputControl()->PrepareTrackedAlarmMsg(alarm) != 0)
        LogMissingId(code, input);
    ipc_send(peer::kManagement, MSG_P2D_ALARM, 0, 0, alarm);
}

bool AlarmControl::IsFerdFamilyMode() {
    return item::kConnectMode.Get() == kConnectFerd && item::kManagementSystemName.Get() == "FERD Pro";
}

bool AlarmControl::ShouldTrackAlarmSzID(unsigned code) {
    return !AlarmText(code).empty();
}

int AlarmControl::RegisterPendingAlarmSzID(unsigned code, char* out, int size) {
    if (!out || size < 1)
        return -1;
    if (!IsFerdFamilyMode() || !ShouldTrackAlarmSzID(code)) {
        *out = '\0';
        return 0;
    }
    const AutoLock guard(m_pendingLock);
    if (m_pending.size() >= kMaxPendingAlarms) {
        kt_log_err("[%s-%s-%d], pending alarm szID count reached limit = %d\n", KT_HERE, kMaxPendingAlarms);
        return -1;
    }
    const std::string id = GeneratePendingAlarmSzID();
    if (id.empty())
        return -1;
    m_pending.push_back({id, code});
    CopyText(out, size, id);
    kt_log_info("[%s-%s-%d], register pending alarm szID = %s, alarm_code = %u\n", KT_HERE, id.c_str(), code);
    return 0;
}

/// Empty when the device has no MAC address. It needs the pending lock.
std::string AlarmControl::GeneratePendingAlarmSzID() {
    const std::string mac = ToUpper(kt_str_trim_char(item::kMacAddress.Get(), ':').substr(0, kMacDigits));
    if (mac.size() < kMacDigits) {
        kt_log_err("[%s-%s-%d], invalid mac(%s) \n", KT_HERE, mac.c_str());
        return {};
    }
    if (!m_lastMac.empty() && m_lastMac != mac) {
        kt_log_warn("[%s-%s-%d], mac changed from %s to %s, clear pending alarm szID\n", KT_HERE, m_lastMac.c_str(),
                    mac.c_str());
        m_pending.clear();
    }
    m_lastMac = mac;
    return Format("%s%08X%08X%04X", mac.c_str(), kt_rand(), kt_rand(), (++m_idCounter ^ kt_rand()) & 0xffff);
}

int AlarmControl::GetPendingAlarmSzIDCount() {
    const AutoLock guard(m_pendingLock);
    return static_cast<int>(m_pending.size());
}

std::optional<unsigned> AlarmControl::ResolvePendingAlarmSzID(std::string_view id) {
    const AutoLock guard(m_pendingLock);
    const auto found = std::ranges::find(m_pending, id, &PendingAlarm::id);
    if (found == m_pending.end())
        return std::nullopt;
    const unsigned code = found->code;
    kt_log_info("[%s-%s-%d], resolve pending alarm szID = %s, alarm_code = %u\n", KT_HERE, found->id.c_str(), code);
    m_pending.erase(found);
    return code;
}

/// Reports every pending id as dealt with, and forgets them.
void AlarmControl::SendPendingAlarmDealMsg() {
    if (!IsFerdFamilyMode())
        return;
    std::deque<PendingAlarm> pending;
    {
        const AutoLock guard(m_pendingLock);
        pending.swap(m_pending);
    }
    for (const auto& [id, code] : pending) {
        if (SendAlarmDealMsgBySzID(id, code) < 0)
            kt_log_err("[%s-%s-%d], send pending alarm deal failed, szID = %s, alarm_code = %u\n", KT_HERE, id.c_str(),
                       code);
    }
}

int AlarmControl::SendAlarmDealMsgBySzID(const std::string& id, unsigned code) {
    DCLIENT_ALARM_DEAL_MSG_T deal{.AlarmCode = code};
    CopyText(deal.szID, id);
    CopyText(deal.szText, AlarmText(code));
    CopyText(deal.szTime, kt_get_timestring(TimeText::DateAndTime));
    const int result = ipc_send(peer::kManagement, MSG_P2D_ALARM_DEAL, 0, 0, deal);
    kt_log_info("[%s-%s-%d], send alarm deal by szID, szID = %s, alarm_code = %u, ret = %d\n", KT_HERE, id.c_str(),
                code, result);
    return result;
}

void AlarmControl::ClearAlarmByFerdSzID(std::string_view text) {
    if (text.empty())
        return;
    const std::string id(text);
    const std::optional<unsigned> code = ResolvePendingAlarmSzID(id);
    if (!code) {
        kt_log_err("[%s-%s-%d], unresolved szID = %s\n", KT_HERE, id.c_str());
        return;
    }
    if (SendAlarmDealMsgBySzID(id, *code) < 0)
        kt_log_err("[%s-%s-%d], send alarm deal failed, szID = %s, alarm_code = %u\n", KT_HERE, id.c_str(), *code);
    if (HasPendingAlarmSzID()) {
        kt_log_info("[%s-%s-%d], pending FERD alarm szID still exists, keep alarm active\n", KT_HERE);
        return;
    }
    Stop();
    kt_log_info("[%s-%s-%d], all FERD pending alarm szID resolved, clear local alarm\n", KT_HERE);
}
