#include "calls/NodeAddress.h"

#include <algorithm>
#include <array>

#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr size_t kParts = 5;
/// How many digits of a room number each part can take, from the area down.
constexpr std::array<size_t, kParts> kPartDigits = {3, 3, 2, 2, 2};
constexpr std::string_view kAll = "ALL";

using Node = std::array<int, kParts>;

bool BeginsWithDigit(std::string_view text) {
    return IsDigits(text.substr(0, 1));
}

/// Reading stops at the first part that is not a number, and leaves the rest 0.
Node ReadNode(std::string_view text) {
    Node node{};
    const auto parts = SplitKeepingEmpty(text, '.');
    for (size_t i = 0; i < std::min(parts.size(), kParts) && BeginsWithDigit(parts[i]); ++i)
        node[i] = ToInt(parts[i]);
    return node;
}

/// The number is counted off from its end, and the highest part that it reaches takes what is left.
void ReplaceLowerParts(Node& node, std::string_view room) {
    size_t part = kParts;
    size_t digits = 0;
    while (digits < room.size()) {
        if (part == 0)
            return;
        digits += kPartDigits[--part];
    }
    for (size_t missing = digits - room.size(); part < kParts && BeginsWithDigit(room); ++part, missing = 0) {
        const std::string_view field = room.substr(0, kPartDigits[part] - missing);
        node[part] = ToInt(field);
        if (!IsDigits(field))
            return;
        room.remove_prefix(field.size());
    }
}

bool IsValidField(const std::string& field, bool isValid, const char* name) {
    if (!isValid)
        kt_log_err("%s: pDeviceNodeStr->%s(%s) Invalid", "GetDeviceNodeStr", name, field.c_str());
    return isValid;
}

bool IsValidCode(const std::string& code, const char* name) {
    return IsValidField(code, IsDigits(code) || code == kAll, name);
}

}  // namespace

bool IsSelfOrFatherNode(std::string_view node, std::string_view ancestor) {
    return !ancestor.empty() && EqualsIgnoringCase(node.substr(0, ancestor.size()), ancestor) &&
           (node.size() == ancestor.size() || node[ancestor.size()] == '.');
}

std::string NodeOfRoom(std::string_view ownNode, std::string_view room) {
    Node node = ReadNode(ownNode);
    ReplaceLowerParts(node, room);
    return Format("%d.%d.%d.%d.%d", node[0], node[1], node[2], node[3], node[4]);
}

DEVICE_ADDR_NODE_T ParseZolpAddr(std::string_view node) {
    constexpr const char* kNames[kParts] = {"area", "building", "unit", "floor", "room"};
    DEVICE_ADDR_NODE_T result;
    std::string* const codes[kParts] = {&result.areaCode, &result.buildingCode, &result.unitCode, &result.floorCode,
                                        &result.roomCode};
    const auto parts = Split(node, ".");
    for (size_t i = 0; i < kParts; ++i) {
        if (i < parts.size()) {
            *codes[i] = parts[i];
            kt_log_info("%s get %s code: %s ", __func__, kNames[i], codes[i]->c_str());
        }
        result.addrCode += Format("%0*d", static_cast<int>(kPartDigits[i]), ToInt(*codes[i]));
    }
    kt_log_info("%s, addr_node->addrCode %s", __func__, result.addrCode.c_str());
    return result;
}

std::optional<DOORSETTING_DEVICENODE_STR> GetDeviceNodeStr(std::string_view userName) {
    DOORSETTING_DEVICENODE_STR node{.type = std::string(kAll), .extension = std::string(kAll)};
    std::string_view rest = userName;
    if (const size_t underscore = rest.find('_'); underscore != rest.npos) {
        node.type = rest.substr(0, underscore);
        rest.remove_prefix(underscore + 1);
    }
    const size_t dash = rest.find('-');
    if (rest.empty() || dash == rest.size() - 1) {
        kt_log_err("%s %d: UserName(%s) Invalid", __func__, __LINE__, std::string(userName).c_str());
        return std::nullopt;
    }
    node.address = rest.substr(0, dash);
    if (dash != rest.npos)
        node.extension = rest.substr(dash + 1);

    if (IsValidCode(node.type, "type") && IsValidCode(node.extension, "extension") &&
        IsValidField(node.address, !node.address.empty(), "address"))
        return node;
    return std::nullopt;
}
