#include "events/ActivityControl.h"

#include <algorithm>
#include <bitset>

#include "common/Message.h"
#include "common/items/Events.h"
#include "common/items/Management.h"
#include "common/items/Uploads.h"
#include "common/records/Relay.h"
#include "core/Utilities.h"
#include "doors/RelayControl.h"
#include "events/DoorHistoryControl.h"
#include "events/EventLogControl.h"
#include "events/EventTriggerRuleControl.h"
#include "events/OfflineDataControl.h"
#include "events/ThirdCamPicControl.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "readers/VirtualDoorControl.h"

namespace {

using Type = ACTIVITY_EVENT_TYPE_E;

bool IsAccess(Type type) {
    return type >= Type::Call && type <= Type::Ble;
}

bool NeedDoorLogTraceId(Type type) {
    return type != Type::CallCapture && type != Type::Motion;
}

/// Whether a refusal of this type counts as an invalid door access.
bool IsEventLogActivity(Type type) {
    using enum ACTIVITY_EVENT_TYPE_E;
    constexpr Type kTypes[] = {Call,       TempKey,    LocalKey,    Rfcard,     Face,        Remote, LicensePlate,
                               CardAndPin, PinAndCard, FaceAndCard, FaceAndPin, AppleWallet, Nfc,    Ble};
    return std::ranges::count(kTypes, type) != 0;
}

/// One entry for each door among the relays: an output that is no door has no access to refuse.
void AddDoorOpenEventLog(std::string_view name, std::string_view relays, std::string_view traceId) {
    std::bitset<kRelayCount> logged;
    for (const char digit : relays) {
        const int relay = digit - RelayDigit(0);
        if (!IsRelayIndex(relay) || logged[relay] || !GetRelayControl()->IsDoor(relay))
            continue;
        logged[relay] = true;
        EVENT_LOG_EXT_DATA_T ext = DoorEventSource(relay + 1);
        CopyText(ext.szPerID, name);
        CopyText(ext.szDoorLogTraceID, traceId);
        const std::string info = std::string(name) + ';' + RelayLetter(relay);
        GetEventLogControl()->AddEx(EventLogType::InvalidDoorAccess, event_status::kOccurred, info, &ext);
    }
}

std::string TraceIdOf(const Activity& activity) {
    if (!activity.traceId.empty() || !NeedDoorLogTraceId(activity.type))
        return std::string(activity.traceId);
    return GetEventTriggerRuleControl()->AcquireDoorLogTraceIdForActivity(activity.type, activity.initiator,
                                                                          activity.reader);
}

CaptureFile OwnCapture(Type type) {
    const std::string name = CActivityControl::GetCaptureFileName(type);
    const bool inMotionFolder = type == Type::Motion && item::kServerConnectMode.Get() == kServerZolp;
    return {.name = inMotionFolder ? "MotionDetect/" + name : name, .path = CapturePath(name)};
}

/// The name of the camera whose picture the cloud takes itself, when the device fetches none.
std::string GetIpcScreenshotName() {
    return item::kCameraAddress.Get().empty() ? item::kCameraName.Get() : "";
}

CaptureFile ExternalPicture(Type type) {
    const std::string name = CActivityControl::GetCaptureFileName(type, 0, true);
    CaptureFile picture{.name = name, .path = NewExternalPicturePath(name)};
    if (item::kServerConnectMode.Get() == kServerCloud && NeedDoorLogTraceId(type)) {
        if (const std::string camera = GetIpcScreenshotName(); !camera.empty())
            picture.name = "IPCScreenshot-" + camera;
    }
    return picture;
}

}  // namespace

CActivityControl::CActivityControl() {
    MakeFolders(kCaptureFolder);
    for (const std::string& name : ListFolder(kCaptureFolder))
        RemoveFile(CapturePath(name));
    m_stopWatcher.Start("Activities", [this] {
        Worker::Sleep(kForever);
        m_stopped = true;
        ProcessEvent();
    });
}

