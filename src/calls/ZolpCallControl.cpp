// The device list: loading it, naming callers, and the white lists.

#include "calls/ZolpCallControl.h"

#include <algorithm>

#include "common/items/Controller.h"
#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "common/items/PushButton.h"
#include "common/records/Call.h"
#include "doors/DoorLock.h"
#include "doors/LiftControl.h"
#include "platform/config/Lifts.h"
#include "platform/util/Log.h"
#include "settings/NetworkSetting.h"

namespace {

int ResultOf(bool success) {
    return success ? 0 : -1;
}

DEVICE_GROUP_T* LoadList(int serverMode) {
    if (serverMode == kServerCloud) {
        kt_log_info("[%s-%d] Cloud Mode! Reload DevInfo.....", __func__, __LINE__);
        return cfg_get_devinfo_list();
    }
    if (serverMode == kServerZolp) {
        kt_log_info("[%s-%d] Zolp Mode! Reload ZolpAddr.....", __func__, __LINE__);
        return cfg_get_zolp_addr_list();
    }
    kt_log_info("[%s-%d] Discovery Mode! Reload Discovery Addr.....", __func__, __LINE__);
    if (item::kDiscoveryMode.IsOn())
        return cfg_get_zolp_addr_list();
    kt_log_info("[%s-%d] Discovery Mode Disabled!", __func__, __LINE__);
    return cfg_get_devinfo_list();
}

bool IsOneOf(std::string_view number, std::initializer_list<std::string_view> candidates) {
    return !number.empty() && std::ranges::count(candidates, number) > 0;
}

bool IsCallerOf(const DEVICE_NODE_T& device, const std::string& number) {
    // A site has thousands of devices, so this line is kept out of the normal log.
    kt_log_debug("[%s-%d], cur_node->device_roomnum = %s, input num = %s, sip = %s, device_ip = %s", __func__, __LINE__,
                 device.roomNumber.c_str(), number.c_str(), device.sipNumber.c_str(), device.ipAddress.c_str());
    if (device.type != device_type::kKeyed)
        return IsOneOf(number, {device.ipAddress, device.sipNumber, device.userId});
    return device.sipNumber == number || std::ranges::any_of(device.keyTexts, [&](const std::string& key) {
               return !key.empty() && Contains(number, key);
           });
}

/// An entry is a number, or "[scheme:]user@host", which stands for its host and, after a scheme, for its user.
bool IsCalledBy(std::string_view entry, std::string_view number) {
    const size_t at = entry.find('@');
    if (at == entry.npos)
        return entry == number;
    const std::string_view host = entry.substr(at + 1);
    const size_t colon = entry.find(':');
    const std::string_view user = colon < at ? entry.substr(colon + 1, at - colon - 1) : "";
    return IsOneOf(number, {user, host.substr(0, host.find(' '))});
}

}  // namespace

int CZolpCallControl::UpdateZolpList() {
    kt_log_info("%s, Update ZOLP Addr List", __func__);
    const int serverMode = item::kServerConnectMode.Get();
    m_groups.reset(LoadList(serverMode));
    if (serverMode == kServerCloud)
        RebuildLiftData();
    // Saved at once, so that a location that another process saves later takes the place of this one; the same one
    // is not written back, which could undo a change that has not been announced yet.
    const auto location = serverMode == kServerZolp ? GetZolpDeviceLocation() : std::nullopt;
    if (location && *location != item::kDeviceLocation.Get()) {
        item::kDeviceLocation.Set(*location);
        SaveDoorSettingsInBackground();
    }
    kt_log_info("[%s-%d] Reload Done!", __func__, __LINE__);
    return ResultOf(m_groups != nullptr);
}

const DEVICE_GROUP_T* CZolpCallControl::FindGroup(std::string_view name) const {
    for (const DEVICE_GROUP_T& group : Linked(m_groups)) {
        if (name == kAllResidents || group.name == name)
            return &group;
    }
    return nullptr;
}

