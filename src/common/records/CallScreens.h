#pragma once

#include <cstdint>
#include <string_view>

// The context that a call screen sends with each key to the handler of its state. The dial screen's is a `DIAL_DATA`.

/// What a call screen shows, which decides what its soft keys mean.
enum CallScreenMode : int32_t {
    kModeNormal = 0,
    kModeCallWaiting = 1,  ///< Another call rings in.
    kModeVolumeBar = 2,    ///< The volume keys change the volume; in any other mode they only show it.
    kModeSeveralCalls = 3,
    kModeConsulting = 4,  ///< The talking or held call was made to transfer another.
    kModeCanConfer = 7,   ///< There is exactly one other call, and it can be joined.
    kModeHeldByRemote = 8,
    kModeDialingConsultation = 9,
    kModeDialTransfer = 16,  ///< The dial screen takes the number to transfer a call to.
    kModeForwardEntry = 18,  ///< The incoming-call screen takes the number to forward to.
    kModeConferenceHeld = 19,
    kModeHeldByRemoteConsulting = 20,
    kModeHeldByRemoteCallWaiting = 21,
    kModeConsultingCallWaiting = 22,
    kModeNetcast = 23,
    kModeRecall = 24,  ///< A call comes back after a transfer or from being parked.
};

/// In front of the URL in the `ringtone` of a call whose ring is being downloaded, and of the URL's digest in the name
/// of its file. Such a call rings only when its screen says so.
inline constexpr std::string_view kRemoteRingPrefix = "/tmp/remot_rt_";

// Key codes that no keypad has. The screens make them up for their handlers.
inline constexpr uint32_t kKeyDtmfA = 154;  ///< B and C follow.
inline constexpr uint32_t kKeyDtmfD = 157;
inline constexpr uint32_t kKeyVideoSwitch = 176;

struct INCOMING_DLG_DATA_T {
    int32_t nAccountID;  ///< Of the line key that was pressed last.
    int32_t nCallID;
    int32_t nReserved1;
    int32_t nDisplayMode;  ///< A `CallScreenMode`.
    int32_t nReserved2;
};

/// Of the outgoing-call and the talking screen.
struct TALKING_DLG_DATA_T {
    int32_t nAccountID;  ///< Of the line key that was pressed last.
    int32_t nCallID;
    int32_t nIncomingCallID;  ///< The call that rings in meanwhile, or 0.
    int32_t nTransCallID;     ///< Above 0: the call that this one is to transfer.
    int32_t nDisplayMode;     ///< A `CallScreenMode`.
    int32_t nVoiceMode;       ///< As it was when the hands-free key was pressed.
    int32_t nSwitchParam;     ///< For `kKeyVideoSwitch`.
};

struct HOLD_DLG_DATA_T {
    int32_t nAccountID;  ///< Of the line key that was pressed last.
    int32_t nCallID;
    int32_t nIncomingCallID;  ///< The call that rings in meanwhile, or 0.
    int32_t nDisplayMode;     ///< A `CallScreenMode`.
    int32_t nReserved;
};

struct CONF_DLG_DATA_T {
    int32_t nFirstCallID;
    int32_t nSecondCallID;
    int32_t nIncomingCallID;  ///< The call that rings in meanwhile, or 0.
    int32_t nDisplayMode;     ///< A `CallScreenMode`.
    int32_t nVoiceMode;       ///< As it was when the hands-free key was pressed.
};
