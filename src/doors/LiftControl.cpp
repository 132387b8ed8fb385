#include "doors/LiftControl.h"

#include <algorithm>
#include <vector>

#include "common/Message.h"
#include "common/items/Lifts.h"
#include "common/messages/Management.h"
#include "common/records/FloorRequest.h"
#include "common/records/LiftCommand.h"
#include "core/DoorControl.h"
#include "core/Utilities.h"
#include "events/ActionUrlControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "settings/WritesBehind.h"

namespace {

constexpr int kMaxFloorsPerRequest = 21;
constexpr int kHoldDelaySeconds = 5;
constexpr int kAllFloorsOpenTicks = 12 * kTicksPerSecond;
constexpr unsigned kSequenceNumbers = 100;
constexpr size_t kTraceSaltLength = 16;

std::vector<int> RequestedFloors(const FloorLabels& labels, std::string_view text) {
    std::vector<int> floors;
    for (const std::string_view label : Split(text, ";")) {
        if (floors.size() == kMaxFloorsPerRequest) {
            kt_log_debug("[%s-%s-%d] Number of lift-control floors exceeds maximum (%d)\n", KT_HERE,
                         kMaxFloorsPerRequest);
            break;
        }
        if (const int floor = labels.GetIDFromFloorLabel(label); floor > 0)
            floors.push_back(floor);
    }
    return floors;
}

bool Permits(const ElevatorInfo& lift, int floor) {
    return cfg_has_floor_permission(floor, lift.maskLow, lift.maskHigh);
}

/// "All floors" stays one entry only for a lift that may release them all.
std::vector<int> PermittedFloors(const ElevatorInfo& lift, std::span<const int> requested) {
    std::vector<int> floors(requested.begin(), requested.end());
    if (requested.front() == kAllFloors) {
        floors.clear();
        for (int floor = 1; floor <= kLiftFloorCount; ++floor)
            floors.push_back(floor);
    }
    std::erase_if(floors, [&](int floor) { return !Permits(lift, floor); });
    return floors.size() == kLiftFloorCount ? std::vector{kAllFloors} : floors;
}

bool IsSingleFloor(std::span<const int> floors) {
    return floors.size() == 1 && floors.front() != kAllFloors;
}

std::string IndexList(std::span<const int> floors) {
    std::string list;
    for (const int floor : floors)
        list.append(list.empty() ? "" : ";").append(std::to_string(floor == kAllFloors ? floor : floor - 1));
    return list;
}

int SendToClient(DCLIENT_ELEVATOR_CONTROL_T command, const std::string& mac, const std::string& indexes) {
    uint32_t now = 0;
    GetTimeStamp(&now);
    const std::string salt = RandomText("0123456789abcdefghijklmnopqrstuvwxyz", kTraceSaltLength);
    CopyText(command.TraceID, Md5Text(Format("%s%u%s", mac.c_str(), now, salt.c_str())));
    CopyText(command.Mac, mac);
    CopyText(command.FloorIndexes, indexes);
    return ipc_send(peer::kManagement, MSG_P2D_LIFT_CONTROL, 0, 0, command);
}

/// `startFloor` is 0 for none.
void ReleaseThroughClient(const ElevatorInfo& lift, const std::string& userId, int startFloor,
                          std::span<const int> floors) {
    std::string indexes = startFloor ? Format("%d;", startFloor - 1) : "";
    if (lift.floorMode == LiftFloorMode::EveryFloor ||
        (lift.floorMode == LiftFloorMode::SingleFloor && IsSingleFloor(floors)))
        indexes += IndexList(floors);
    if (indexes.empty())
        return kt_log_info("[%s-%s-%d]dclient trig floor is empty!!!\n", KT_HERE);

    kt_log_info("[%s-%s-%d] dclient trig %s index=%s\n", KT_HERE, lift.mac.c_str(), indexes.c_str());
    DCLIENT_ELEVATOR_CONTROL_T command{.Action = LiftAction::ReleaseForPerson, .HoldDelay = lift.holdDelay};
    CopyText(command.UserID, userId);
    SendToClient(command, lift.mac, indexes);
}

std::string ConvertEmergencyFloorListToDclientIndex(const FloorLabels& labels, std::string_view text) {
    std::vector<int> floors;
    for (const std::string_view label : Split(text, ";")) {
        const int floor = labels.GetIDFromFloorLabel(kt_strtrim(label));
        if (floor > 0 && floor != kAllFloors && floors.size() < kLiftFloorCount)
            floors.push_back(floor);
    }
    return IndexList(floors);
}

int SendEmergencyElevatorControlToDclient(const FloorLabels& labels, const std::string& mac, const std::string& ip,
                                          const std::string& floors, LiftAction action, const std::string& eventId) {
    if (mac.empty() || ip.empty() || floors.empty()) {
        if (action == LiftAction::EmergencyClose)
            kt_log_err("[%s-%s-%d] invalid emergency elevator recover config, mac=%s, ip=%s, floors=%s", KT_HERE,
                       mac.c_str(), ip.c_str(), floors.c_str());
        else
            kt_log_err("[%s-%s-%d] invalid emergency elevator config, mac=%s, ip=%s, floors=%s", KT_HERE, mac.c_str(),
                       ip.c_str(), floors.c_str());
        return -1;
    }
    const std::string indexes = ConvertEmergencyFloorListToDclientIndex(labels, floors);
    if (indexes.empty()) {
        kt_log_err("[%s-%s-%d] convert emergency elevator floor list failed, floors=%s", KT_HERE, floors.c_str());
        return -1;
    }
    kt_log_info("[%s-%s-%d] emergency elevator control, mac=%s, ip=%s, floors=%s, index=%s, action=%d, eventId=%s",
                KT_HERE, mac.c_str(), ip.c_str(), floors.c_str(), indexes.c_str(), static_cast<int>(action),
                eventId.c_str());
    DCLIENT_ELEVATOR_CONTROL_T command{.Action = action};
    CopyText(command.IP, ip);
    CopyText(command.EventID, eventId);
    return SendToClient(command, mac, indexes);
}

}  // namespace

