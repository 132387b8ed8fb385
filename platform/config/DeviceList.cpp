#include "platform/config/DeviceList.h"

#include <algorithm>

#include "platform/config/DeviceListFile.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

pugi::xml_node ParseDeviceList(std::string_view path, std::string_view text, pugi::xml_document& document) {
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    const pugi::xml_node root = parsed ? document.child("DeviceList") : pugi::xml_node();
    if (!root) {
        kt_log_err("[%s-%s-%d] %s is no device list: %s", KT_HERE, std::string(path).c_str(),
                   parsed ? "no DeviceList element" : parsed.description());
    }
    return root;
}

DEVICE_NODE_T ReadDevice(pugi::xml_node element) {
    const auto text = [&](const char* name) { return element.attribute(name).value(); };
    return {.type = ToInt(text("Type")),
            .extension = ToInt(text("Extension")),
            .ringExtraNumber = ToInt(text("RingExtraNumber")) == 1,
            .phoneIsFallback = ToInt(text("PhoneIsFallback")) == 1,
            .name = text("Name"),
            .extraNumber = text("ExtraNumber"),
            .nodeAddress = text("Node"),
            .sipNumber = text("SIP"),
            .secondNumber = text("SecondNumber"),
            .ipAddress = text("IP"),
            .roomNumber = text("Room"),
            .userId = text("UserID"),
            .keyTexts = {text("Key1"), text("Key2"), text("Key3"), text("Key4")},
            .phoneNumber = text("Phone"),
            .sequence = text("Sequence"),
            .furtherSequence = text("FurtherSequence")};
}

DEVICE_GROUP_T ReadGroup(pugi::xml_node element) {
    const auto text = [&](const char* name) { return element.attribute(name).value(); };
    DEVICE_GROUP_T group{.namingFlag = ToInt(text("NameByUserID")),
                         .callType = static_cast<GroupCallType>(ToInt(text("CallType"))),
                         .displayName = text("DisplayName"),
                         .number = text("Number"),
                         .name = text("Name"),
                         .displayText = text("DisplayText")};
    ChainBuilder devices(group.devices);
    for (const pugi::xml_node device : element.children("Device"))
        devices.Add(ReadDevice(device));
    return group;
}

/// The element that each record of a device list stands in: one anywhere else is not read.
struct Place {
    std::string_view record;
    std::string_view parent;
};
constexpr Place kPlaces[] = {{"Group", "DeviceList"}, {"Device", "Group"}, {"Lift", "DeviceList"}, {"Floor", "Lift"}};

const Place* PlaceOf(pugi::xml_node element) {
    const auto* place = std::ranges::find(kPlaces, std::string_view(element.name()), &Place::record);
    return place == std::end(kPlaces) ? nullptr : place;
}

bool StandsInPlace(pugi::xml_node element, pugi::xml_node root) {
    const pugi::xml_node parent = element.parent();
    if (parent == root)
        return PlaceOf(element)->parent == root.name();
    return PlaceOf(parent) && PlaceOf(element)->parent == parent.name() && StandsInPlace(parent, root);
}

bool IsDeviceList(std::string_view path, const std::string& text) {
    pugi::xml_document document;
    const pugi::xml_node root = ParseDeviceList(path, text, document);
    if (!root)
        return false;
    const pugi::xpath_node_set elements = root.select_nodes(".//*");
    const auto stray = std::ranges::find_if(elements, [&](const pugi::xpath_node& found) {
        return PlaceOf(found.node()) && !StandsInPlace(found.node(), root);
    });
    if (stray == elements.end())
        return true;
    kt_log_err("[%s-%s-%d] %s has a <%s> in a <%s>, where it is not read: it is not taken", KT_HERE,
               std::string(path).c_str(), stray->node().name(), stray->node().parent().name());
    return false;
}

}  // namespace

pugi::xml_node LoadDeviceListFile(std::string_view path, pugi::xml_document& document) {
    const std::optional<std::string> text = ReadFile(path);
    return text ? ParseDeviceList(path, *text, document) : pugi::xml_node();
}

void cfg_destory_zolp_addr_list(DEVICE_GROUP_T* groups) {
    for (const DEVICE_GROUP_T& group : Linked(groups))
        DeleteChain(group.devices);
    DeleteChain(groups);
}

DEVICE_GROUP_T* cfg_get_zolp_addr_list(std::string_view path) {
    pugi::xml_document document;
    DEVICE_GROUP_T* head = nullptr;
    ChainBuilder groups(head);
    for (const pugi::xml_node group : LoadDeviceListFile(path, document).children("Group"))
        groups.Add(ReadGroup(group));
    return head;
}

DEVICE_GROUP_T* cfg_get_devinfo_list() {
    return cfg_get_zolp_addr_list(kDeviceInfoFile);
}

namespace {

/// Only the write waits for the store's writer, so that a factory reset, which erases the store, comes before it or
/// after.
bool WriteUnlessErased(const char* target, const std::string& text, mode_t mode, std::optional<uint64_t> erasures) {
    if (!erasures)
        return WriteFile(target, text, mode);
    bool written = false;
    ConfigStore().UnlessErasedSince(*erasures, [&] { written = WriteFile(target, text, mode); });
    return written;
}

}  // namespace

int cfg_save_devinfo_file(std::string_view path, std::optional<uint64_t> erasures) {
    const std::optional<std::string> text = ReadFile(path);
    return text && IsDeviceList(path, *text) && WriteUnlessErased(kDeviceInfoFile, *text, kOwnerOnly, erasures) ? 0
                                                                                                                : -1;
}

int cfg_save_zolp_addr_file(std::string_view path, std::optional<uint64_t> erasures) {
    const std::optional<std::string> text = ReadFile(path);
    return text && (text->empty() || IsDeviceList(path, *text)) &&
                   WriteUnlessErased(kZolpAddressFile, *text, kWorldReadable, erasures)
               ? 0
               : -1;
}
