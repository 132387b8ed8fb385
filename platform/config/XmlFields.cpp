/*
 * Loads XML through pugixml, checks it, scans it as plain lines and reads attributes into typed
 * fields. The root loaders return a node that lives inside the caller's document, so that document
 * must outlive the node and any `XmlFields` built on it. The whole-document checks parse into a
 * document of their own, through `ParseWhole`, and keep only the verdict or a count. The line
 * scanner uses no parser, and the tag tests look at one line at a time. `XmlFields` gathers faults
 * in one flag, so a caller can read its fields first and ask `AreValid` once at the end.
 */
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
    // The parse result is tested first because pugixml can leave a partial tree after an error,
    // and a root found in it would pass for a good one.
    const pugi::xml_node root = parsed ? document.child(rootName) : pugi::xml_node();
    if (!root) {
        // The name is copied because a `string_view` need not end in a null character, which `%s`
        // requires.
        kt_log_err("[%s-%s-%d] %s is no <%s> document: %s at byte %td", KT_HERE, std::string(name).c_str(), rootName,
                   parsed ? "Another root element" : parsed.description(), parsed.offset);
    }
    return root;
}

/// A document type is parsed, so that one can be refused: it may declare text that a line scanner would take for
/// elements.
constexpr unsigned kWholeDocumentParse = pugi::parse_default | pugi::parse_doctype;

bool IsDocumentType(pugi::xml_node node) {
    return node.type() == pugi::node_doctype;
}

/// Markup that holds no element: a comment, a CDATA section or a processing instruction.
struct Skipped {
    std::string_view opening;
    std::string_view closing;
};
constexpr Skipped kSkipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};

/// The markup that holds no element at the start of the text, if any.
const Skipped* SkippedAt(std::string_view text) {
    // No opening is the start of another, so at most one entry matches and the order of the table
    // does not matter.
    const auto* skipped =
        std::ranges::find_if(kSkipped, [&](const Skipped& markup) { return text.starts_with(markup.opening); });
    return skipped == std::end(kSkipped) ? nullptr : skipped;
}

// Counts elements alone, so a document type kept by `kWholeDocumentParse` beside the root does not
// add to the number.
int ElementsIn(const pugi::xml_node node) {
    const auto elements = node.children();
    return static_cast<int>(
        std::ranges::count_if(elements, [](pugi::xml_node child) { return child.type() == pugi::node_element; }));
}

/// Why the parsed text is no whole document of the root; none when it is one.
const char* FaultOf(const pugi::xml_parse_result& parsed, const pugi::xml_document& document, const char* rootName) {
    if (!parsed)
        return parsed.description();
    // Two roots in a row, as in `<a/><b/>`, give 2 here and are refused.
    if (ElementsIn(document) != 1)
        return "not one root element";
    if (document.find_child(IsDocumentType))
        return "a document type declaration";
    // `document_element` gives the first element at the top, which is the only one because the
    // count above was 1.
    if (rootName && std::string_view(document.document_element().name()) != rootName)
        return "another root element";
    return nullptr;
}

bool ParseWhole(std::string_view text, std::string_view name, const char* rootName, pugi::xml_document& document) {
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), kWholeDocumentParse);
    const char* fault = FaultOf(parsed, document, rootName);
    if (!fault)
        return true;
    // Only the parser has a position to report; the other faults belong to the document as a whole
    // and are logged with 0.
    kt_log_err("[%s-%s-%d] %s is no whole <%s> document: %s at byte %td", KT_HERE, std::string(name).c_str(),
               rootName ? rootName : "XML", fault, parsed ? 0 : parsed.offset);
    return false;
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

