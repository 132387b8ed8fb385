// The device list: which numbers reach a room, a resident group or a node address.

#include <algorithm>

#include "calls/NodeAddress.h"
#include "calls/ZolpCallControl.h"
#include "common/records/Dial.h"
#include "platform/util/Log.h"

namespace {

bool IsManagementUnit(const DEVICE_NODE_T& device) {
    return device.type == device_type::kManagementUnit || device.type == device_type::kSecondManagementUnit;
}

bool IsResidents(const DEVICE_NODE_T& device) {
    return device.type == device_type::kIndoorMonitor || device.type == device_type::kKeyed;
}

template <class Test>
std::vector<const DEVICE_NODE_T*> DevicesThat(const DEVICE_GROUP_T* groups, Test test) {
    std::vector<const DEVICE_NODE_T*> devices;
    for (const DEVICE_GROUP_T& group : Linked(groups)) {
        for (const DEVICE_NODE_T& device : Linked(group.devices)) {
            if (test(device))
                devices.push_back(&device);
        }
    }
    return devices;
}

bool CanLookUp(const DEVICE_GROUP_T* groups, std::string_view text, const char* operation) {
    if (!groups)
        kt_log_err("%s: failed: device_header is NULL, begin to init header", operation);
    else if (text.empty())
        kt_log_err("%s: failed: Dial num is empty", operation);
    return groups && !text.empty();
}

std::optional<ZOLP_ADDR> AddressOf(const DEVICE_NODE_T* device, const char* operation) {
    if (!device) {
        kt_log_debug("%s can't find matched device_addr", operation);
        return std::nullopt;
    }
    kt_log_info("%s find matched device_addr %s, ip addr %s  sip num %s", operation, device->nodeAddress.c_str(),
                device->ipAddress.c_str(), device->sipNumber.c_str());
    return ZOLP_ADDR{device->type,      device->extension, device->nodeAddress,
                     device->sipNumber, device->ipAddress, device->roomNumber};
}

void AddMember(const DEVICE_NODE_T& device, GroupCallType type, DIAL_DATA& request) {
    AppendWhole(request.szDialNum, device.ipAddress + ';');
    const bool ringsAll = type == GroupCallType::AllAtOnce;
    const bool ringsMonitor = type == GroupCallType::AllAtOnceWithMonitors && device.ringExtraNumber;
    if (ringsAll && device.ringExtraNumber)
        AppendWhole(request.szDialNum, (device.extraNumber.empty() ? device.sipNumber : device.extraNumber) + ';');
    if (ringsMonitor && device.type == device_type::kIndoorMonitor)
        AppendWhole(request.szDialNum, device.sipNumber + ';');
    if ((ringsAll || ringsMonitor) && device.phoneIsFallback)
        CopyText(request.szFallbackNum, device.phoneNumber);
}

}  // namespace

bool AppendWhole(char (&list)[256], std::string_view entry) {
    const std::string longer = std::string(TextOf(list)).append(entry);
    return longer.size() < sizeof list && CopyText(list, longer);
}

std::string CZolpCallControl::GetDeviceNodeByRoomNum(std::string_view room) {
    return NodeOfRoom(GetDeviceNode(), room);
}

int CZolpCallControl::GetDialDataFromRoomNum(std::string_view room, DIAL_DATA* request) const {
    if (!request)
        return -1;
    const std::string ownNode = GetDeviceNode();
    const std::string roomNode = GetDeviceNodeByRoomNum(room);
    const auto isCalled = [&](const DEVICE_NODE_T& device) {
        return (room.empty() || device.roomNumber == room || EqualsIgnoringCase(device.nodeAddress, roomNode)) &&
               (IsResidents(device) || IsManagementUnit(device)) && IsSelfOrFatherNode(device.nodeAddress, ownNode);
    };
    int result = -1;
    for (const DEVICE_NODE_T* device : DevicesThat(m_groups.get(), isCalled)) {
        if (!AppendWhole(request->szDialNum, (TextOf(request->szDialNum).empty() ? "" : ";") + DirectNumberOf(*device)))
            continue;
        CopyText(request->DisplayName, device->name.empty() ? room : device->name);
        kt_log_debug("pDialData->szDialNum = %s, DisplayName=%s", request->szDialNum, request->DisplayName);
        result = 0;
    }
    return result;
}