CLiftControl::CLiftControl() : m_settings(std::make_shared<Settings>()) {}

int CLiftControl::Init() {
    ReloadCfg();
    m_sender.Start("LiftSender", [this] { SendRequests(); });
    return 0;
}

void CLiftControl::SendRequests() {
    kt_log_info("[%s-%s-%d], thread id is :%d\n", KT_HERE, kt_thread_gettid());
    while (const std::optional<Request> request = m_requests.Pop())
        OnSendLiftData(*request);
}

CLiftControl::Settings CLiftControl::LoadSettings() {
    Settings settings{.type = item::kLiftType.Get(),
                      .cloudLift = item::kCloudLiftEnabled.Get(),
                      .firstAddresses = item::kFirstLiftAddresses.Get(),
                      .firstPort = item::kFirstLiftPort.Get(),
                      .secondAddresses = item::kSecondLiftAddresses.Get(),
                      .secondPort = item::kSecondLiftPort.Get(),
                      .user = item::kLiftUser.Get(),
                      .password = item::kLiftPassword.Get(),
                      .labels = {item::kLowestFloorLabel.Get(), item::kGroundFloorCount.Get()}};
    if (settings.type == kLiftTypeLX70)
        settings.startFloor = settings.labels.GetIDFromFloorLabel(item::kStartFloorLabel.Get());
    return settings;
}

int CLiftControl::ReloadCfg() {
    const auto settings = std::make_shared<const Settings>(LoadSettings());
    const auto before = CurrentSettings();
    if (settings->cloudLift != before->cloudLift || settings->labels != before->labels) {
        if (settings->cloudLift != 0)
            RebuildLiftData();
        else
            ForgetFloorNames();
    }
    const AutoLock guard(m_lock);
    m_settings = settings;
    return 0;
}