pugi::xml_parse_result LoadXmlFile(std::string_view path, pugi::xml_document& document) {
    if (!FileExists(path)) {
        // The two results built by hand give callers one status to test, whether the file or its
        // content failed. The document is left untouched in both cases.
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
    // `load_buffer` copies the text, so the nodes stay valid after the local string is gone.
    return document.load_buffer(text->data(), text->size());
}

bool IsWholeXmlDocument(std::string_view text, std::string_view name, const char* rootName) {
    pugi::xml_document document;
    return ParseWhole(text, name, rootName, document);
}

std::optional<int64_t> RecordsOfWholeXmlDocument(std::string_view text, std::string_view name, const char* rootName,
                                                 const char* record) {
    pugi::xml_document document;
    if (!ParseWhole(text, name, rootName, document))
        return std::nullopt;
    int64_t records = 0;
    // The name goes into an XPath expression as it is, so it must be a plain element name. The
    // root itself is not counted: for `<a><a/><a/></a>` and the record `a`, three nodes are found
    // and the result is 2.
    for (const pugi::xpath_node& found : document.select_nodes(Format("//%s", record).c_str()))
        records += found.node() != document.document_element();
    return records;
}

bool HoldsStartTag(std::string_view line, std::string_view name) {
    const std::string start = std::string("<").append(name);
    // The character after the name decides. For `Item`, the text `<Items>` is passed over and the
    // search goes on one character later, while `<Item>`, `<Item/>` and `<Item id="1">` match. A
    // name at the very end of the line matches too, since its attributes may follow on the next
    // one.
    for (size_t at = line.find(start); at != std::string_view::npos; at = line.find(start, at + 1)) {
        const std::string_view after = line.substr(at + start.size());
        if (after.empty() || IsXmlSpace(after.front()) || after.front() == '/' || after.front() == '>')
            return true;
    }
    return false;
}

bool HoldsEndTag(std::string_view line, std::string_view name) {
    const std::string end = std::string("</").append(name);
    for (size_t at = line.find(end); at != std::string_view::npos; at = line.find(end, at + 1)) {
        std::string_view after = line.substr(at + end.size());
        // XML allows white space between the name and `>`, so `</Item >` matches `Item`;
        // `</Items>` does not.
        while (!after.empty() && IsXmlSpace(after.front()))
            after.remove_prefix(1);
        if (after.starts_with('>'))
            return true;
    }
    return false;
}

// Only a view is kept, so the text must outlive the scanner.
XmlLines::XmlLines(std::string_view text) : m_rest(text) {}

bool XmlLines::Next(std::string& line) {
    if (m_rest.empty())
        return false;
    // Without a line feed `find` gives `npos`, which becomes the length of the rest, so a last
    // line needs no line feed. For `ab` the end is 2, and the step below removes 2 characters, not
    // 3.
    const size_t end = std::min(m_rest.find('\n'), m_rest.size());
    std::string_view raw = m_rest.substr(0, end);
    m_rest.remove_prefix(std::min(end + 1, m_rest.size()));
    // A line that lies wholly inside a comment comes out empty but is still delivered, so the
    // caller's count of lines matches the text.
    line.clear();
    while (!raw.empty()) {
        if (!m_closing.empty()) {
            const size_t closed = raw.find(m_closing);
            // When the closing mark is not on this line, the rest of the line is dropped and
            // `m_closing` stays set for the next call.
            raw.remove_prefix(closed == std::string_view::npos ? raw.size() : closed + m_closing.size());
            if (closed != std::string_view::npos)
                m_closing = {};
        } else if (const Skipped* skipped = SkippedAt(raw)) {
            raw.remove_prefix(skipped->opening.size());
            m_closing = skipped->closing;
        } else {
            // The search starts at 1 because `raw` may begin with the `<` of an ordinary tag; from
            // 0 it would find that one and the loop would never advance. So `<a><!--x--><b>`
            // becomes `<a><b>`.
            const size_t markup = std::min(raw.find('<', 1), raw.size());
            line.append(raw.substr(0, markup));
            raw.remove_prefix(markup);
        }
    }
    return true;
}

pugi::xml_node LoadXmlRoot(std::string_view path, const char* rootName, pugi::xml_document& document) {
    return RootOf(LoadXmlFile(path, document), path, rootName, document);
}

pugi::xml_node ParseXmlRoot(std::string_view text, std::string_view name, const char* rootName,
                            pugi::xml_document& document) {
    return RootOf(document.load_buffer(text.data(), text.size()), name, rootName, document);
}

void XmlFields::Read(const char* name, int32_t& field) {
    // Starting from the present value keeps the field as it is when the attribute is absent.
    int64_t value = field;
    Read(name, value);
    // A number such as 3000000000 parses but does not fit, which clears the valid flag; the fields
    // count only while `AreValid` holds.
    Require(name, std::in_range<int32_t>(value));
    field = static_cast<int32_t>(value);
}

void XmlFields::Read(const char* name, int64_t& field) {
    const std::string_view text = m_element.attribute(name).value();
    // pugixml gives an empty value for an absent attribute, so absent and empty are treated alike
    // here.
    if (text.empty())
        return;
    const std::optional<int64_t> value = ParseInteger(text);
    Require(name, value.has_value());
    field = value.value_or(field);
}

void XmlFields::ReadText(const char* name, char* field, size_t size) {
    // The attribute itself is tested, not its value, so one that is present but empty is copied,
    // unlike in the number readers.
    if (const pugi::xml_attribute attribute = m_element.attribute(name))
        Require(name, CopyText(field, size, attribute.value()));
}

void XmlFields::Require(const char* name, bool condition) {
    if (condition)
        return;
    // Nothing sets the flag back to true, so one fault marks the whole record, whatever is read
    // after it.
    m_valid = false;
    kt_log_err("[%s-%s-%d] the <%s> at byte %td has no valid \"%s\"", KT_HERE, m_element.name(),
               m_element.offset_debug(), name);
}
