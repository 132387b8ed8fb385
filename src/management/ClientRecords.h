#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/util/Text.h"

// The records that only the adapter exchanges with the management client.

/// The client has written a file. The notice of a rule file is longer, but begins the same.
struct DCLIENT_FILE_NOTIFY_T {
    char Path[256];
    char Md5[36];  ///< As the client computed it. It is only echoed.

    void TerminateTexts() { Terminate(Path, Md5); }
};
static_assert(sizeof(DCLIENT_FILE_NOTIFY_T) == 292);

struct DCLIENT_FILE_MD5_ACK_T {
    char Md5[36];
    char Reserved[304];
};
static_assert(sizeof(DCLIENT_FILE_MD5_ACK_T) == 340);

/// Tells the client that the file with this MD5 has been applied.
int AcknowledgeFile(uint32_t id, std::string_view md5);

struct DCLIENT_REQUEST_USER_INFO_T {
    uint32_t Count;
    char PerIDs[2000];  ///< Each is followed by ";".
    char Reserved[304];
};
static_assert(sizeof(DCLIENT_REQUEST_USER_INFO_T) == 2308);

struct DCLIENT_REPORT_LOG_ACK_T {
    static constexpr uint32_t kAccepted = 1;

    uint32_t Result;
    char Key[64];  ///< The report's trace id or key.

    void TerminateTexts() { Terminate(Key); }
};
static_assert(sizeof(DCLIENT_REPORT_LOG_ACK_T) == 68);

struct DCLIENT_REPORT_ACTIVITY_ACK_T {
    uint32_t nResponse;  ///< 0 for success.
    uint32_t nSeq;
};
static_assert(sizeof(DCLIENT_REPORT_ACTIVITY_ACK_T) == 8);

struct DCLIENT_SYNC_ACTIVITY_ACK_T {
    uint32_t nSeq;
    uint32_t nResponse;  ///< 0 for success.
};
static_assert(sizeof(DCLIENT_SYNC_ACTIVITY_ACK_T) == 8);

struct DCLIENT_ALARM_DEAL_NOTIFY_T {
    char Reserved[20];
    char szID[89];
    char szResult[256];

    void TerminateTexts() { Terminate(szID, szResult); }
};
static_assert(sizeof(DCLIENT_ALARM_DEAL_NOTIFY_T) == 365 && offsetof(DCLIENT_ALARM_DEAL_NOTIFY_T, szResult) == 109);

struct DCLIENT_MAINTENANCE_ALARM_T {
    static constexpr int kKeyFileFailed = 212;
    static constexpr int kDeviceInfoFailed = 213;
    static constexpr int kLevel = 1;

    int32_t Code;
    int32_t Level;
    char Time[64];  ///< Seconds since 1970.
    char Sequence[12];
    char Source[64];
    char Text[512];
};
static_assert(sizeof(DCLIENT_MAINTENANCE_ALARM_T) == 660 && offsetof(DCLIENT_MAINTENANCE_ALARM_T, Text) == 148);

struct DCLIENT_ACCESS_INFO_T {
    char Card[24];
};
static_assert(sizeof(DCLIENT_ACCESS_INFO_T) == 24);

struct DCLIENT_REMOTE_CONTROL_T {
    char Initiator[32];
    char RelayIndex[32];  ///< Decimal; empty for the first relay.
    char Reserved[192];
    char Command[32];

    void TerminateTexts() { Terminate(Initiator, RelayIndex, Command); }
};
static_assert(sizeof(DCLIENT_REMOTE_CONTROL_T) == 288 && offsetof(DCLIENT_REMOTE_CONTROL_T, Command) == 256);

/// A person's request from the app. It goes back as its own answer.
struct DCLIENT_APP_OPEN_DOOR_T {
    uint32_t Result;    ///< In the answer: 1 when a relay has opened.
    uint32_t AllDoors;  ///< 1: the doors need not be those of the device's own reader.
    char PerID[32];
    /// In the request the relay indexes, "0" to "7". In the answer one character for each relay: "1" opened,
    /// "0" refused, "-" neither.
    char szRelay[32];
    char Reserved[64];
    char LiftFloors[148];
    char AccountID[32];  ///< When given, the user is looked up by this.

    void TerminateTexts() { Terminate(PerID, szRelay, LiftFloors, AccountID); }
};
static_assert(sizeof(DCLIENT_APP_OPEN_DOOR_T) == 316 && offsetof(DCLIENT_APP_OPEN_DOOR_T, LiftFloors) == 136);

struct DCLIENT_DOOR_STATUS_T {
    char Status[64];  ///< One character for each door: "1" active, "0" inactive, "2" not monitored.
    char Reserved[64];
    char Sequence[64];
};
static_assert(sizeof(DCLIENT_DOOR_STATUS_T) == 192);

struct DCLIENT_DOOR_STATUS_ACK_T {
    char Reserved[4];
    char Sequence[64];

    void TerminateTexts() { Terminate(Sequence); }
};
static_assert(sizeof(DCLIENT_DOOR_STATUS_ACK_T) == 68);