CZolpCallControl::CloudGroupResult CZolpCallControl::GetDialDataFromRoomNumForCloud(std::string_view groupName,
                                                                                    DIAL_DATA* request) const {
    if (!request)
        return kBadArguments;
    const DEVICE_GROUP_T* group = FindGroup(groupName);
    if (!group)
        return kNoSuchGroup;
    if (group->callType == GroupCallType::InSequence)
        return kGroupIsSequential;

    request->nCallLoop = static_cast<int>(group->callType);
    request->nNameLookup = group->namingFlag;
    CopyText(request->szFallbackNum, "");
    CopyText(request->szDialNum, "");
    AppendWhole(request->szDialNum, group->number + ';');
    for (const DEVICE_NODE_T& device : Linked(group->devices))
        AddMember(device, group->callType, *request);
    CopyText(request->DisplayName, group->displayName.empty() ? group->name : group->displayName);
    return kGroupFilled;
}

void CZolpCallControl::GetZolpSameDeviceNodeAddr(char (&list)[256]) const {
    const std::string entries(TextOf(list));
    if (!CanLookUp(m_groups.get(), entries, __func__))
        return;
    const std::string ownNode = GetDeviceNode();
    CopyText(list, "");
    for (const std::string_view entry : Split(entries, ";")) {
        const auto devices = DevicesThat(m_groups.get(), [&](const DEVICE_NODE_T& device) {
            return IsResidents(device) && IsSelfOrFatherNode(device.nodeAddress, entry) &&
                   IsSelfOrFatherNode(device.nodeAddress, ownNode);
        });
        if (devices.empty())
            AppendWhole(list, std::string(entry) + ';');
        for (const DEVICE_NODE_T* device : devices) {
            kt_log_info("%s find matched device_addr %s", __func__, device->ipAddress.c_str());
            AppendWhole(list, DirectNumberOf(*device) + ';');
        }
    }
}

bool CZolpCallControl::IsEmptyDialNum(std::string_view list) {
    return list.find_first_not_of("; ") == list.npos;
}

std::string CZolpCallControl::GetManagementNum() const {
    const std::string ownNode = GetDeviceNode();
    std::string numbers;
    for (const DEVICE_GROUP_T& group : Linked(m_groups)) {
        const Linked devices(group.devices);
        const auto unit = std::ranges::find_if(devices, [&](const DEVICE_NODE_T& device) {
            return IsManagementUnit(device) && IsSelfOrFatherNode(ownNode, device.nodeAddress);
        });
        if (unit != devices.end())
            numbers += (numbers.empty() ? "" : ";") + (unit->sipNumber.empty() ? unit->ipAddress : unit->sipNumber);
    }
    kt_log_debug("pszDialNum = %s", numbers.c_str());
    return numbers;
}

std::optional<ZOLP_ADDR> CZolpCallControl::GetZolpAddr(std::string_view nodeAddress) const {
    if (!CanLookUp(m_groups.get(), nodeAddress, __func__))
        return std::nullopt;
    const auto isThere = [&](const DEVICE_NODE_T& device) {
        return EqualsIgnoringCase(device.nodeAddress, nodeAddress);
    };
    return AddressOf(FindDevice(isThere), __func__);
}

std::optional<ZOLP_ADDR> CZolpCallControl::GetZolpAddrByAreaCode(std::string_view code, const DEVICE_NODE_T* devices) {
    if (!devices) {
        kt_log_err("%s: failed, device_header is NULL", __func__);
        return std::nullopt;
    }
    while (devices && !EqualsIgnoringCase(ParseZolpAddr(devices->nodeAddress).addrCode, code))
        devices = devices->next;
    return AddressOf(devices, __func__);
}
