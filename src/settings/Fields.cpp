#include "settings/Fields.h"

#include <cstring>
#include <map>

#include "platform/config/Items.h"
#include "platform/util/Log.h"

Fields::Fields(int32_t& value, IntItem item)
    : m_fields{{.section = item.section, .key = item.key, .number = &value, .numberItem = item}} {}

Fields::Fields(char* text, size_t size, TextItem item)
    : m_fields{
          {.section = item.section, .key = item.key, .text = text, .textSize = size, .textFallback = item.fallback}} {}

Fields::Fields(std::initializer_list<Fields> parts) {
    for (const Fields& part : parts)
        Add(part);
}

void Fields::Add(const Fields& more) {
    m_fields.insert(m_fields.end(), more.m_fields.begin(), more.m_fields.end());
}

std::string_view Fields::TextOf(const Field& field) {
    return {field.text, strnlen(field.text, field.textSize - 1)};
}

void Fields::Load() const {
    for (const Field& field : m_fields) {
        if (field.number)
            *field.number = field.numberItem->Get();
        else
            TextItem{field.section, field.key, field.textFallback.c_str()}.CopyTo(field.text, field.textSize);
    }
}

void Fields::Store() const {
    for (const Field& field : m_fields) {
        if (!field.writable)
            continue;
        if (field.number)
            field.numberItem->Set(*field.number);
        else
            TextItem{field.section, field.key}.Set(TextOf(field));
    }
}

bool Fields::Revert() const {
    std::map<int, std::map<int, std::string>> set;
    for (const Field& field : m_fields) {
        if (field.writable)
            set[field.section].insert_or_assign(field.key,
                                                field.number ? std::to_string(*field.number) : TextOf(field));
    }
    bool isRead = true;
    for (const auto& [section, ofSection] : set)
        isRead = cfg_revert(section, ofSection) == 0 && isRead;
    return isRead;
}

Fields ReadOnly(Fields fields) {
    for (Fields::Field& field : fields.m_fields)
        field.writable = false;
    return fields;
}

int RefuseNull(const char* operation) {
    kt_log_err("%s failed, the buffer is NULL.", operation);
    return -1;
}

int Refuse(const char* line) {
    kt_log_err("%s", line);
    return -1;
}

int GetText(char* buffer, size_t size, TextItem item, const char* operation) {
    if (!buffer)
        return RefuseNull(operation);
    item.CopyTo(buffer, size);
    return 0;
}

int StoreFields(const Fields& fields, int (*commit)(int section), const char* operation) {
    fields.Store();
    if (commit(fields.Section()) == 0)
        return 0;
    if (fields.Revert())
        kt_log_err("%s failed: the store refused the change, which is undone", operation);
    else
        kt_log_err("%s failed: the store refused the change and cannot be read to undo it in memory", operation);
    return -1;
}

int SetAndSave(IntItem item, int value, const char* operation) {
    int32_t stored = value;
    return StoreFields(Fields(stored, item), SaveSection, operation);
}
