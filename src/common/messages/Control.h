#pragma once

#include <cstdint>

// Control messages. lParam is the id of the screen that posts (common/DialogIds.h) and picks the handler; 0 is the
// controller itself. The door side's control messages are in Door.h.

// For the controller.

inline constexpr uint32_t MSG_CTRL_HOME = 0x50022;
/// wParam: the section. Data, optional: the key of the changed item, an int. Any lParam.
inline constexpr uint32_t MSG_CTRL_CONFIG_CHANGED = 0x5003c;
inline constexpr uint32_t MSG_CTRL_STOP_TONE = 0x50045;
inline constexpr uint32_t MSG_CTRL_START_PNP = 0x50048;
/// The process is about to be ended: no message is handled after this one.
inline constexpr uint32_t MSG_CTRL_KILL_SELF = 0x50049;
/// wParam: the network state.
inline constexpr uint32_t MSG_CTRL_NETWORK_CHANGED = 0x50050;
/// Data: `DIAL_DATA`.
inline constexpr uint32_t MSG_CTRL_MAKE_CALL = 0x50051;
/// wParam: the account.
inline constexpr uint32_t MSG_CTRL_SET_DEFAULT_ACCOUNT = 0x50053;
inline constexpr uint32_t MSG_CTRL_ACTIVE_FIRST_CALL = 0x50054;
/// Data: the ring's name.
inline constexpr uint32_t MSG_CTRL_PLAY_RING = 0x50055;
inline constexpr uint32_t MSG_CTRL_STOP_PLAY_RING = 0x50056;
inline constexpr uint32_t MSG_CTRL_SET_PHONE_TALKING = 0x50057;
/// wParam: an `AutopState`.
inline constexpr uint32_t MSG_CTRL_AUTOP_STATE = 0x50059;
inline constexpr uint32_t MSG_CTRL_STOP_RING = 0x5005f;
inline constexpr uint32_t MSG_CTRL_STOP_CONFERENCE = 0x50060;
inline constexpr uint32_t MSG_CTRL_STOP_TONE_AND_REFRESH = 0x50061;
inline constexpr uint32_t MSG_CTRL_REBOOT = 0x50065;
/// Data: the account, an int; none for the default account.
inline constexpr uint32_t MSG_CTRL_SET_CURRENT_ACCOUNT = 0x50067;
/// Data: a text for the screen.
inline constexpr uint32_t MSG_CTRL_IP_CONFLICT = 0x50068;
inline constexpr uint32_t MSG_CTRL_CALL_FAILED_TONE = 0x50069;
/// Data: the volume, an int from 0 to 15.
inline constexpr uint32_t MSG_CTRL_SET_RING_VOLUME = 0x5006a;
/// wParam: a key for the relays' door codes: 0 to 9, 10 for "*", 11 for "#".
inline constexpr uint32_t MSG_CTRL_RELAY_DTMF = 0x5006b;
/// Data: the proxy's address.
inline constexpr uint32_t MSG_CTRL_SEND_OUTBOUND_PROXY = 0x5006d;
inline constexpr uint32_t MSG_CTRL_UPDATE_NETWORK_LED = 0x5006f;
/// wParam: the phone book's index.
inline constexpr uint32_t MSG_CTRL_DOWNLOAD_REMOTE_BOOK = 0x50075;
/// wParam: the directory's index.
inline constexpr uint32_t MSG_CTRL_UPDATE_BSFT_CONTACT = 0x50076;
/// wParam: the event's type. lParam: its status. Data: its text.
inline constexpr uint32_t MSG_CTRL_ADD_EVENT_LOG = 0x50087;
inline constexpr uint32_t MSG_CTRL_TIME_SYNCHRONIZED = 0x50088;
/// Data: the Wiegand interface, "1" to "8". Any lParam.
inline constexpr uint32_t MSG_CTRL_WIEGAND_DELAY = 0x50089;
inline constexpr uint32_t MSG_CTRL_RELOAD_LANGUAGE = 0x5100b;
inline constexpr uint32_t MSG_CTRL_CLEAR_DOWNLOAD_POOL = 0x51011;
/// Data: `DIAL_DATA` when wParam is `kMultiCallWithDialData`, else numbers between commas.
inline constexpr uint32_t MSG_CTRL_MAKE_MULTICALL = 0x53001;
inline constexpr uint32_t MSG_CTRL_HANG_UP_ALL = 0x53002;
/// Has the loop thread call `CDoorControl::OnDtmfReceived`. wParam: the key, as for `MSG_CTRL_RELAY_DTMF`.
inline constexpr uint32_t MSG_CTRL_DTMF_RECEIVED = 0x5f001;
/// Has the loop thread run what the settings writes made since give back (`CWritesBehind`).
inline constexpr uint32_t MSG_CTRL_SETTINGS_WRITTEN = 0x5f002;

