#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/util/Clock.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

enum CallStatus : int32_t {
    kCallNone = 0,  ///< The record counts as no call.
    kCallDialing = 1,
    kCallRingback = 2,
    kCallRinging = 3,  ///< Coming in.
    kCallTalking = 4,
    kCallHeld = 5,
    kCallHeldByRemote = 6,
};

enum CallFlag : uint32_t {
    kCallFlagListed = 0x1,  ///< Outgoing: the call is tracked and makes the phone busy.
    kCallFlagIntercom = 0x2,
    kCallFlagAnonymous = 0x10,
    kCallFlagNoForward = 0x20,
    kCallFlagKeepVoiceMode = 0x40,  ///< Outgoing: the voice mode stays as it is.
    kCallFlagNetworkConference = 0x80,
};

enum CallProtocol : int32_t { kProtocolSip = 0, kProtocolNetcast = 2 };

/// How digits go out. With any other value the audio engine alone sends them.
enum DtmfType : int32_t { kDtmfInfo = 3, kDtmfInfoAndInband = 4, kDtmfInfoAndRtp = 5 };

/// The path that the voice takes. Modes above hands-free share its volumes.
enum VoiceMode : int32_t {
    kVoiceModeReset = -1,  ///< Back to the handset.
    kVoiceModeByHook = 0,
    kVoiceModeHandset = 1,
    kVoiceModeHeadset = 2,
    kVoiceModeHandsFree = 3,
    kVoiceModeHandsFreeOffHook = 4,  ///< Hands-free while the handset is lifted.
    kVoiceModeOtherHandsFree = 5,
};

inline constexpr int kDialTone = 18;

/// In place of a call id: every call.
inline constexpr int kAllCalls = -1;
/// In place of a call id, for the audio engine: it is left without any call.
inline constexpr int kIdleCallId = -2;

/// The media description of a call. The SIP process fills it in, and the audio engine takes it whole.
struct VOICE_PARAMS_T {
    uint8_t reserved1[16];
    int32_t remote_port;
    uint8_t reserved2[12];
    int32_t codec[2];
    uint8_t reserved3[48];
    int32_t mode;  ///< 2 for multicast paging.
    uint8_t reserved4[48];
    char remote_address[48];
    uint8_t reserved5[332];
    int32_t channel;
    int32_t intercom;
    uint8_t reserved6[44];
};
static_assert(sizeof(VOICE_PARAMS_T) == 572 && offsetof(VOICE_PARAMS_T, mode) == 88 &&
              offsetof(VOICE_PARAMS_T, remote_address) == 140 && offsetof(VOICE_PARAMS_T, channel) == 520);

/// The SIP process's advice of charge, kept as it came.
struct AOC_INFO_DATA_T {
    int32_t currency;  ///< 0 EUR, 1 USD, 2 CNY, 3 JPY.
    char cost[64];     ///< Need not be terminated.
    uint8_t reserved[80];
};

/// One call, whatever its state. It travels whole between this process and the SIP processes.
struct CALL_DATA {
    int32_t position;  ///< From 1, as the screens count; the members of a conference count once.
    int32_t cid;
    int32_t did;  ///< The SIP process's dialog id.
    int32_t reserved1;
    int32_t account;  ///< A SIP account or `kDirectIpAccount`.
    int32_t status;   ///< A `CallStatus`.
    int32_t mute;
    int32_t locked;        ///< Set by the SIP process; the screens show a padlock.
    int32_t transfer_cid;  ///< The call that this one transfers, or 0.
    int32_t conf_id;       ///< Above 0 for the members of a conference.
    int32_t flags;         ///< `CallFlag`s.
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
    VOICE_PARAMS_T voice_params;
    AOC_INFO_DATA_T aoc_info;
    char ringtone[128];
    char via[192];           ///< The way by which an incoming call came, for its screen.
    char dialed_number[64];  ///< Exactly as dialled.
    uint8_t reserved4[4];
    /// The uptime at `start_time`, from which the call's timers count, since anyone may set the wall clock. This
    /// process keeps it for itself: what a SIP process sends in its place is overwritten.
    UptimeStamp start_uptime;
    int32_t record;
    int32_t protocol;  ///< A `CallProtocol`.
    int32_t priority;  ///< The lowest value is the most important call.
    int32_t no_auto_answer;
    int32_t video_mode;
    int32_t remote_flags;

    bool IsDialingOut() const { return status == kCallDialing || status == kCallRingback; }
    /// Connected, and not put on hold by this side.
    bool HasVoice() const { return status == kCallTalking || status == kCallHeldByRemote; }
    bool IsConnected() const { return HasVoice() || status == kCallHeld; }
    bool IsInConference() const { return conf_id > 0; }

    /// The call starts now, or starts again: `start_time` dates it for what is shown and logged.
    void MarkStart() {
        start_time = kt_gettimeofday();
        start_uptime = UptimeStamp::Now();
    }
    /// Whole seconds since the start, however the wall clock was set meanwhile.
    int SecondsSinceStart() const { return static_cast<int>(start_uptime.Elapsed() / 1s); }

    void TerminateTexts() {
        Terminate(fallback_number, local_username, local_displayname, remote_username, remote_displayname, ringtone,
                  via, dialed_number, voice_params.remote_address);
    }
};
static_assert(sizeof(CALL_DATA) == 1548 && offsetof(CALL_DATA, remote_username) == 272 &&
              offsetof(CALL_DATA, start_time) == 400 && offsetof(CALL_DATA, dialed_number) == 1448 &&
              offsetof(CALL_DATA, start_uptime) == 1516 && offsetof(CALL_DATA, protocol) == 1528);

/// "HH:MM:SS", as the screens and the call log show how long a call has lasted; never negative.
std::string CallDurationText(int seconds);
