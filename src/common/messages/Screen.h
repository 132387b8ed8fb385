#pragma once

#include <cstdint>

// Messages for the dialog manager and the top screen. On the loop thread, `CControl::PostMessage` delivers them.

// Requests to the dialog manager.

/// Data: a `DIAL_DATA`.
inline constexpr uint32_t MSG_UI_OPEN_DIAL = 0x40001;
/// wParam: what the screen below is told in its `ReActive`.
inline constexpr uint32_t MSG_UI_OPEN_BACK = 0x40005;
/// The reasons that the idle screen acts on. Other screens give 1 and 2 meanings of their own.
enum IdleReturnReason : int { kReturnPlain = 0, kResetConfirmed = 1, kProvisioningConfirmed = 2, kKeypadUnlocked = 3 };
inline constexpr uint32_t MSG_UI_OPEN_HOME = 0x40006;
/// Data: the text.
inline constexpr uint32_t MSG_UI_OPEN_INFO = 0x40090;
/// Data: the text.
inline constexpr uint32_t MSG_UI_OPEN_IP_CONFLICT = 0x4009e;
inline constexpr uint32_t MSG_UI_OPEN_PROVISIONING = 0x400a4;
inline constexpr uint32_t MSG_UI_OPEN_FORWARD_SETTING = 0x400a9;
// No screen of this model acts on these two.
inline constexpr uint32_t MSG_UI_AUTO_REDIAL = 0x400a0;
inline constexpr uint32_t MSG_UI_CALL_ARRIVED = 0x41000;

inline constexpr uint32_t MSG_UI_KEYPAD_LOCKED = 0x41084;

/// wParam: a `KeypadPasswordCommand`.
inline constexpr uint32_t MSG_UI_KEYPAD_PASSWORD = 0x41002;
enum KeypadPasswordCommand : uint32_t { kKeypadPasswordWrong = 1, kKeypadPasswordClear = 2, kKeypadPasswordQuery = 3 };