// For the controller, which turns each into the soft-key message of the same name (Screen.h).

inline constexpr uint32_t MSG_CTRL_SOFTKEY_ENTER = 0x51001;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_BACK = 0x51002;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_TRANSFER = 0x51003;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_HOLD = 0x51004;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_RESUME = 0x51005;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_CONFERENCE = 0x51006;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_SPARE = 0x51007;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_DND_ON = 0x51008;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_DND_OFF = 0x51009;
inline constexpr uint32_t MSG_CTRL_SOFTKEY_CANCEL = 0x5100a;

// From every screen. wParam: the key code. Data: the screen's context record.

inline constexpr uint32_t MSG_CTRL_DIALOG_KEY_DOWN = 0x5001f;
inline constexpr uint32_t MSG_CTRL_DIALOG_KEY_UP = 0x50020;

// For the settings switchboard.

inline constexpr uint32_t MSG_CTRL_REQUEST_ACCOUNT_INFO = 0x50001;
inline constexpr uint32_t MSG_CTRL_SET_ACCOUNT_DATA = 0x50018;
inline constexpr uint32_t MSG_CTRL_SILENCE = 0x5003d;
inline constexpr uint32_t MSG_CTRL_FACTORY_RESET = 0x50047;
inline constexpr uint32_t MSG_CTRL_PHONE_RESET = 0x50058;
inline constexpr uint32_t MSG_CTRL_RUN_AUTOP = 0x50066;
inline constexpr uint32_t MSG_CTRL_ADD_DIALNOW_RULE = 0x52019;
inline constexpr uint32_t MSG_CTRL_SET_DIALNOW_RULE = 0x5201a;
inline constexpr uint32_t MSG_CTRL_DEL_DIALNOW_RULE = 0x5201b;
inline constexpr uint32_t MSG_CTRL_ADD_DIALREPLACE_RULE = 0x5201c;
inline constexpr uint32_t MSG_CTRL_SET_DIALREPLACE_RULE = 0x5201d;
inline constexpr uint32_t MSG_CTRL_DEL_DIALREPLACE_RULE = 0x5201e;

// For the call history, whichever screen posts them.

/// wParam: the entry's id.
inline constexpr uint32_t MSG_CTRL_DEL_HISTORY = 0x50034;
/// wParam: the kind of history.
inline constexpr uint32_t MSG_CTRL_DEL_ALL_HISTORY = 0x50035;
inline constexpr uint32_t MSG_CTRL_CLEAR_MISSED_CALLS = 0x5005d;
inline constexpr uint32_t MSG_CTRL_CLEAR_FORWARDED_CALLS = 0x5005e;

// For the phone book and the blacklist. A deletion or move has the entry's id in wParam.