std::shared_ptr<const CLiftControl::Settings> CLiftControl::CurrentSettings() const {
    const AutoLock guard(m_lock);
    return m_settings;
}

int CLiftControl::GetLiftControlEnabled() const {
    return CurrentSettings()->type;
}

bool CLiftControl::GetCloudLiftEnabled() const {
    return CurrentSettings()->cloudLift > 0;
}

void CLiftControl::SendLiftData(const FLOOR_CTRL_DATA_T& request) {
    if (GetLiftControlEnabled() == kLiftTypeLX70) {
        m_requests.Push({std::string(TextOf(request.Floors)), std::string(TextOf(request.PerID)),
                         std::string(TextOf(request.ElevatorAccess))});
    }
}

void CLiftControl::OnSendLiftData(const Request& request) {
    const auto settings = CurrentSettings();
    if (settings->type != kLiftTypeLX70)
        return;
    const std::vector<int> floors = RequestedFloors(settings->labels, request.floors);
    if (settings->cloudLift != 0 && !request.userId.empty())
        SendToLX70(*settings, request, floors);
    else
        SendToAddressLists(*settings, floors);
}

void CLiftControl::SendToAddressLists(const Settings& settings, std::span<const int> floors) {
    std::vector<Controller> controllers;
    for (const std::string_view address : Split(settings.firstAddresses, ";"))
        controllers.push_back({std::string(address), settings.firstPort, kHoldDelaySeconds});
    const size_t firstListSize = controllers.size();
    for (const std::string_view address : Split(settings.secondAddresses, ";"))
        controllers.push_back({std::string(address), settings.secondPort, kHoldDelaySeconds});

    if (settings.startFloor > 0) {
        for (const Controller& controller : controllers)
            SendLiftStartFloor(settings, controller);
    }
    if (!IsSingleFloor(floors))
        controllers.resize(firstListSize);
    for (const Controller& controller : controllers)
        OnSendLiftDataToTolmek(settings, floors, controller);
}

void CLiftControl::SendToLX70(const Settings& settings, const Request& request, std::span<const int> floors) {
    if (request.liftMacs.empty())
        return kt_log_debug("[%s-%s] No lift MAC provided", __FILE_NAME__, __func__);
    if (settings.cloudLift == 0)
        return kt_log_debug("[%s-%s] Cloud lift is not enabled", __FILE_NAME__, __func__);
    if (floors.empty())
        return kt_log_debug("[%s-%s] floor list is empty!!!", __FILE_NAME__, __func__);

    kt_log_debug("[%s-%s] Process elevator MAC list: %s", __FILE_NAME__, __func__, request.liftMacs.c_str());
    for (int index = 0; index < cfg_get_elevator_count(); ++index) {
        const std::optional<ElevatorInfo> lift = cfg_get_elevator_info(index);
        if (!lift || lift->mac.empty())
            kt_log_debug("[%s,%s,%d], pElevator is null or empty", KT_HERE);
        else if (!contains_substring(request.liftMacs, lift->mac))
            kt_log_debug("[%s,%s,%d], Mac out", KT_HERE);
        else
            SendToStoredLift(settings, *lift, request.userId, PermittedFloors(*lift, floors));
    }
}

void CLiftControl::SendToStoredLift(const Settings& settings, const ElevatorInfo& lift, const std::string& userId,
                                    std::span<const int> floors) {
    const bool hasStartFloor = Permits(lift, settings.startFloor);
    if (floors.empty() && !hasStartFloor)
        return;
    if (lift.ip.empty())
        return ReleaseThroughClient(lift, userId, hasStartFloor ? settings.startFloor : 0, floors);

    const Controller controller{lift.ip, settings.firstPort, lift.holdDelay};
    if (hasStartFloor)
        SendLiftStartFloor(settings, controller);
    if (lift.floorMode != LiftFloorMode::SingleFloor || IsSingleFloor(floors))
        OnSendLiftDataToTolmek(settings, floors, controller);
}

