#pragma once

#include <optional>
#include <string>
#include <string_view>

// A node address places a device on the site: up to five numbers, "area.building.unit.floor.room".

/// Whether `node` is `ancestor` or lies below it. An empty address is neither.
bool IsSelfOrFatherNode(std::string_view node, std::string_view ancestor);

/// The address of a room as seen from `ownNode`: the longer the number, the more of the lower parts it replaces.
std::string NodeOfRoom(std::string_view ownNode, std::string_view room);

struct DEVICE_ADDR_NODE_T {
    std::string areaCode;
    std::string buildingCode;
    std::string unitCode;
    std::string floorCode;
    std::string roomCode;
    std::string addrCode;  ///< All five as twelve digits.
};

DEVICE_ADDR_NODE_T ParseZolpAddr(std::string_view node);

/// The type and the extension are digits or "ALL".
struct DOORSETTING_DEVICENODE_STR {
    std::string type;
    std::string address;
    std::string extension;
};

/// Reads a user name of the form "[type_]address[-extension]".
std::optional<DOORSETTING_DEVICENODE_STR> GetDeviceNodeStr(std::string_view userName);
