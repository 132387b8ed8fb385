#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// The kind of a report that waits for the platform.
enum class OFFLINE_DATA_TYPE { Activity = 0, EventTrigger = 5, EmergencyAlarm = 6, DoorOperation = 7 };

/// A report's content, by name.
using ReportFields = std::map<std::string, std::string>;

class ILogEntry {
public:
    virtual ~ILogEntry() = default;
    virtual OFFLINE_DATA_TYPE GetType() const = 0;
    virtual ReportFields GetFields() const = 0;
};

class DefaultLogEntry final : public ILogEntry {
public:
    DefaultLogEntry(OFFLINE_DATA_TYPE type, ReportFields fields) : m_type(type), m_fields(std::move(fields)) {}

    OFFLINE_DATA_TYPE GetType() const override { return m_type; }
    ReportFields GetFields() const override { return m_fields; }

private:
    OFFLINE_DATA_TYPE m_type;
    ReportFields m_fields;
};

using LogEntries = std::vector<std::unique_ptr<ILogEntry>>;

/// The names under which the offline store knows its entries. None is used twice.
using LogIds = std::vector<std::string>;

/// A JSON object whose members are all texts.
std::string FieldsToJson(const ReportFields& fields);
ReportFields FieldsFromJson(const std::string& json);
