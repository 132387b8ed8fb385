#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct cJSON;

/// A JSON object, read by the names of its members. A member of another type than the one asked for counts as absent.
/// Copies and the objects taken from it share the document, and its texts live as long as any of them. A list of
/// objects that is there in another form is remembered by the document, so that a reader can refuse a file whose
/// records it could not all read.
class JsonData {
public:
    static constexpr int kAbsent = -1;

    /// Nothing unless the whole text is one JSON object.
    static std::optional<JsonData> Parse(std::string_view text);
    /// The same for the file at a device path.
    static std::optional<JsonData> ParseFile(std::string_view path);

    const char* GetString(const char* key) const;     ///< Null when absent.
    std::string_view GetText(const char* key) const;  ///< Empty when absent.
    int GetInt(const char* key) const;                ///< `kAbsent` when absent.

    /// The texts in an array.
    std::vector<std::string_view> GetArray(const char* key) const;
    /// The objects in an array. A member that is neither an array nor null, or an element that is no object, is passed
    /// over, and the document remembers it.
    std::vector<JsonData> GetArrayObject(const char* key) const;
    /// True once `GetArrayObject`, on this object or any other of its document, has passed a list or an element over.
    bool PassedOverRecords() const;
    /// True when the member is absent or an array, so that a list of another type is not taken for an empty one.
    bool IsArrayOrAbsent(const char* key) const;

private:
    /// What the objects of one document share besides its nodes.
    struct Reading {
        std::atomic<bool> passedOver{false};
    };

    JsonData(std::shared_ptr<const cJSON> object, std::shared_ptr<Reading> reading)
        : m_object(std::move(object)), m_reading(std::move(reading)) {}

    const cJSON* Member(const char* key) const;
    const cJSON* FirstElement(const char* key) const;

    std::shared_ptr<const cJSON> m_object;
    std::shared_ptr<Reading> m_reading;
};
