#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"

// The data of messages to and from the SIP processes, other than `CALL_DATA`.

struct SIP_MAKE_CALL_T {
    int32_t account;
    int32_t video_mode;
    char number[64];
    char display_name[64];
};
static_assert(sizeof(SIP_MAKE_CALL_T) == 136);

struct SIP_MUSIC_HOLD_T {
    int32_t account;
    int32_t cid;
    int32_t music_cid;
    char address[256];  ///< Empty when the music stops.
};
static_assert(sizeof(SIP_MUSIC_HOLD_T) == 268);

/// A text message, in either direction.
struct SIP_SMS_T {
    char from[64];
    char to[64];
    uint8_t reserved[128];
    char text[320];
    char server[64];
    int32_t port;

    void TerminateTexts() { Terminate(from, to, text, server); }
};
static_assert(sizeof(SIP_SMS_T) == 644 && offsetof(SIP_SMS_T, text) == 256);

/// The counters of a voice mailbox. Only these two mean something here.
struct MailboxCounters {
    static constexpr int kNew = 0;  ///< Keeps the indication up.
    static constexpr int kUrgent = 2;

    int32_t counts[6];
};

/// A line's message-waiting report.
struct SIP_MWI_T {
    MailboxCounters counters;
    int32_t notify;  ///< Non-zero: new messages are to be announced.
};
static_assert(sizeof(SIP_MWI_T) == 28);
