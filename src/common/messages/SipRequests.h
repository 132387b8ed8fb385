#pragma once

#include <cstdint>

// Messages to the SIP processes, sent with `PostMsgToSip`. Unless a comment says otherwise, one about a call has the
// call's id as wParam.

inline constexpr uint32_t MSG_P2S_KILL_SELF = 3;
/// lParam: the `CallFlag`s. Data: a `SIP_MAKE_CALL_T`.
inline constexpr uint32_t MSG_P2S_MAKE_CALL = 0x90001;
/// wParam may be `kAllCalls`. lParam: the SIP status to answer with; 0 leaves it to the process.
inline constexpr uint32_t MSG_P2S_HANG_UP = 0x90002;
/// lParam: the digit.
inline constexpr uint32_t MSG_P2S_SEND_DTMF = 0x90003;
/// lParam: 1 hold, 0 resume.
inline constexpr uint32_t MSG_P2S_HOLD = 0x90004;
/// lParam: with video.
inline constexpr uint32_t MSG_P2S_ANSWER = 0x90005;
/// Data: the number.
inline constexpr uint32_t MSG_P2S_FORWARD = 0x90007;
/// lParam: the call to transfer to. Data: for a blind transfer, the number.
inline constexpr uint32_t MSG_P2S_TRANSFER = 0x90008;
/// Data: a `SIP_SMS_T`.
inline constexpr uint32_t MSG_P2S_SEND_SMS = 0x90009;
inline constexpr uint32_t MSG_P2S_PNP_SUBSCRIBE = 0x9000b;
/// wParam: the line.
inline constexpr uint32_t MSG_P2S_CONFIG_CHANGED = 0x9000e;
/// wParam: the number of a timer that the SIP side asked for.
inline constexpr uint32_t MSG_P2S_TIMER = 0x9000f;
inline constexpr uint32_t MSG_P2S_IDLE = 0x90010;
inline constexpr uint32_t MSG_P2S_INCOMING_ACK = 0x90011;
inline constexpr uint32_t MSG_P2S_REG_SUBSCRIBE = 0x90012;
inline constexpr uint32_t MSG_P2S_MWI_SUBSCRIBE = 0x90013;
inline constexpr uint32_t MSG_P2S_ACD = 0x90014;
/// Data: the URI.
inline constexpr uint32_t MSG_P2S_BLF_SUBSCRIBE = 0x90015;
/// For both, lParam is the id of the music's call and the data a `SIP_MUSIC_HOLD_T`.
inline constexpr uint32_t MSG_P2S_MUSIC_HOLD_START = 0x90016;
inline constexpr uint32_t MSG_P2S_MUSIC_HOLD_STOP = 0x90017;
/// wParam: the account. lParam: the call id. Data: a `BLF_LIST_ITEM_T`.
inline constexpr uint32_t MSG_P2S_BLF_PICKUP = 0x90018;
/// lParam: 1 start, 0 stop.
inline constexpr uint32_t MSG_P2S_RECORD = 0x90019;
/// wParam: the account. Data, optional: a `HOTELING_DATA_T`.
inline constexpr uint32_t MSG_P2S_HOTELING = 0x9001a;
/// wParam: the account. lParam: 1 ends the synchronisation.
inline constexpr uint32_t MSG_P2S_FEATURE_SYNC = 0x9001b;
/// wParam: the line. Data: the proxy's address.
inline constexpr uint32_t MSG_P2S_OUTBOUND_PROXY = 0x9001d;

// To the netcast process. wParam: the call id.
inline constexpr uint32_t MSG_P2NETCAST_CONNECT = 0x250001;
inline constexpr uint32_t MSG_P2NETCAST_DISCONNECT = 0x250002;
inline constexpr uint32_t MSG_P2NETCAST_HOLD = 0x250003;
inline constexpr uint32_t MSG_P2NETCAST_RESUME = 0x250004;

inline constexpr int kSipOk = 200;
inline constexpr int kSipNotFound = 404;
inline constexpr int kSipAnonymityDisallowed = 433;
inline constexpr int kSipBusyHere = 486;
inline constexpr int kSipRequestTerminated = 487;
inline constexpr int kSipNotAcceptableHere = 488;
inline constexpr int kSipServerInternalError = 500;
/// In place of a status: the call has been transferred, and ends only on this device.
inline constexpr int kSipEndOnlyHere = 1001;
