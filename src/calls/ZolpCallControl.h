#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/config/DeviceList.h"
#include "platform/util/Singleton.h"

struct CALL_DATA;
struct DIAL_DATA;

/// How the device at a node address is reached.
struct ZOLP_ADDR {
    int type = 0;
    int extension = 0;
    std::string nodeAddress;
    std::string sipNumber;
    std::string ipAddress;
    std::string roomNumber;
};

/// The group name that stands for the first group of the list.
inline constexpr std::string_view kAllResidents = "All Residents";

/// Keeps the management platform's device list and answers every question about it: whom to dial for a room or a
/// group, what a caller is called, and who is known. It belongs to the loop thread. Pointers into the list last until
/// the next reload. An empty number matches nothing, and a list of numbers only ever gets whole ones.
class CZolpCallControl : public Singleton<CZolpCallControl> {
public:
    enum CloudGroupResult { kBadArguments = -1, kNoSuchGroup = 0, kGroupFilled = 1, kGroupIsSequential = 2 };

    CZolpCallControl() { UpdateZolpList(); }

    // The list and the settings: ZolpCallControl.cpp.

    /// Returns 0 when there is a list afterwards, else -1.
    int UpdateZolpList();
    const DEVICE_GROUP_T* GetZOLPDevInfoList() const { return m_groups.get(); }
    const DEVICE_GROUP_T* FindGroup(std::string_view name) const;
    /// The first device that passes the test, or null.
    template <class Test>
    const DEVICE_NODE_T* FindDevice(Test test) const;

    /// -1 while the cloud server is off.
    static int GetCloudServerType();
    static bool GetDisplayCallRoom();
    static int DiscoveryConfigChanged();
    /// This device's node address, as it is set.
    static std::string GetDeviceNode();

    // Names: ZolpCallControl.cpp.

    /// The device with this SIP number or IP address, or null.
    const DEVICE_NODE_T* GetZolpAddrByNumber(std::string_view number) const;
    /// Both name the call after its device. They return 0, or -1 for null.
    int ReplaceCallDataForDialIn(CALL_DATA* call) const;
    int ReplaceCallDataForDialOut(CALL_DATA* call) const;
    /// The display text of the group to which the number or user id belongs.
    std::optional<std::string> GetDisplayName(std::string_view number) const;
    std::optional<std::string> GetUIDByIPFromDevInfo(std::string_view ip) const;
    std::optional<std::string> GetZolpDeviceLocation() const;

    // White lists: ZolpCallControl.cpp. These return 0 for a caller who is listed, else -1.

    int IsInDevInfoList(std::string_view number) const;
    int IsIPInContactList(std::string_view ip) const;
    /// Whether the push button calls this number.
    static int IsSoftKeyValueAndRobinCall(std::string_view number);

    // What to dial: ZolpDialling.cpp.

    static std::string GetDeviceNodeByRoomNum(std::string_view room);
    /// Adds the room's devices to the request; for an empty room, all that are at or below this device's node.
    /// Returns 0 when it added one, else -1.
    int GetDialDataFromRoomNum(std::string_view room, DIAL_DATA* request) const;
    /// A sequential group leaves the request as it is, and is for `SequenceCallControl` to call.
    CloudGroupResult GetDialDataFromRoomNumForCloud(std::string_view groupName, DIAL_DATA* request) const;
    /// Replaces each node address in a key's numbers, which stand between ";", by the numbers of its devices.
    void GetZolpSameDeviceNodeAddr(char (&list)[256]) const;
    /// Whether the list holds nothing but ";" and blanks.
    static bool IsEmptyDialNum(std::string_view list);
    /// The management units above this device, between ";". Empty when there is none.
    std::string GetManagementNum() const;
    std::optional<ZOLP_ADDR> GetZolpAddr(std::string_view nodeAddress) const;
    /// Searches one chain of devices for an address in its twelve-digit form.
    static std::optional<ZOLP_ADDR> GetZolpAddrByAreaCode(std::string_view code, const DEVICE_NODE_T* devices);

    // The fall-back from a device's SIP number to its IP address: ZolpFallBack.cpp.

    /// Has the address dialled instead if the call fails, or gets no ringback in five seconds.
    void SetRoundCall(int callId, std::string_view ip);
    void ResetRoundCall();
    /// For the door hub's timer.
    void OnTimer(uint32_t id);
    void CheckRoundCall();
    /// Any failure ends the watch. Returns 0 when the address was dialled, else -1.
    int OnCallFailed(int callId);

private:
    struct FallBack {
        int callId = 0;
        int checksLeft = 0;
        std::string ipAddress;
    };

    void DialFallBack();

    DeviceGroupList m_groups;
    FallBack m_fallBack;
};

template <class Test>
const DEVICE_NODE_T* CZolpCallControl::FindDevice(Test test) const {
    for (const DEVICE_GROUP_T& group : Linked(m_groups)) {
        for (const DEVICE_NODE_T& device : Linked(group.devices)) {
            if (test(device))
                return &device;
        }
    }
    return nullptr;
}

/// The device's IP address or, when it has none, its SIP number.
inline const std::string& DirectNumberOf(const DEVICE_NODE_T& device) {
    return device.ipAddress.empty() ? device.sipNumber : device.ipAddress;
}

/// Adds a number with its separator to a list, unless only a part would fit: that would be somebody else's number.
bool AppendWhole(char (&list)[256], std::string_view entry);
