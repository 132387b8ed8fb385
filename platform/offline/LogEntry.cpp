#include "platform/offline/LogEntry.h"

#include <cjson/cJSON.h>

namespace {
using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;
}

std::string FieldsToJson(const ReportFields& fields) {
    const Json object(cJSON_CreateObject(), cJSON_Delete);
    for (const auto& [name, value] : fields)
        cJSON_AddStringToObject(object.get(), name.c_str(), value.c_str());
    const std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_PrintUnformatted(object.get()), cJSON_free);
    return text ? text.get() : "{}";
}

ReportFields FieldsFromJson(const std::string& json) {
    const Json object(cJSON_Parse(json.c_str()), cJSON_Delete);
    ReportFields fields;
    for (const cJSON* member = object ? object->child : nullptr; member; member = member->next) {
        if (member->string && cJSON_IsString(member))
            fields[member->string] = member->valuestring;
    }
    return fields;
}
