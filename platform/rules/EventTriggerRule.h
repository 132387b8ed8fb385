#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/config/EventLog.h"
#include "platform/util/Log.h"

// The engine that matches the device's events against the platform's trigger rules. The rule file is described in
// docs/formats.md.

/// What a rule can wait for.
enum class TriggerCode : int32_t {
    DoorOpened = 2,
    DoorClosed = 3,
    HoldOpenBegan = 4,
    HoldOpenEnded = 5,
    BreakInAlarm = 7,
    DoorOpenAlarm = 8,
    TamperAlarm = 9,
    CardAttempt = 10,
    PinAttempt = 11,
    OpenedByInput = 12,
    InvalidAccess = 13,
    InputActive = 14,
    InputInactive = 15,
    EmergencyAction = 16,
    LockdownBegan = 17,
    LockdownEnded = 18,
};

/// The circumstances of an event-log entry.
struct EventTriggerEventContext {
    bool bValid = false;
    EventSource nSourceType = EventSource::Door;
    int nSourceIndex = 0;
    bool bHasState = false;
    int nState = 0;
    std::string szCredential;
    std::string szPerID;
    std::string szDoorLogTraceID;
    int64_t nTimeStamp = 0;
};

/// An event in the engine's terms.
struct EventTriggerEvent {
    EventSource sourceType = EventSource::Door;
    int sourceIndex = 0;
    TriggerCode code{};
    std::string credential;
    std::string perId;
    int64_t time = 0;
    std::string doorLogTraceId;
};

/// One rule has matched one event.
struct EventTriggerReport {
    TriggerCode code{};
    bool isCloudRule = false;
    std::string eventUuid;
    int index = 0;
    int relayType = 0;  ///< Always 0: this device has no security relays.
    std::string perId;
    std::string picName;
    std::string tcPicName;
    std::string traceId;
    std::string doorLogTraceId;
    int64_t timeStamp = 0;  ///< Local time.
};

struct EventTriggerDeviceProfile {
    int relayCount = 0;
    int securityRelayCount = 0;
    int inputCount = 0;
};

struct EventTriggerRuleManagerConfig {
    std::string databasePath;
    std::string pictureFolder;
    EventTriggerDeviceProfile profile;
};

struct EventTriggerRuleConfigInfo {
    std::string version;
    std::string source;
    /// Asked before the rules are replaced, under the lock that `Forget` takes: false leaves the rules as they are.
    std::function<bool()> mayReplace;
    /// Under the same lock, before the rules are stored: the other store, which takes its part of the same file and
    /// keeps the file until `whenStored`, in one change. False leaves the rules as they are; true puts them in force,
    /// and a start that finds the file kept hands it to the engine again.
    std::function<bool()> alongWith;
    /// Once the rules are in the engine's store.
    std::function<void()> whenStored;
};

inline constexpr std::string_view kCloudRuleSource = "CLOUD";

struct EventTriggerRuntimeConfig {
    std::string deviceId;
};

enum class TriggerResult { Matched = 0, NoMatch = 1, Overloaded = 2, NotReady = 3 };

/// What the engine asks of the device, on its own thread as well as on its callers'.
class IEventTriggerRuleHandler {
public:
    virtual ~IEventTriggerRuleHandler() = default;

    /// Nothing for an entry that no rule can wait for.
    virtual std::optional<EventTriggerEvent> ConvertEventLogToEventTriggerEvent(
        int type, int status, const EventTriggerEventContext& context) = 0;
    virtual int64_t GetCurrentTimestamp() = 0;
    virtual bool RequestEventPicture(int pictureType, const std::string& path, const std::string& name) = 0;
    virtual std::string GetFileMd5(const std::string& path) = 0;  ///< Empty when the file cannot be read.
    virtual std::string GetStringMd5(std::string_view text) = 0;  ///< Of at most 127 characters; empty for none.
    virtual EventTriggerRuntimeConfig GetEventTriggerRuntimeConfig() = 0;
    virtual bool UploadEventPicture(const std::string& path, const std::string& name) = 0;
    virtual bool ReportEventTrigger(const EventTriggerReport& report) = 0;
    virtual void OnEventTriggerAck(const std::string& traceId, bool success) = 0;
    virtual void Log(LogLevel level, const char* file, const char* function, int line, const std::string& message) = 0;
};

/// After `Initialize`, any thread may call it.
class EventTriggerRuleManager {
public:
    virtual ~EventTriggerRuleManager() = default;

    virtual bool Initialize(const EventTriggerRuleManagerConfig& config) = 0;
    /// Sends the reports that are still queued.
    virtual void Stop() = 0;
    /// Replaces all rules with those of a file's text. A refused file changes nothing.
    virtual bool UpdateRuleConfig(std::string_view text, const EventTriggerRuleConfigInfo& info) = 0;
    /// Matches at once, and leaves the reporting to the engine's thread.
    virtual TriggerResult HandleEventLog(int type, int status, const EventTriggerEventContext& context) = 0;
    virtual void AcknowledgeReport(const std::string& traceId, bool success) = 0;
    /// Drops every rule, on the disk too, and the reports not yet handed over. False when the file may keep some.
    virtual bool Forget() = 0;
};

/// The handler must outlive the engine.
std::unique_ptr<EventTriggerRuleManager> CreateEventTriggerRuleManager(IEventTriggerRuleHandler& handler);
