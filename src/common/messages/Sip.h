#pragma once

#include <cstdint>

// Events from the SIP processes and the netcast process. Unless a comment says otherwise, one about a call has the
// call's id as wParam. An event that needs data and has none is ignored, and a short record is padded with zeros.

/// Data: a `CALL_DATA`.
inline constexpr uint32_t MSG_S2P_TRYING = 0x80001;
/// lParam: `kRingTypeEarlyMedia`, or anything else for the local tone. Data: a `CALL_DATA`.
inline constexpr uint32_t MSG_S2P_RINGBACK = 0x80002;
/// The two mean the same. Data: a `CALL_DATA`.
inline constexpr uint32_t MSG_S2P_ESTABLISHED_CALL = 0x80003;
inline constexpr uint32_t MSG_S2P_REESTABLISHED_CALL = 0x80004;
/// lParam: whether the other party holds the call. Data: a `VOICE_PARAMS_T`.
inline constexpr uint32_t MSG_S2P_REMOTE_HELD = 0x80005;
/// Data, optional: the reason.
inline constexpr uint32_t MSG_S2P_CALL_FAILED = 0x80006;
/// lParam: the account whose forwarding and do-not-disturb apply, or `kWholePhone`. Data: a `CALL_DATA`.
inline constexpr uint32_t MSG_S2P_INCOMING = 0x80009;
/// lParam: `kFinishNotMissed` or 0. Data, optional: the reason.
inline constexpr uint32_t MSG_S2P_CALL_FINISHED = 0x8000a;
/// wParam: the line. Data: a `SIP_MWI_T`.
inline constexpr uint32_t MSG_S2P_VOICE_MSG = 0x8000b;
/// wParam: the account. Data: a `SIP_SMS_T`.
inline constexpr uint32_t MSG_S2P_TXT_MSG = 0x8000c;
/// lParam: 0 when the text message was delivered, else the error. Data, optional: the reason.
inline constexpr uint32_t MSG_S2P_TXT_MSG_RESULT = 0x8000e;
/// lParam: the SIP status. Data, optional: the reason.
inline constexpr uint32_t MSG_S2P_TRANSFER_RESULT = 0x80011;
/// wParam: the timer's number, which `MSG_P2S_TIMER` brings back. lParam: its period in base ticks.
inline constexpr uint32_t MSG_S2P_SET_TIMER = 0x80012;
inline constexpr uint32_t MSG_S2P_KILL_TIMER = 0x80013;
/// wParam: the account.
inline constexpr uint32_t MSG_S2P_RESET_MWI = 0x80014;
/// Data: an `ACD_ACCOUNT_STATE`.
inline constexpr uint32_t MSG_S2P_ACD_STATE_CHANGE = 0x80015;
/// wParam: the account. lParam: a `RegistrationState`, or -1 for an account that was switched off.
inline constexpr uint32_t MSG_S2P_REG_STATUS = 0x80016;
/// A busy-lamp-field notification. wParam: the account. lParam: a `BlfNotifyKind`.
inline constexpr uint32_t MSG_S2P_BLF_NOTIFY = 0x80017;
/// wParam: the account. lParam: the result.
inline constexpr uint32_t MSG_S2P_BLF_SUBSCRIBE_ANSWERED = 0x80018;
/// A request to this device. lParam: non-zero to hold the call, 0 to resume or answer it.
inline constexpr uint32_t MSG_S2P_REMOTE_HOLD = 0x80019;
/// lParam: the account. Data: the number.
inline constexpr uint32_t MSG_S2P_REMOTE_MAKECALL = 0x8001a;
/// Another call replaces this one. lParam: 1 when it has voice. Data: its `CALL_DATA`.
inline constexpr uint32_t MSG_S2P_REFRESH_CALL_INFO = 0x8001b;
/// The other party has changed. Data: a `CALL_DATA`.
inline constexpr uint32_t MSG_S2P_UPDATE_CALL = 0x8001c;
/// lParam: the call id. Data: an `AOC_INFO_DATA_T`.
inline constexpr uint32_t MSG_S2P_AOC_INFO = 0x8001d;
/// lParam: the SIP status. Data: a text.
inline constexpr uint32_t MSG_S2P_CALL_RECORD_RESPONSE = 0x8001e;
/// wParam: the account. Data: a `HOTELING_STATUS_T`.
inline constexpr uint32_t MSG_S2P_HOTELING_STATUS = 0x8001f;
/// wParam: the account. Data: a `SIP_FEATUEE_KEY_CFG_T`.
inline constexpr uint32_t MSG_S2P_FEATURE_KEY_SYNC_NOTIFY = 0x80020;
/// wParam: the account.
inline constexpr uint32_t MSG_S2P_FKS_SUBSCRIBE_ANSWERED = 0x80021;
/// lParam: a `MissedCallChange`.
inline constexpr uint32_t MSG_S2P_MISSED_CALL_COUNT = 0x80022;
/// The other party offers other media. lParam: which. Data: a `CALL_DATA`.
inline constexpr uint32_t MSG_S2P_REINVITE_ALERT = 0x80023;
/// For `peer::kService`, which gets both parameters.
inline constexpr uint32_t MSG_S2P_PASS_ON = 0x80024;

// These are only logged.
inline constexpr uint32_t MSG_S2P_FORWARDED = 0x80007;
inline constexpr uint32_t MSG_S2P_REMOTE_TRANSFERED = 0x80008;
inline constexpr uint32_t MSG_S2P_INCOMING_RING_TYPE = 0x8000d;
inline constexpr uint32_t MSG_S2P_CALLEE_CHANGED = 0x8000f;
inline constexpr uint32_t MSG_S2P_CLICK_TO_DIAL = 0x80010;

// Like `MSG_S2P_INCOMING`, `MSG_S2P_CALL_FINISHED` and `MSG_S2P_REMOTE_HOLD`.
inline constexpr uint32_t MSG_NETCAST2P_CONNECT = 0x240001;
inline constexpr uint32_t MSG_NETCAST2P_DISCONNECT = 0x240002;
inline constexpr uint32_t MSG_NETCAST2P_HOLD = 0x240003;

inline constexpr int kRingTypeEarlyMedia = 1;
/// The call was taken elsewhere, so it does not count as missed.
inline constexpr int kFinishNotMissed = 1;

enum BlfNotifyKind : uint32_t { kBlfResultList = 2, kBlfTerminated = 3, kBlfOtherText = 4 };
enum MissedCallChange : uint32_t { kMissedCallsCleared = 0, kMissedCallAdded = 1 };