void CLiftControl::SendLiftStartFloor(const Settings& settings, const Controller& controller) {
    FireFloorEvent(ACTION_URL_SEND_FLOOR_TO_LIFT_CONTROL, settings, settings.startFloor, controller);
}

void CLiftControl::OnSendLiftDataToTolmek(const Settings& settings, std::span<const int> floors,
                                          const Controller& controller) {
    for (const int floor : floors) {
        if (floor == kAllFloors) {
            FireFloorEvent(ACTION_URL_OPEN_ALL_FLOORS_TO_LIFT_CONTROL, settings, floor, controller);
            CDoorControl::GetInstance()->SetTimer(TIMER_ID_ALL_FLOORS_EXIT_DELAY_EXCUTE, kAllFloorsOpenTicks);
        } else {
            FireFloorEvent(ACTION_URL_SEND_FLOOR_TO_LIFT_CONTROL, settings, floor, controller);
        }
    }
}

void CLiftControl::SendMsgCloseAllFloors() {
    const auto settings = CurrentSettings();
    for (const std::string_view address : Split(settings->firstAddresses, ";")) {
        Fire(ACTION_URL_CLOSE_ALL_FLOORS_TO_LIFT_CONTROL,
             Format("user_name:%s;password:%s;dest_ip:%s;dest_port:%d;", settings->user.c_str(),
                    settings->password.c_str(), std::string(address).c_str(), settings->firstPort));
    }
}

void CLiftControl::FireFloorEvent(int event, const Settings& settings, int floor, const Controller& controller) {
    Fire(event, Format("user_name:%s;password:%s;dest_ip:%s;dest_port:%d;floor:%d;hold_delay:%d;",
                       settings.user.c_str(), settings.password.c_str(), controller.address.c_str(), controller.port,
                       floor - 1, controller.holdDelay));
}

void CLiftControl::Fire(int event, const std::string& parameters) {
    const auto sequence = static_cast<int>(m_eventCount++ % kSequenceNumbers);
    CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(event, sequence, parameters);
}

int CLiftControl::OnEmergencyOpenFloorsByConfig(const std::string& mac, const std::string& ip,
                                                const std::string& floors, const std::string& eventId) {
    return SendEmergencyElevatorControlToDclient(CurrentSettings()->labels, mac, ip, floors, LiftAction::EmergencyOpen,
                                                 eventId);
}

int CLiftControl::OnEmergencyCloseFloorsByConfig(const std::string& mac, const std::string& ip,
                                                 const std::string& floors, const std::string& eventId) {
    return SendEmergencyElevatorControlToDclient(CurrentSettings()->labels, mac, ip, floors, LiftAction::EmergencyClose,
                                                 eventId);
}

void CLiftControl::OnEmergencyOpenAllFloors() {
    const int count = cfg_get_elevator_count();
    if (count == 0)
        kt_log_err("[%s-%s-%d] no elevator info found", KT_HERE);
    for (int index = 0; index < count; ++index) {
        if (const std::optional<ElevatorInfo> lift = cfg_get_elevator_info(index))
            SendToLX70(*CurrentSettings(), {.liftMacs = lift->mac}, std::array{kAllFloors});
    }
}

void RebuildLiftData() {
    CWritesBehind::GetInstance()->Add([text = cfg_rebuild_lift_tables()]() -> CWritesBehind::Written {
        if (!text || !WriteFile(kFloorNamesFile, *text))
            kt_log_err("the lifts' floor names cannot be written to %s", kFloorNamesFile);
        return nullptr;
    });
}

void ForgetFloorNames() {
    CWritesBehind::GetInstance()->Add([]() -> CWritesBehind::Written {
        if (!RemoveFile(kFloorNamesFile))
            kt_log_err("the lifts' floor names cannot be removed from %s", kFloorNamesFile);
        return nullptr;
    });
}
