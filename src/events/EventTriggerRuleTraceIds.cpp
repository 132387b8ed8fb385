#include "core/Utilities.h"
#include "events/EventLogControl.h"
#include "events/EventTriggerRuleControl.h"
#include "platform/util/Random.h"
#include "platform/util/Text.h"

namespace {

constexpr int kRandomDigits = 10;

/// The attempt that comes before an activity of this type.
EventLogType AttemptOf(ACTIVITY_EVENT_TYPE_E type) {
    switch (type) {
    case ACTIVITY_EVENT_TYPE_E::Rfcard:
        return EventLogType::CardAttempt;
    case ACTIVITY_EVENT_TYPE_E::LocalKey:
        return EventLogType::PinAttempt;
    default:
        return EventLogType::Unknown;
    }
}

}  // namespace

std::string CEventTriggerRuleControl::GenerateDoorLogTraceId() {
    return Md5Text("DoorLog" + std::to_string(Clock::WallSeconds()) + RandomText("0123456789", kRandomDigits));
}

void CEventTriggerRuleControl::NotifyCredentialInput(EventLogType type, std::string_view credential) {
    if ((type != EventLogType::PinAttempt && type != EventLogType::CardAttempt) || credential.empty())
        return;
    EVENT_LOG_EXT_DATA_T ext = DeviceEventSource();
    CopyText(ext.szCredential, credential);
    CopyText(ext.szDoorLogTraceID, GenerateDoorLogTraceId());
    SavePendingDoorLogTraceId(type, credential, kInternalReader, TextOf(ext.szDoorLogTraceID));
    GetEventLogControl()->AddEx(type, event_status::kOccurred, credential, &ext);
}

void CEventTriggerRuleControl::SavePendingDoorLogTraceId(EventLogType type, std::string_view credential,
                                                         READER_TYPE_T reader, std::string_view traceId) {
    m_pendingTraceIds.Save(type, credential, reader, traceId);
}

std::string CEventTriggerRuleControl::AcquireDoorLogTraceIdForActivity(ACTIVITY_EVENT_TYPE_E type,
                                                                       std::string_view credential,
                                                                       READER_TYPE_T reader) {
    const EventLogType attempt = AttemptOf(type);
    const std::optional<std::string> traceId = m_pendingTraceIds.Take(attempt, credential, reader);
    if (!traceId)
        return GenerateDoorLogTraceId();
    const std::string shown = attempt == EventLogType::PinAttempt ? Masked(credential) : std::string(credential);
    kt_log_info(
        "%s-%s-%d: Acquire DoorLogTraceId success, nEventType = %d, pCredential = %s, readerType = %d, pTraceId = %s\n",
        KT_HERE, static_cast<int>(type), shown.c_str(), reader, traceId->c_str());
    return *traceId;
}
