#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

/// Parses the XML file at a device path, read as `ReadFile` reads it: a file that is missing or too large gives
/// `status_file_not_found` or `status_io_error`.
pugi::xml_parse_result LoadXmlFile(std::string_view path, pugi::xml_document& document);

/// True when the text is one well-formed document whose root element, named `rootName`, is closed: a text cut off
/// anywhere, one that is no XML at all, one of another root or one with a document type is not. The reason is logged,
/// and the log calls the text `name`. A null `rootName` takes a root of any name.
bool IsWholeXmlDocument(std::string_view text, std::string_view name, const char* rootName);
/// The same check, and then the number of elements named `record` in the document, at any depth; none when the text
/// is no whole document.
std::optional<int64_t> RecordsOfWholeXmlDocument(std::string_view text, std::string_view name, const char* rootName,
                                                 const char* record);

/// Whether a line holds the start tag, or the end tag, of an element of this name, with any XML white space in it.
bool HoldsStartTag(std::string_view line, std::string_view name);
bool HoldsEndTag(std::string_view line, std::string_view name);

/// The lines of a document for a scanner that looks for elements by their text, with what holds no element taken out
/// of them: comments, CDATA sections and processing instructions, also where they span lines. So a scanner finds no
/// marker there that the parser would not see as an element.
class XmlLines {
public:
    explicit XmlLines(std::string_view text);

    /// False at the end of the text.
    bool Next(std::string& line);

private:
    std::string_view m_rest;
    /// What ends the markup that an earlier line left open.
    std::string_view m_closing;
};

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
