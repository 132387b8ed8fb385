#include "platform/config/Lifts.h"

#include <cJSON.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/config/DeviceList.h"
#include "platform/config/DeviceListFile.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Singleton.h"
#include "platform/util/Text.h"

namespace {

constexpr int kFloorsPerMask = 64;
constexpr int kDefaultHoldDelay = 5;

struct FloorName {
    std::string liftMac;
    int floor;
    std::string name;
};

/// The tables follow from the device information, so they are kept in memory only.
struct LiftTables : Singleton<LiftTables> {
    std::recursive_mutex mutex;
    std::vector<ElevatorInfo> lifts;
    std::vector<FloorName> floorNames;
};

/// Holds the tables' lock for a scope.
class LockedTables {
public:
    LiftTables* operator->() const { return m_tables; }

private:
    LiftTables* m_tables = LiftTables::GetInstance();
    std::lock_guard<std::recursive_mutex> m_guard{m_tables->mutex};
};

constexpr uint64_t BitOf(int floor) {
    return uint64_t{1} << (floor - 1) % kFloorsPerMask;
}

/// Takes "3" or "1-10".
void PermitFloors(ElevatorInfo& lift, std::string_view range) {
    const size_t dash = range.find('-');
    const int first = ToInt(range.substr(0, dash));
    const int last = dash == std::string_view::npos ? first : ToInt(range.substr(dash + 1));
    if (first < 1)
        return;
    for (int floor = first; floor <= std::min(last, kLiftFloorCount); ++floor)
        (floor <= kFloorsPerMask ? lift.maskLow : lift.maskHigh) |= BitOf(floor);
}

ElevatorInfo ReadLift(pugi::xml_node element) {
    ElevatorInfo lift{.mac = element.attribute("MAC").value(),
                      .ip = element.attribute("IP").value(),
                      .holdDelay = element.attribute("HoldDelay").as_int(kDefaultHoldDelay),
                      .floorMode = static_cast<LiftFloorMode>(element.attribute("FloorMode").as_int())};
    for (const std::string_view range : Split(element.attribute("Floors").value(), ", "))
        PermitFloors(lift, range);
    return lift;
}

cJSON* ToJson(const FloorName& floor) {
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "MAC", floor.liftMac.c_str());
    cJSON_AddNumberToObject(object, "Floor", floor.floor);
    cJSON_AddStringToObject(object, "Name", floor.name.c_str());
    return object;
}

}  // namespace

int cfg_get_elevator_count() {
    return static_cast<int>(LockedTables()->lifts.size());
}

std::optional<ElevatorInfo> cfg_get_elevator_info(int index) {
    const LockedTables tables;
    if (index < 0 || index >= std::ssize(tables->lifts))
        return std::nullopt;
    return tables->lifts[index];
}

bool cfg_has_floor_permission(int floor, uint64_t maskLow, uint64_t maskHigh) {
    return floor >= 1 && floor <= kLiftFloorCount && ((floor <= kFloorsPerMask ? maskLow : maskHigh) & BitOf(floor));
}

bool contains_substring(std::string_view list, std::string_view item) {
    return !item.empty() && Contains(list, item);
}

void cfg_init_relay_floor_data() {
    LockedTables()->floorNames.clear();
}

void cfg_init_elevator_data() {
    LockedTables()->lifts.clear();
}

int cfg_reload_elevator_info() {
    pugi::xml_document document;
    const pugi::xml_node root = LoadDeviceListFile(kDeviceInfoFile, document);
    if (!root)
        return -1;

    const LockedTables tables;
    tables->lifts.clear();
    tables->floorNames.clear();
    for (const pugi::xml_node element : root.children("Lift")) {
        const ElevatorInfo& lift = tables->lifts.emplace_back(ReadLift(element));
        for (const pugi::xml_node floor : element.children("Floor"))
            tables->floorNames.push_back({lift.mac, floor.attribute("ID").as_int(), floor.attribute("Name").value()});
    }
    return 0;
}

namespace {

std::optional<std::string> FloorNamesText() {
    const LockedTables tables;
    const std::unique_ptr<cJSON, FreeWith<cJSON_Delete>> array(cJSON_CreateArray());
    for (const FloorName& floor : tables->floorNames)
        cJSON_AddItemToArray(array.get(), ToJson(floor));
    const std::unique_ptr<char, FreeWith<cJSON_free>> text(cJSON_PrintUnformatted(array.get()));
    return text ? std::optional<std::string>(text.get()) : std::nullopt;
}

}  // namespace

int cfg_save_relay_floor_to_json() {
    const auto text = FloorNamesText();
    return text && WriteFile(kFloorNamesFile, *text) ? 0 : -1;
}

void cfg_rebuild_lift_data() {
    if (const auto text = cfg_rebuild_lift_tables(); !text || !WriteFile(kFloorNamesFile, *text))
        kt_log_err("the lifts' floor names cannot be written to %s", kFloorNamesFile);
}

std::optional<std::string> cfg_rebuild_lift_tables() {
    const LockedTables tables;
    cfg_init_relay_floor_data();
    cfg_init_elevator_data();
    cfg_reload_elevator_info();
    return FloorNamesText();
}
