#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

/// A door opening or a refusal, as it is stored.
struct DoorHistoryRow {
    int type = 0;
    int result = 0;  ///< 1 opened, 0 refused.
    int antiPassback = 0;
    int reader = 0;
    std::string name;
    std::string code;
    std::string date;
    std::string time;
    std::string perId;
    std::string relays;
    int failure = 0;
    int unlockKind = 0;
    int duration = 0;  ///< Seconds for which a keep-active card held the door.
};

/// Beyond this many rows the oldest are dropped.
inline constexpr int kMaxDoorHistoryRows = 50000;

// Any thread may call these. Each change is one transaction and returns 0 or -1.

int cfg_add_ic_history(std::span<const DoorHistoryRow> rows);
int cfg_clear_ic_history();
/// The id of the newest entry; 0 when there is none or it cannot be read.
int64_t cfg_last_ic_history_id();

/// Adds the rows of the XML file at a device path; docs/formats.md describes it.
int cfg_import_doorlog_xml(std::string_view path);

/// Oldest first.
std::vector<DoorHistoryRow> cfg_get_ic_history();
