#include "platform/config/XmlFields.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

pugi::xml_node RootOf(const pugi::xml_parse_result& parsed, std::string_view name, const char* rootName,
                      const pugi::xml_document& document) {
    const pugi::xml_node root = parsed ? document.child(rootName) : pugi::xml_node();
    if (!root) {
        kt_log_err("[%s-%s-%d] %s is no <%s> document: %s at byte %td", KT_HERE, std::string(name).c_str(), rootName,
                   parsed ? "Another root element" : parsed.description(), parsed.offset);
    }
    return root;
}

int ElementsIn(const pugi::xml_node node) {
    const auto elements = node.children();
    return static_cast<int>(
        std::ranges::count_if(elements, [](pugi::xml_node child) { return child.type() == pugi::node_element; }));
}

}  // namespace

pugi::xml_parse_result LoadXmlFile(std::string_view path, pugi::xml_document& document) {
    if (!FileExists(path)) {
        pugi::xml_parse_result missing;
        missing.status = pugi::status_file_not_found;
        return missing;
    }
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        pugi::xml_parse_result unread;
        unread.status = pugi::status_io_error;
        return unread;
    }
    return document.load_buffer(text->data(), text->size());
}

bool IsWholeXmlDocument(std::string_view path) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = LoadXmlFile(path, document);
    if (parsed && ElementsIn(document) == 1)
        return true;
    kt_log_err("[%s-%s-%d] %s is no whole XML document: %s at byte %td", KT_HERE, std::string(path).c_str(),
               parsed ? "not one root element" : parsed.description(), parsed ? 0 : parsed.offset);
    return false;
}

pugi::xml_node LoadXmlRoot(std::string_view path, const char* rootName, pugi::xml_document& document) {
    return RootOf(LoadXmlFile(path, document), path, rootName, document);
}

pugi::xml_node ParseXmlRoot(std::string_view text, std::string_view name, const char* rootName,
                            pugi::xml_document& document) {
    return RootOf(document.load_buffer(text.data(), text.size()), name, rootName, document);
}

void XmlFields::Read(const char* name, int32_t& field) {
    int64_t value = field;
    Read(name, value);
    Require(name, std::in_range<int32_t>(value));
    field = static_cast<int32_t>(value);
}

void XmlFields::Read(const char* name, int64_t& field) {
    const std::string_view text = m_element.attribute(name).value();
    if (text.empty())
        return;
    const std::optional<int64_t> value = ParseInteger(text);
    Require(name, value.has_value());
    field = value.value_or(field);
}

void XmlFields::ReadText(const char* name, char* field, size_t size) {
    if (const pugi::xml_attribute attribute = m_element.attribute(name))
        Require(name, CopyText(field, size, attribute.value()));
}

void XmlFields::Require(const char* name, bool condition) {
    if (condition)
        return;
    m_valid = false;
    kt_log_err("[%s-%s-%d] the <%s> at byte %td has no valid \"%s\"", KT_HERE, m_element.name(),
               m_element.offset_debug(), name);
}
