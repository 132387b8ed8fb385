#pragma once

/// A screen's id: the lParam of its control messages and the category of its data queries.
enum DialogId : int {
    DLG_ID_NONE = 0,  ///< The controller itself.
    DLG_ID_IDLE = 1,
    DLG_ID_DIAL = 2,
    DLG_ID_HISTORY = 3,
    DLG_ID_SENDING = 7,
    DLG_ID_RECEIVING = 8,
    DLG_ID_TALKING = 9,
    DLG_ID_HOLD = 10,
    DLG_ID_CONFERENCE = 11,
    DLG_ID_STATUS_MENU = 12,
    DLG_ID_SETTING = 37,
    DLG_ID_LCD_TEST = 63,
    DLG_ID_KPAD_TEST = 65,
    DLG_ID_LED_TEST = 66,
    DLG_ID_BKLIGHT_TEST = 67,
    DLG_ID_ECHO_TEST = 68,
    DLG_ID_TXT_INBOX = 74,
    DLG_ID_TXT_SENTBOX = 75,
    DLG_ID_TXT_NEW = 76,
    DLG_ID_TXT_DRAFTBOX = 77,
    DLG_ID_TXT_SEND = 78,
    DLG_ID_TXT_CONTENT = 79,
    DLG_ID_TXT_REPLY = 81,
    DLG_ID_TXT_OUTBOX = 82,
    DLG_ID_BLACKLIST = 83,
    DLG_ID_BLACKLIST_SETTING = 84,
    DLG_ID_VOICE_MSG_DETAIL = 88,
    DLG_ID_VOICE_MSG_SETTING = 89,
    DLG_ID_VOLUME_RING = 102,
    DLG_ID_DIAL_MENU = 103,
    DLG_ID_ACD_LOGIN = 118,
    DLG_ID_ACD = 119,
    DLG_ID_LCD_VOLTAGE_TEST = 136,
    DLG_ID_BASE_SETTING = 141,  ///< The settings screens of the stand-alone controller.
};
