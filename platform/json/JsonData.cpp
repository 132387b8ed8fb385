#include "platform/json/JsonData.h"

#include <cjson/cJSON.h>

#include "platform/util/Files.h"
#include "platform/util/Text.h"

std::optional<JsonData> JsonData::Parse(std::string_view text) {
    const char* end = nullptr;
    std::shared_ptr<const cJSON> root(cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, 0), cJSON_Delete);
    if (!cJSON_IsObject(root.get()))
        return std::nullopt;

    using namespace std::string_view_literals;
    const std::string_view rest(end, text.data() + text.size());
    if (rest.find_first_not_of(" \t\r\n\0"sv) != std::string_view::npos)
        return std::nullopt;
    return JsonData(std::move(root), std::make_shared<Reading>());
}

std::optional<JsonData> JsonData::ParseFile(std::string_view path) {
    const std::optional<std::string> text = ReadFile(path);
    return text ? Parse(*text) : std::nullopt;
}

const char* JsonData::GetString(const char* key) const {
    return cJSON_GetStringValue(Member(key));
}

std::string_view JsonData::GetText(const char* key) const {
    return OrEmpty(GetString(key));
}

int JsonData::GetInt(const char* key) const {
    const cJSON* member = Member(key);
    return cJSON_IsNumber(member) ? member->valueint : kAbsent;
}

std::vector<std::string_view> JsonData::GetArray(const char* key) const {
    std::vector<std::string_view> texts;
    for (const cJSON* element = FirstElement(key); element; element = element->next)
        if (cJSON_IsString(element))
            texts.emplace_back(element->valuestring);
    return texts;
}

std::vector<JsonData> JsonData::GetArrayObject(const char* key) const {
    const cJSON* member = Member(key);
    if (member && !cJSON_IsArray(member) && !cJSON_IsNull(member))
        m_reading->passedOver = true;
    std::vector<JsonData> objects;
    for (const cJSON* element = FirstElement(key); element; element = element->next) {
        if (cJSON_IsObject(element))
            objects.push_back(JsonData({m_object, element}, m_reading));
        else
            m_reading->passedOver = true;
    }
    return objects;
}

bool JsonData::PassedOverRecords() const {
    return m_reading->passedOver;
}

bool JsonData::IsArrayOrAbsent(const char* key) const {
    const cJSON* member = Member(key);
    return !member || cJSON_IsArray(member);
}

const cJSON* JsonData::Member(const char* key) const {
    return cJSON_GetObjectItemCaseSensitive(m_object.get(), key);
}

const cJSON* JsonData::FirstElement(const char* key) const {
    const cJSON* array = Member(key);
    return cJSON_IsArray(array) ? array->child : nullptr;
}
