#pragma once

#include <pugixml.hpp>
#include <string_view>

/// Loads the device list at a device path into `document` and returns its root element. A missing or damaged file
/// gives the empty node, which has no children.
pugi::xml_node LoadDeviceListFile(std::string_view path, pugi::xml_document& document);