inline constexpr uint32_t MSG_CTRL_SAVE_GROUP = 0x50036;
inline constexpr uint32_t MSG_CTRL_DEL_GROUP = 0x50038;
inline constexpr uint32_t MSG_CTRL_DEL_ALL_GROUPS = 0x50039;
inline constexpr uint32_t MSG_CTRL_SAVE_CONTACT = 0x5003a;
inline constexpr uint32_t MSG_CTRL_DEL_CONTACT = 0x5003b;
inline constexpr uint32_t MSG_CTRL_DEL_BLACKLIST = 0x5003e;
inline constexpr uint32_t MSG_CTRL_MOVE_BLACKLIST_TO_CONTACTS = 0x5003f;
inline constexpr uint32_t MSG_CTRL_MOVE_CONTACT_TO_BLACKLIST = 0x50040;
/// Saves a contact or blacklist entry and leaves its editor open.
inline constexpr uint32_t MSG_CTRL_SAVE_ENTRY = 0x50063;

// For the call states and call features.

inline constexpr uint32_t MSG_CTRL_REQUEST_VOICE_MODE = 0x5000d;
inline constexpr uint32_t MSG_CTRL_TIMER_1S = 0x50021;
inline constexpr uint32_t MSG_CTRL_REQUEST_MODE = 0x50023;
/// Data: `DIAL_DATA`.
inline constexpr uint32_t MSG_CTRL_DIAL_OUT = 0x5005a;
inline constexpr uint32_t MSG_CTRL_CLOSE_DIAL = 0x5005c;
/// Data: `DIAL_DATA`.
inline constexpr uint32_t MSG_CTRL_DIAL_NOW = 0x50064;
/// Whichever screen posts it.
inline constexpr uint32_t MSG_CTRL_BLF_PICKUP_DIAL = 0x50073;
inline constexpr uint32_t MSG_CTRL_USE_REMOTE_RINGTONE = 0x50074;
/// wParam: the account.
inline constexpr uint32_t MSG_CTRL_ACD_SUBSCRIBE = 0x50077;

// For the text messages. A deletion has the message's id in wParam, or -1 for all.

inline constexpr uint32_t MSG_CTRL_DEL_INBOX_SMS = 0x50026;
inline constexpr uint32_t MSG_CTRL_DEL_OUTBOX_SMS = 0x50029;
inline constexpr uint32_t MSG_CTRL_DEL_SENTBOX_SMS = 0x5002c;
inline constexpr uint32_t MSG_CTRL_DEL_DRAFTBOX_SMS = 0x5002f;
inline constexpr uint32_t MSG_CTRL_SMS_SEND_DONE = 0x5005b;

// For the factory tests.

inline constexpr uint32_t MSG_CTRL_TEST_SET_BKLIGHT = 0x50005;
inline constexpr uint32_t MSG_CTRL_TEST_SET_LED = 0x50006;
inline constexpr uint32_t MSG_CTRL_TEST_ECHO = 0x50007;
inline constexpr uint32_t MSG_CTRL_TEST_SET_LCD_BIAS = 0x50070;

// Posted, but without a handler on this model.

inline constexpr uint32_t MSG_CTRL_OFF_HOOK = 0x50008;
inline constexpr uint32_t MSG_CTRL_ON_HOOK = 0x50009;
inline constexpr uint32_t MSG_CTRL_HEADSET_KEY = 0x5000a;
inline constexpr uint32_t MSG_CTRL_HANDFREE_KEY = 0x5000b;
inline constexpr uint32_t MSG_CTRL_SEARCH_RESULT = 0x50071;
inline constexpr uint32_t MSG_CTRL_NOTIFY_RESET_FACTORY = 0x52507;

inline constexpr uint32_t kMultiCallWithDialData = 1;

/// What the provisioning service reports. Every value but the last two starts a run on the device.
enum AutopState : uint32_t {
    kAutopUpgradingConfig = 2,
    kAutopFromHomeScreen = 6,
    kAutopInBackground = 7,
    kAutopRunning = 8,
    kAutopStopped = 9,
};