int CZolpCallControl::GetCloudServerType() {
    return item::kCloudServerEnable.IsOn() ? item::kCloudServerType.Get() : -1;
}

bool CZolpCallControl::GetDisplayCallRoom() {
    const int type = GetCloudServerType();
    return type != 0 && type != 1;
}

int CZolpCallControl::DiscoveryConfigChanged() {
    // Each change of the door settings comes here: only a new value is stored, and off the loop that moves the relays.
    const int jsonNotices = !item::kDiscoveryMode.IsOn() && item::kServerConnectMode.Get() == kServerNone;
    if (item::kJsonNotices.Get() != jsonNotices) {
        item::kJsonNotices.Set(jsonNotices);
        SaveDoorSettingsInBackground();
    }
    return 0;
}

std::string CZolpCallControl::GetDeviceNode() {
    return item::kZolpAddress.Get();
}

const DEVICE_NODE_T* CZolpCallControl::GetZolpAddrByNumber(std::string_view number) const {
    return FindDevice([&](const DEVICE_NODE_T& device) {
        return IsOneOf(number, {device.sipNumber, device.ipAddress});
    });
}

int CZolpCallControl::ReplaceCallDataForDialOut(CALL_DATA* call) const {
    if (!call)
        return -1;
    if (const DEVICE_NODE_T* device = GetZolpAddrByNumber(TextOf(call->remote_username)))
        CopyText(call->remote_displayname, device->name.empty() ? device->nodeAddress : device->name);
    return 0;
}

int CZolpCallControl::ReplaceCallDataForDialIn(CALL_DATA* call) const {
    if (call && TextOf(call->remote_displayname).empty())
        CopyText(call->remote_displayname, TextOf(call->remote_username));
    return ReplaceCallDataForDialOut(call);
}

std::optional<std::string> CZolpCallControl::GetDisplayName(std::string_view number) const {
    for (const DEVICE_GROUP_T& group : Linked(m_groups)) {
        for (const DEVICE_NODE_T& device : Linked(group.devices)) {
            if (IsOneOf(number, {device.sipNumber, device.ipAddress, device.secondNumber, device.userId}))
                return group.displayText;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CZolpCallControl::GetUIDByIPFromDevInfo(std::string_view ip) const {
    const DEVICE_NODE_T* device = FindDevice([&](const DEVICE_NODE_T& any) { return IsOneOf(ip, {any.ipAddress}); });
    return device ? std::optional(device->userId) : std::nullopt;
}

std::optional<std::string> CZolpCallControl::GetZolpDeviceLocation() const {
    const DEVICE_NODE_T* device = GetZolpAddrByNumber(CNetworkSetting::GetInstance()->GetLocalIp());
    return device ? std::optional(device->name) : std::nullopt;
}

int CZolpCallControl::IsInDevInfoList(std::string_view number) const {
    if (number.empty())
        return -1;
    const std::string caller(number);
    return ResultOf(std::ranges::count(Linked(m_groups), caller, &DEVICE_GROUP_T::number) > 0 ||
                    FindDevice([&](const DEVICE_NODE_T& device) { return IsCallerOf(device, caller); }));
}

int CZolpCallControl::IsIPInContactList(std::string_view ip) const {
    return ResultOf(GetUIDByIPFromDevInfo(ip).has_value());
}

int CZolpCallControl::IsSoftKeyValueAndRobinCall(std::string_view number) {
    const std::string keyNumbers = item::kPushButtonNumbers.Get();
    const std::string robinNumbers = item::kRobinNumbers.Get();
    const auto callsIt = [&](std::string_view entry) { return IsCalledBy(entry, number); };
    return ResultOf(std::ranges::any_of(Split(keyNumbers, ";"), callsIt) ||
                    std::ranges::count(Split(robinNumbers, ";"), number) > 0);
}
