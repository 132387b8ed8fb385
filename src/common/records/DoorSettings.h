#pragma once

#include <cstdint>

// The groups of door-phone settings that `CDoorSetting` reads and writes. Fields called "option" or "text" are only
// carried for the device's other processes.

struct DOORSETTING_GENERAL_T {
    int32_t nOptionA;
    int32_t nOptionB;
    int32_t nTamperAlarm;
    int32_t nOptionC;
    int32_t nOptionD;
    int32_t nLightSensorMax;
    int32_t nLightSensorMin;  ///< Read only.
    int32_t nTamperThreshold;
    int32_t nReserved;
    char szText[64];
};

struct DOORSETTING_PASSWORD {
    int32_t nPublicCodeEnable;
    int32_t nOption;  ///< Read only.
    char szAccessCode[3][64];
    char szPublicCode[64];
};

/// Keys are codes here: 0 to 9 the digits, 10 "*", 11 "#", -1 none.
struct DOORSETTING_LOCK {
    int32_t nLevel;
    int32_t nDelay;
    int32_t nOptionA;
    int32_t nOptionB;
    int32_t nOptionC;
    int32_t nDtmfMode;           ///< Read only. 0: one key for each relay.
    int32_t nDtmfKey[3];         ///< The third is read only.
    int32_t nKeySequence[3][4];  ///< Read only.
};

struct DOORSETTING_SLIDERSHOW {
    char szPicture[5][64];
    char szInterval[5][12];
};

struct DOORSETTING_CONTACT {
    int32_t nCount;
    char szContact[16][64];
};

struct DOORSETTING_STANDBY {
    int32_t nMode;
    int32_t nTime;
    char szText[256];
    int32_t nOption;
};

struct DOORSETTING_LED {
    int32_t nMode;
    int32_t nTime;
};

struct DOORSETTING_VOLUME {
    int32_t nHandsFree;
    int32_t nRing;
    int32_t nKeyTone;
};

struct DOORSETTING_DEVICE_STATUS {
    int32_t nNetworkState;
    char szReserved[64];
    char szModel[64];
    char szDeviceText[64];
    char szIpAddress[64];
    char szMacAddress[64];
    char szFirmwareVersion[64];
    char szHardwareVersion[64];
};

/// What a call event does.
struct DOORSETTING_EVENT_ACTION {
    int32_t nSnapshotByFtp;
    int32_t nSnapshotByMail;
};

/// Of the first five inputs.
struct DOORSETTING_DOOR_INPUT {
    int32_t nEnable[5];
    int32_t nDelay[5];
};

/// The actions of the first three inputs, and whom an input calls.
struct DOORSETTING_DOOR_ACTION {
    struct Input {
        int32_t nFtp;
        int32_t nCall;
        int32_t nMail;
        int32_t nActionUrl;
        int32_t nRelay;
    };
    Input inputs[3];
    char szCallNumber[64];
    char szCallName[64];
};

struct DOORSETTING_DOOR_NETWORK_EVENT {
    int32_t nRelay[4];
};

struct DOORSETTING_DOOR_SIP_EVENT {
    int32_t nRelay[4];
};

/// Where the device hangs.
struct DOORSETTING_DISCOVER {
    char szBuilding[12];
    char szUnit[12];
    char szFloor[12];
    char szRoom[12];
    char szDevice[12];
    char szCommunity[12];
    char szMode[12];
    char szIpAddress[64];  ///< Read only.
};
static_assert(sizeof(DOORSETTING_DISCOVER) == 148);

/// What a card read does.
struct DOORSETTING_DOOR_CARD {
    int32_t nSnapshotByFtp;
    int32_t nSnapshotByMail;
    int32_t nActionUrl;
    char szActionUrl[512];
};

struct DOORSETTING_CLOUD_UPLOAD {
    char szUrl[128];
    char szUser[64];
    char szPassword[64];
};

struct DOORSETTING_HEAT {
    int32_t nEnable;
    int32_t nPeriod;
    int32_t nThreshold;
    int32_t nOptionA;
    int32_t nOptionB;
};

struct DOORSETTING_RTSP_T {
    int32_t nEnable;
};

struct DOORSETTING_WEBRELAY {
    int32_t nType;  ///< 0: the local relay.
    char szAddress[64];
    char szUser[64];
    char szPassword[64];
};

/// Motion detection, with the FTP and e-mail settings of its actions.
struct DOORSETTING_MOTION_DETECT {
    int32_t nEnable;
    int32_t nOptionA[3];
    int32_t nDelay;  ///< Shares its item with `nTimeout`, whose value is the one that is stored.
    int32_t nOptionB[2];
    int32_t nTimeout;
    char szFtpServer[64];
    int32_t nFtpPort;
    char szFtpUser[64];
    char szFtpPassword[64];
    char szFtpPath[64];
    char szMailServer[64];
    int32_t nMailPort;
    char szMailUser[64];
    char szMailPassword[64];
    char szMailSubject[64];
    char szRecipientAddress[64];
    char szRecipientName[64];
    char szSenderAddress[64];
    char szSenderName[64];
    char szMailBody[64];
    char szCallNumber[64];
    char szCallName[64];
    // The actions are read only.
    int32_t nFtpAction;
    int32_t nCallAction;
    int32_t nMailAction;
    int32_t nUrlAction;
    int32_t nOtherAction;
};

/// The device's place on the management platform.
struct DOORSETTING_ZOLP {
    char szAddress[64];
    int32_t nExtension;
    int32_t nDeviceType;
    char szUploadServer[256];  ///< Read only.
};
