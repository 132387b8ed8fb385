#pragma once

#include <cstdint>
#include <vector>

/// One entry of the event log.
struct EVENT_LOG_RECORD_T {
    int32_t nId;  ///< Chosen by the store.
    int32_t nType;
    int32_t nStatus;
    char szInfo[64];
    char szDate[16];
    char szTime[12];
    int32_t nReserved;
};
static_assert(sizeof(EVENT_LOG_RECORD_T) == 108);

enum class EventSource : int32_t { Door = 0, Input = 2, Device = 3 };

/// Where an event came from and whom it concerns. Only an entry that has this reaches the trigger rules.
struct EVENT_LOG_EXT_DATA_T {
    int32_t bValid;
    EventSource nSourceType;
    int32_t nSourceIndex;  ///< Door 1 to 8, input 1 to 12, or 1 for the device.
    int32_t bHasState;
    int32_t nState;         ///< 1 when an input stands at its trigger level.
    char szCredential[64];  ///< As presented. It is never stored.
    char szPerID[64];
    char szDoorLogTraceID[64];
};
static_assert(sizeof(EVENT_LOG_EXT_DATA_T) == 212);

/// Beyond this many entries the oldest are dropped.
inline constexpr int kMaxEventLogEntries = 10000;

// Any thread may call these.

/// Returns 0 or -1. Of `ext`, which may be null, the source and the trace id are kept.
int db_add_event_log_ex(const EVENT_LOG_RECORD_T& record, const EVENT_LOG_EXT_DATA_T* ext);

/// In the order recorded, which the dates need not follow: the clock may be set back, and the start-up record is
/// dated back to the start.
std::vector<EVENT_LOG_RECORD_T> db_get_event_log();
