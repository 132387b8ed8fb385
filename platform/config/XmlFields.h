#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

/// Parses the XML file at a device path, read as `ReadFile` reads it: a file that is missing or too large gives
/// `status_file_not_found` or `status_io_error`.
pugi::xml_parse_result LoadXmlFile(std::string_view path, pugi::xml_document& document);

/// True when the file is one well-formed document whose root element is closed: a file cut off anywhere, or one
/// that is no XML at all, is not. The reason is logged.
bool IsWholeXmlDocument(std::string_view path);

/// The root element of the XML file at a device path. When the file is not well-formed or has another root, the reason
/// is logged and the result is a null node.
pugi::xml_node LoadXmlRoot(std::string_view path, const char* rootName, pugi::xml_document& document);
/// The same for a document in memory, which the log calls `name`.
pugi::xml_node ParseXmlRoot(std::string_view text, std::string_view name, const char* rootName,
                            pugi::xml_document& document);

/// Reads an element's attributes into the fields of a record, strictly: nothing is cut or guessed. An attribute that
/// is absent leaves its field alone. A fault is logged without the value, which may be a PIN.
class XmlFields {
public:
    explicit XmlFields(pugi::xml_node element) : m_element(element) {}

    void Read(const char* name, int32_t& field);
    void Read(const char* name, int64_t& field);
    template <size_t N>
    void Read(const char* name, char (&field)[N]) {
        ReadText(name, field, N);
    }

    /// Notes a fault of the attribute unless the condition holds.
    void Require(const char* name, bool condition);
    bool AreValid() const { return m_valid; }

private:
    void ReadText(const char* name, char* field, size_t size);

    pugi::xml_node m_element;
    bool m_valid = true;
};
