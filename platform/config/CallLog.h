#pragma once

#include <cstdint>
#include <vector>

// The log of finished calls. Any thread may call these; each returns 0 or -1.

/// When the log is full, the oldest call makes room.
inline constexpr int kMaxCallLogEntries = 2000;

enum HistoryType : int32_t {
    kHistoryAll = 0,  ///< For `cfg_del_all_history` only.
    kHistoryDialled = 1,
    kHistoryReceived = 2,
    kHistoryMissed = 3,
    kHistoryForwarded = 4,
    kHistoryRecall = 6,  ///< A call that comes back after a transfer or from being parked.
};

struct HISTORY_DATA {
    int32_t nID;  ///< Given by the store, from 1 upwards.
    int32_t nCallID;
    int32_t nType;  ///< A `HistoryType`.
    int32_t nReserved;
    char szDate[16];
    char szTime[24];
    char szLocalUser[64];
    char szLocalServer[64];
    int32_t nLocalPort;
    char szRemoteNumber[64];
    char szRemoteServer[64];
    char szRemoteName[64];
    int32_t nRemotePort;
    char szDuration[12];
};

/// The whole log, oldest call first. It takes only as much memory as there are calls.
struct HISTORY_SUMMARY_GET {
    std::vector<HISTORY_DATA> entries;
};

int cfg_add_history(const HISTORY_DATA& call);
int cfg_get_history_data(int id, HISTORY_DATA& call);
int cfg_mod_history(int id, const HISTORY_DATA& call);
int cfg_del_history(int id);
int cfg_del_all_history(int type);
int cfg_get_history_summary_set(HISTORY_SUMMARY_GET& summary);

/// Brings the names in a summary that was read earlier up to date.
int cfg_summary_sync_out(HISTORY_SUMMARY_GET& summary);
