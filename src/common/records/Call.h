#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"
#include "platform/util/Time.h"

/// One call, whatever its state. It travels whole between this process and the SIP processes.
struct CALL_DATA {
    int32_t position;  ///< From 1, as the screens count; the members of a conference count once.
    int32_t cid;
    int32_t did;  ///< The SIP process's dialog id.
    int32_t reserved1;
    int32_t account;  ///< A SIP account or `kDirectIpAccount`.
    int32_t status;
    int32_t mute;
    int32_t reserved2;
    int32_t transfer_cid;  ///< The call that this one transfers, or 0.
    int32_t conf_id;       ///< Above 0 for the members of a conference.
    int32_t flags;
    int32_t auto_answer_delay;
    int32_t waiting_tone;
    int32_t channel;
    int32_t music_cid;     ///< The music-on-hold call, or 0.
    int32_t key;           ///< The programmable key that is bound to the call, or 0.
    int32_t history_type;  ///< A `HistoryType`.
    int32_t call_loop;
    int32_t name_lookup;
    int32_t dtmf_type;
    char fallback_number[64];  ///< Dialled instead when the call is not answered.
    char local_username[64];
    char local_displayname[64];
    char remote_username[64];
    char remote_displayname[64];
    kt_time_val start_time;
    // TODO(calls): make these two a VOICE_PARAMS_T and an AOC_INFO_DATA_T.
    uint8_t voice_params[572];
    uint8_t aoc_info[148];
    char ringtone[128];
    uint8_t reserved3[192];
    char dialed_number[64];  ///< Exactly as dialled.
    uint8_t reserved4[12];
    int32_t record;
    int32_t protocol;  ///< 0 SIP, 2 netcast.
    int32_t priority;  ///< The lowest value is the most important call.
    int32_t no_auto_answer;
    int32_t video_mode;
    int32_t remote_flags;

    void TerminateTexts() {
        Terminate(fallback_number, local_username, local_displayname, remote_username, remote_displayname, ringtone,
                  dialed_number);
    }
};
static_assert(sizeof(CALL_DATA) == 1548 && offsetof(CALL_DATA, remote_username) == 272 &&
              offsetof(CALL_DATA, start_time) == 400 && offsetof(CALL_DATA, dialed_number) == 1448 &&
              offsetof(CALL_DATA, protocol) == 1528);
