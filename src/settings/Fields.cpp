#include "settings/Fields.h"

#include <cstring>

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
            TextItem{field.section, field.key}.Set({field.text, strnlen(field.text, field.textSize - 1)});
    }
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

int SetAndSave(IntItem item, int value) {
    item.Set(value);
    return SaveSection(item.section);
}
