#pragma once

#include <cstdint>

// Messages for the dialog manager and the top screen. On the loop thread, `CControl::PostMessage` delivers them.

// Requests to the dialog manager.

inline constexpr uint32_t MSG_UI_OPEN_BACK = 0x40005;
inline constexpr uint32_t MSG_UI_OPEN_HOME = 0x40006;
/// Data: the text.
inline constexpr uint32_t MSG_UI_OPEN_INFO = 0x40090;
/// Data: the text.
inline constexpr uint32_t MSG_UI_OPEN_IP_CONFLICT = 0x4009e;
inline constexpr uint32_t MSG_UI_OPEN_PROVISIONING = 0x400a4;
inline constexpr uint32_t MSG_UI_OPEN_FORWARD_SETTING = 0x400a9;
inline constexpr uint32_t MSG_UI_KEYPAD_LOCKED = 0x41084;

// Information for the top screen.

/// Data: the account list.
inline constexpr uint32_t MSG_INFO_ACCOUNT_INFO = 0x60001;
inline constexpr uint32_t MSG_INFO_HIDE_MSGBOX = 0x60003;
/// wParam: the voice mode.
inline constexpr uint32_t MSG_INFO_VOICE_MODE = 0x60004;
/// wParam: whether the call is muted.
inline constexpr uint32_t MSG_INFO_MUTE_CHANGED = 0x60005;
/// wParam: how many ticks to show it. Data: the text.
inline constexpr uint32_t MSG_INFO_SHOW_MSGBOX = 0x60006;
/// Data, optional: the id of the entry that was saved.
inline constexpr uint32_t MSG_INFO_REFRESH_LIST = 0x60010;
/// wParam: the volume. lParam: how many ticks to show it.
inline constexpr uint32_t MSG_INFO_SHOW_PROGRESS = 0x60011;
inline constexpr uint32_t MSG_INFO_DND_CHANGED = 0x60012;
/// wParam: the network state.
inline constexpr uint32_t MSG_INFO_NETWORK_STATE = 0x60015;
/// wParam: the new mode.
inline constexpr uint32_t MSG_INFO_HEADSET_MODE = 0x60016;
inline constexpr uint32_t MSG_INFO_DEFAULT_ACCOUNT = 0x60017;
/// wParam: the old call id. lParam: the new one.
inline constexpr uint32_t MSG_INFO_CALL_CHANGED = 0x6001a;
inline constexpr uint32_t MSG_INFO_UPDATE_STATUS = 0x6001b;
/// lParam: the call id. Data: the text.
inline constexpr uint32_t MSG_INFO_CALL_ENDED = 0x6001e;
/// wParam: the expansion module.
inline constexpr uint32_t MSG_INFO_EXP_KEY_CHANGED = 0x60025;
/// wParam: the recording state.
inline constexpr uint32_t MSG_INFO_UPDATE_CALL_RECORD_ICON = 0x60027;
/// wParam: how many ticks to show it. Data: the text.
inline constexpr uint32_t MSG_INFO_DOOR_NOTICE = 0x60038;
/// wParam: the section; 0 at start-up and for a new default account.
inline constexpr uint32_t MSG_INFO_CONFIG_CHANGED = 0x61003;

// Presses of a soft key by its meaning, for the top screen.

inline constexpr uint32_t MSG_SOFTKEY_ENTER = 0x170001;
inline constexpr uint32_t MSG_SOFTKEY_DND_ON = 0x170002;
inline constexpr uint32_t MSG_SOFTKEY_DND_OFF = 0x170003;
inline constexpr uint32_t MSG_SOFTKEY_TRANSFER = 0x170004;
inline constexpr uint32_t MSG_SOFTKEY_HOLD = 0x170005;
inline constexpr uint32_t MSG_SOFTKEY_RESUME = 0x170006;
inline constexpr uint32_t MSG_SOFTKEY_CONFERENCE = 0x170007;
inline constexpr uint32_t MSG_SOFTKEY_BACK = 0x170008;
inline constexpr uint32_t MSG_SOFTKEY_SPARE = 0x170009;
/// Soft key 4, which ends a call.
inline constexpr uint32_t MSG_SOFTKEY_CANCEL = 0x17000a;