int CActivityControl::OnActivityEvent(const Activity& activity) {
    if (IsAccess(activity.type) && !GetDoorHistoryControl()->GetDoorlogEnabled())
        return -1;
    const bool success = activity.result == ActivityResult::Success;
    kt_log_info("%s:EventType=%d, %s", __func__, static_cast<int>(activity.type), success ? "success" : "failed");

    const std::string traceId = TraceIdOf(activity);
    const bool refused = activity.result == ActivityResult::Refused || activity.result == ActivityResult::LockedDown;
    if (refused && IsEventLogActivity(activity.type))
        AddDoorOpenEventLog(activity.type == Type::Remote ? activity.initiator : activity.perId, activity.relays,
                            traceId);

    const CaptureFile capture = OwnCapture(activity.type);
    const CaptureFile externalPicture = ExternalPicture(activity.type);
    if (!activity.namesOnly) {
        AddEvent({.type = activity.type,
                  .result = activity.result,
                  .capture = capture,
                  .initiator = std::string(activity.initiator),
                  .perId = std::string(activity.perId),
                  .relays = std::string(activity.relays),
                  .area = activity.area,
                  .entryMode = ProcessAccessMode(activity.reader, success, activity.relays),
                  .failDetailCode = activity.failDetailCode,
                  .failType = activity.failType,
                  .externalPicture = externalPicture,
                  .traceId = traceId});
    }
    if (activity.capture)
        *activity.capture = capture;
    CThirdCamPicControl::GetInstance()->AddTask(externalPicture.name, externalPicture.path);
    return 0;
}

std::string CActivityControl::ProcessAccessMode(READER_TYPE_T reader, bool success, std::string_view relays) {
    if (!success || relays.empty()) {
        kt_log_err("[%s,%s,%d] not success or some pointer is null or empty", KT_HERE);
        return "";
    }
    const auto doors = VirtualDoorControl::GetInstance()->GetAccessibleDoors(reader);
    std::string modes;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        const std::string door(1, RelayDigit(relay));
        const auto isOnSide = [&](RELAY_DIRECTION side) {
            return Contains(relays, door) && std::ranges::count(doors, VirtualDoorControl::Door(door, side)) != 0;
        };
        if (isOnSide(kDirectionEntry))
            modes += '1';
        else if (isOnSide(kDirectionExit))
            modes += '0';
    }
    return modes;
}

int CActivityControl::AddEvent(ACTIVITY_EVENT_T event) {
    if (event.time == 0)
        GetTimeStamp(&event.time);  // The report goes later, after the pictures, and tells when it happened.
    if (event.result != ActivityResult::Success)
        PrintFailedDetailLog(event.type, event.failDetailCode);
    {
        const AutoLock lock(m_lock);
        m_pending.push_back({std::move(event)});
    }
    if (m_stopped)
        ProcessEvent();
    return 0;
}

void CActivityControl::OnTimer(uint32_t timerId) {
    if (timerId != kBaseTick || ++m_ticks < kTicksPerSecond)
        return;
    m_ticks = 0;
    ProcessEvent();
}

// The list is walked outside its lock, so that a slow client holds up no reader.
void CActivityControl::ProcessEvent() {
    const AutoLock walk(m_walkLock);
    std::list<Pending> waiting;
    {
        const AutoLock lock(m_lock);
        waiting.swap(m_pending);
    }
    const auto gathered = COfflineDataControl::GetInstance()->GatherWrites();  // The second's reports in one write.
    for (auto pending = waiting.begin(); pending != waiting.end();) {
        if (CheckPicture(*pending) || m_stopped) {
            ReportEvent(pending->event);
            pending = waiting.erase(pending);
        } else {
            ++pending;
        }
    }
    const AutoLock lock(m_lock);
    m_pending.splice(m_pending.begin(), waiting);
}

/// Uploads the external camera's picture when it has come. True when there is nothing more to wait for.
bool CActivityControl::CheckPicture(Pending& pending) {
    CaptureFile& picture = pending.event.externalPicture;
    CThirdCamPicControl& camera = *CThirdCamPicControl::GetInstance();
    const bool hasCamera = camera.ThirdCamraEnable();
    if (hasCamera && (picture.path.empty() || !FileExists(picture.path))) {
        if (--pending.checksLeft > 0)
            return false;
        kt_log_err("CActivityControl: check activity retry send.  TCPicPath no exist file is %s", picture.path.c_str());
        camera.Abandon(picture.path);
        return true;
    }
    kt_log_info("CActivityControl: check activity event success, file is %s", picture.path.c_str());
    if (!hasCamera) {
        camera.Abandon(picture.path);  // One fetched before the camera was switched off.
        return true;
    }
    ModifyCaptureFileName(pending.event.type, picture, true);
    SendCaptureFile(picture.path, picture.name, false);
    return true;
}
