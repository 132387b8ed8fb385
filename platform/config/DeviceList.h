#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/util/Linked.h"

// The management platform's list of resident groups and their devices. It comes as the address book or as the cloud's
// device information, both in one format (see docs/formats.md). Any thread may call these.

inline constexpr const char* kZolpAddressFile = "/config/Phone/Contact/ZolpAddr.xml";
inline constexpr const char* kDeviceInfoFile = "/config/Phone/Contact/DevInfo.xml";

namespace device_type {
inline constexpr int kIndoorMonitor = 2;
inline constexpr int kManagementUnit = 3;
inline constexpr int kSecondManagementUnit = 5;
inline constexpr int kKeyed = 100;  ///< Recognised by its key texts.
}  // namespace device_type

enum class GroupCallType { AllAtOnce = 0, AllAtOnceWithMonitors = 1, InSequence = 2 };

struct DEVICE_NODE_T {
    int type = 0;       ///< See `device_type`.
    int extension = 0;  ///< Handed on with the device's address.
    bool ringExtraNumber = false;
    bool phoneIsFallback = false;  ///< `phoneNumber` is dialled when nobody answers the group's call.
    std::string name;              ///< The device's location.
    std::string extraNumber;
    std::string nodeAddress;  ///< "area.building.unit.floor.room"
    std::string sipNumber;
    std::string secondNumber;
    std::string ipAddress;
    std::string roomNumber;
    std::string userId;
    std::array<std::string, 4> keyTexts;  ///< A number that contains one of them belongs to the device.
    std::string phoneNumber;
    std::string sequence;  ///< Its place in a sequential group call.
    std::string furtherSequence;
    DEVICE_NODE_T* next = nullptr;
};

struct DEVICE_GROUP_T {
    int namingFlag = 0;  ///< 1: a call names the remote party by the member's user id.
    GroupCallType callType = GroupCallType::AllAtOnce;
    std::string displayName;  ///< Of the group's calls.
    std::string number;
    std::string name;
    std::string displayText;  ///< Given for each of its devices.
    DEVICE_NODE_T* devices = nullptr;
    DEVICE_GROUP_T* next = nullptr;
};

void cfg_destory_zolp_addr_list(DEVICE_GROUP_T* groups);  ///< With their devices.
using DeviceGroupList = ListHandle<DEVICE_GROUP_T, cfg_destory_zolp_addr_list>;

// The caller owns these lists, which keep the file's order. Null when the file is missing, damaged or has no group.
DEVICE_GROUP_T* cfg_get_zolp_addr_list(std::string_view path = kZolpAddressFile);
DEVICE_GROUP_T* cfg_get_devinfo_list();

/// Takes the file at a device path as the new device information. Returns 0; or -1 when it cannot be read as a device
/// list or stored, and the old one stays. Given the configuration store's count of erasures, it stores nothing once
/// an erasure has come since.
int cfg_save_devinfo_file(std::string_view path, std::optional<uint64_t> erasures = std::nullopt);
/// The same for the address book, which may also be an empty file.
int cfg_save_zolp_addr_file(std::string_view path, std::optional<uint64_t> erasures = std::nullopt);
