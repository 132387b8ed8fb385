// What the relays tell the management client, and which kinds of credential each door takes.

#include <algorithm>

#include "common/Message.h"
#include "common/items/Management.h"
#include "common/messages/Door.h"
#include "core/Utilities.h"
#include "doors/InputControl.h"
#include "doors/RelayControl.h"
#include "events/EventTriggerRuleControl.h"
#include "management/DclientControl.h"
#include "platform/config/Users.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "schedules/DoorScheduleStatus.h"

namespace {

/// The kind's bit in a relay's mask; nothing for a kind that is not a credential.
std::optional<int> UnlockBit(ACTIVITY_EVENT_TYPE_E kind) {
    switch (kind) {
    case ACTIVITY_EVENT_TYPE_E::LocalKey:
        return 0x1;
    case ACTIVITY_EVENT_TYPE_E::Rfcard:
        return 0x4;
    case ACTIVITY_EVENT_TYPE_E::LicensePlate:
        return 0x20;
    case ACTIVITY_EVENT_TYPE_E::AppleWallet:
        return 0x100;
    case ACTIVITY_EVENT_TYPE_E::Ble:
        return 0;  // No door takes it.
    default:
        return std::nullopt;
    }
}

bool Admits(int mask, int bit) {
    return (mask & bit) != 0;
}

/// The platform in use decides on the cards and PINs of its own users; no platform decides a local user, another
/// platform's, or the public PIN.
bool PlatformDecides(ACTIVITY_EVENT_TYPE_E kind, int holderSource) {
    const int mode = item::kConnectMode.Get();
    const bool platformsOwn = (mode == kConnectFerd && holderSource == source::kFerd) ||
                              (mode == kConnectCloud && holderSource == source::kCloud);
    return platformsOwn && (kind == ACTIVITY_EVENT_TYPE_E::LocalKey || kind == ACTIVITY_EVENT_TYPE_E::Rfcard);
}

int64_t InUtc(int64_t localTime) {
    ConvertToUTC(&localTime);
    return localTime;
}

}  // namespace

bool CRelayControl::OnCheckRelayUnlockType(char* relays, int relaysSize, char* refused, int refusedSize,
                                           ACTIVITY_EVENT_TYPE_E kind, std::string_view cardCode,
                                           int holderSource) const {
    const std::string_view wanted = TextOf(relays, relaysSize);
    if (wanted.empty())
        return false;
    if (PlatformDecides(kind, holderSource))
        return true;
    const std::optional<int> bit = UnlockBit(kind);
    if (!bit || (kind == ACTIVITY_EVENT_TYPE_E::Rfcard && cardCode.empty()))
        return false;

    std::string allowed;
    std::string forbidden;
    for (const CRelayData& relay : m_relays) {
        if (relay.IsDoor() && ListsRelay(wanted, relay.GetID()))
            (Admits(relay.settings.unlockTypes, *bit) ? allowed : forbidden) += RelayDigit(relay.GetID());
    }
    CopyText(relays, relaysSize, allowed);
    CopyText(refused, refusedSize, forbidden);
    return !allowed.empty();
}

void CRelayControl::ReportRelayStatus() const {
    PostToLoop(MSG_CTRL_DOORPHONE_RELAY_STATUS_CHANGED);
    if (m_monitorType == kMonitorRelays)
        PostToLoop(MSG_CTRL_DOORPHONE_INPUT_STATUS_CHANGED);
    else if (m_monitorType == kMonitorNone)
        kt_log_debug("[%s-%s-%d], monitor type is none(0:none;1-input;2-relay)\n", KT_HERE);
    else
        kt_log_debug("[%s-%s-%d], not support monitor relay status\n", KT_HERE);
}

int CRelayControl::ReportDoorRelayStatus() const {
    DCLIENT_REPORT_DOOR_RELAY_STATUS_T report{};
    for (const CRelayData& relay : m_relays) {
        const DoorRelayStatus status = report.status[relay.GetID()] = StatusOf(relay);
        if (status == kDoorHeldOpen)
            report.holdOpenStopTime[relay.GetID()] = HoldOpenStopTime(relay);
    }
    GetEventTriggerRuleControl()->OnDoorRelayStatusReported(report);
    CDclientControl::GetInstance()->ReportDoorRelayStatus(&report);
    return 0;
}

DoorRelayStatus CRelayControl::StatusOf(const CRelayData& relay) const {
    if (!relay.IsDoor())
        return kDoorUnused;
    const int input = relay.settings.statusInput;
    const bool open = input == kNoInput ? relay.IsOutputOpen() : GetInputControl()->IsTriggered(input);
    if (relay.IsRelayLockDown())
        return open ? kDoorOpen : kDoorLockedDown;
    if (relay.GetType() == RelayType::Schedule || IsHeldOpenByEmergency(relay))
        return kDoorHeldOpen;
    return open ? kDoorOpen : kDoorClosed;
}

int64_t CRelayControl::HoldOpenStopTime(const CRelayData& relay) const {
    long long bySchedule = 0;
    if (relay.GetIsScheduleHoldOpen()) {
        const int64_t end = TransTimestamp(relay.GetDoorScheduleStatus().GetDurationDateTime());
        bySchedule = end ? InUtc(end) : 0;
        kt_log_info("%s-%s-%d: report schedule holdopen stop time:%lld\n", KT_HERE, bySchedule);
    }
    if (!IsHeldOpenByEmergency(relay))
        return bySchedule;

    const AutoLock guard(m_holdOpenEndMutex);
    const std::optional<Duration>& end = m_holdOpenEnds[relay.GetID()];
    if (!end) {
        kt_log_info("%s-%s-%d: emergency hold open without stop time\n", KT_HERE);
        return 0;
    }
    const long long byEmergency =
        std::chrono::floor<std::chrono::seconds>(Clock::UtcTime() + *end - Clock::Uptime()).count();
    kt_log_info("%s-%s-%d: report emergency hold open stop time:%lld\n", KT_HERE, byEmergency);
    return std::max(bySchedule, byEmergency);
}

bool CRelayControl::IsHeldOpenByEmergency(const CRelayData& relay) const {
    if (relay.GetType() == RelayType::Emergency)
        return true;
    const AutoLock guard(m_holdOpenEndMutex);
    return m_heldOpen[relay.GetID()];
}

int64_t CRelayControl::TransTimestamp(std::string_view text) {
    const std::optional<int64_t> time = ParseDateTime(text);
    if (!time && !text.empty())
        kt_log_err("%s-%s-%d: trans tm failed, pDateTime:%s\n", KT_HERE, std::string(text).c_str());
    return time.value_or(0);
}

std::string CRelayControl::GetReportRelayStatus() const {
    std::string digits;
    for (const CRelayData& relay : m_relays) {
        const int usage = GetRelayOpenStatus(relay.GetID());
        if (!relay.settings.reported || usage == kRelayDisabled || usage == kRelayPlainOutput)
            digits += '2';
        else
            digits += relay.IsOutputOpen() ? '1' : '0';
    }
    return digits;
}
