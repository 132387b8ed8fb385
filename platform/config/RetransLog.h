#pragma once

#include <cstdint>

#include "platform/offline/LogEntry.h"
#include "platform/util/Linked.h"

/// One activity report that waits for its acknowledgement. Only records of calls, which earlier firmware made, use
/// the fields about callers and answers.
struct ACTIVITY_REPORT_NODE_T {
    uint32_t Seq;
    uint32_t Type;
    uint32_t Response;
    int32_t DailOut;
    uint32_t Time;
    uint32_t DepartMode;
    char Caller[20];
    char Callee[20];
    char PicName[256];
    char TCPicName[256];
    char Initiator[64];
    char PerID[32];
    char Relay[32];
    char SecurityRelay[32];
    char DepartmentUUID[64];
    char CallTraceID[64];
    char RecordName[512];
    char EntryMode[32];
    char SEntryMode[32];
    char CalleeName[64];
    char CallerName[64];
    char GlocalName[68];
    int32_t IsAnswer;
    int32_t Duration;
    uint32_t StartTimeStamp;
    uint32_t AnswerTimeStamp;
    char TraceID[128];
    uint32_t FailDetailCode;
    uint32_t FailType;
    ACTIVITY_REPORT_NODE_T* next;
};

/// Every field under its own name, numbers in decimal.
ReportFields FieldsOf(const ACTIVITY_REPORT_NODE_T& node);

// The retransmission list in which earlier firmware kept its unacknowledged reports. Any thread may call these; each
// change returns 0 or -1.

inline constexpr const char* kRetransLogFolder = "/config/Door/ReTransLog/";

void cfg_free_retrans_log_list(ACTIVITY_REPORT_NODE_T* nodes);
using RetransLogList = ListHandle<ACTIVITY_REPORT_NODE_T, cfg_free_retrans_log_list>;

/// Oldest first. The caller owns the list.
ACTIVITY_REPORT_NODE_T* cfg_get_retrans_log(unsigned offset, unsigned count);
int cfg_add_retrans_log(const ACTIVITY_REPORT_NODE_T& node);
int cfg_clear_retrans_log();

/// Writes the list, also an empty one, as a JSON file into `kRetransLogFolder`.
int cfg_add_retrans_log_to_json();