// Requests for screens that only the desk phone has. Those that merely pass their parameters on are in
// ui/AbsentScreens.def.
inline constexpr uint32_t MSG_UI_OPEN_HISTORY = 0x40002;
inline constexpr uint32_t MSG_UI_OPEN_DETAIL_STATUS = 0x4000f;
inline constexpr uint32_t MSG_UI_CONFIRM_FACTORY_RESET = 0x4002c;
inline constexpr uint32_t MSG_UI_CONFIRM_PROVISIONING = 0x4002e;
inline constexpr uint32_t MSG_UI_OPEN_TXT_NEW = 0x40053;
inline constexpr uint32_t MSG_UI_OPEN_LOCAL_BOOK_MENU = 0x40060;
inline constexpr uint32_t MSG_UI_OPEN_BLACKLIST = 0x40061;
inline constexpr uint32_t MSG_UI_OPEN_BROADSOFT_GROUP = 0x40063;
inline constexpr uint32_t MSG_UI_OPEN_BLACKLIST_SETTING = 0x40064;
inline constexpr uint32_t MSG_UI_OPEN_CONTACT_SETTING = 0x40065;
inline constexpr uint32_t MSG_UI_OPEN_CONTACT_INFO = 0x40066;
inline constexpr uint32_t MSG_UI_OPEN_LOCAL_BOOK_INFO = 0x40067;
inline constexpr uint32_t MSG_UI_OPEN_GROUP_SETTING = 0x40068;
inline constexpr uint32_t MSG_UI_OPEN_VOICE_MSG_SETTING = 0x4006a;
inline constexpr uint32_t MSG_UI_OPEN_SEARCH_CONTACT = 0x40072;
inline constexpr uint32_t MSG_UI_CONFIRM_DELETE_ALL = 0x40081;
inline constexpr uint32_t MSG_UI_OPEN_DIAL_MENU = 0x40089;
inline constexpr uint32_t MSG_UI_OPEN_REMOTE_BOOK_MENU = 0x40091;
inline constexpr uint32_t MSG_UI_CONFIRM_REBOOT = 0x40093;
inline constexpr uint32_t MSG_UI_OPEN_LDAP_SEARCH = 0x40095;
inline constexpr uint32_t MSG_UI_EDITOR_FULL = 0x4009f;
inline constexpr uint32_t MSG_UI_BLF_PICKUP = 0x400ad;
/// wParam: 1 the wait screen, 2 the redial offer. Data: a `DIAL_DATA`.
inline constexpr uint32_t MSG_UI_OPEN_CALL_COMPLETION = 0x400a6;
/// Data: two ints, 0 and the account.
inline constexpr uint32_t MSG_UI_HOTELING_LOGIN = 0x400af;
/// For both, wParam is the key's id.
inline constexpr uint32_t MSG_UI_DSSKEY_SETTING = 0x4001f;
inline constexpr uint32_t MSG_UI_LINEKEY_SETTING = 0x40097;
/// For both, wParam is the number of lines and the data their pointers.
inline constexpr uint32_t MSG_UI_OPEN_OPTION = 0x40080;
inline constexpr uint32_t MSG_UI_OPEN_CONFIRM = 0x40082;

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
inline constexpr uint32_t MSG_INFO_NEW_TXT_MSG = 0x60008;
/// Data, optional: the id of the entry that was saved.
inline constexpr uint32_t MSG_INFO_REFRESH_LIST = 0x60010;
/// wParam: the volume. lParam: how many ticks to show it.
inline constexpr uint32_t MSG_INFO_SHOW_PROGRESS = 0x60011;
inline constexpr uint32_t MSG_INFO_DND_CHANGED = 0x60012;
inline constexpr uint32_t MSG_INFO_FORWARD_CHANGED = 0x60013;
/// lParam: the line.
inline constexpr uint32_t MSG_INFO_NEW_VOICE_MSG = 0x60014;
/// wParam: the network state.
inline constexpr uint32_t MSG_INFO_NETWORK_STATE = 0x60015;
/// wParam: the new mode.
inline constexpr uint32_t MSG_INFO_HEADSET_MODE = 0x60016;
inline constexpr uint32_t MSG_INFO_DEFAULT_ACCOUNT = 0x60017;
/// wParam: an `AcdState`.
inline constexpr uint32_t MSG_INFO_ACD_STATE = 0x60018;
inline constexpr uint32_t MSG_INFO_BLF_CHANGED = 0x60019;
/// wParam: the old call id. lParam: the new one.
inline constexpr uint32_t MSG_INFO_CALL_CHANGED = 0x6001a;
inline constexpr uint32_t MSG_INFO_UPDATE_STATUS = 0x6001b;
/// lParam: the call id. Data: the text.
inline constexpr uint32_t MSG_INFO_CALL_ENDED = 0x6001e;
/// A watched party rings, and its call can be picked up.
inline constexpr uint32_t MSG_INFO_BLF_PICKUP = 0x60021;
inline constexpr uint32_t MSG_INFO_BLF_NO_PICKUP = 0x60022;
/// wParam: the account. lParam: its registration state.
inline constexpr uint32_t MSG_INFO_REGISTER_STATUS = 0x60023;
/// wParam: the expansion module.
inline constexpr uint32_t MSG_INFO_EXP_KEY_CHANGED = 0x60025;
/// wParam: the recording state.
inline constexpr uint32_t MSG_INFO_UPDATE_CALL_RECORD_ICON = 0x60027;
inline constexpr uint32_t MSG_INFO_HOTELING_STATUS = 0x60028;
inline constexpr uint32_t MSG_INFO_DATE_LANGUAGE = 0x60036;
/// wParam: the call id. Data: the name of the party who offers other media.
inline constexpr uint32_t MSG_INFO_REINVITE_ALERT = 0x60034;
/// For the dial screen. lParam: the account. Data: the number.
inline constexpr uint32_t MSG_INFO_DIAL_NUMBER = 0x60037;
/// wParam: how many ticks to show it. Data: the text.
inline constexpr uint32_t MSG_INFO_DOOR_NOTICE = 0x60038;
/// The answer to `kKeypadPasswordQuery`. wParam: a `KeypadPasswordLock`.
inline constexpr uint32_t MSG_INFO_KEYPAD_PASSWORD_LOCK = 0x60042;
enum KeypadPasswordLock : uint32_t { kKeypadIsLocked = 1, kKeypadIsFree = 2 };
// For the second model's idle screen.
inline constexpr uint32_t MSG_INFO_DOOR_OPENED = 0x60043;
inline constexpr uint32_t MSG_INFO_DOOR_REFUSED = 0x60044;
inline constexpr uint32_t MSG_INFO_ACCOUNTS_CHANGED = 0x61001;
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
