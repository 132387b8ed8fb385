#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "common/messages/Peers.h"
#include "common/records/ProgrammableKeys.h"
#include "platform/config/Languages.h"
#include "platform/config/TimeZones.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

using TIMEZONE_LIST_T = std::span<const TimeZone>;

struct SETTING_SNTP_STR {
    char szMode[12];  ///< "1": the time comes from SNTP, and only then are the other fields stored.
    char szZoneOffset[64];
    char szZoneName[128];
    char szPrimaryServer[64];
    char szSecondaryServer[64];
    char szReserved[24];
    char szInterval[12];
};

struct SETTING_DATETIME_STR {
    char szReserved[12];
    char szTimeFormat[12];
    char szDateFormat[12];
};

struct SETTING_BKLIGHT_STR {
    char szLevel[12];
    char szTime[12];
};

struct SETTING_LOGIN_STR {
    char szUser[64];
    char szPassword[64];
};

struct SETTING_RINGTONE_STR {
    char szName[64];
};

struct GREET_MSG {
    int32_t nEnable;
    char szText[64];
};

struct BALANCE_STR {
    int32_t nBalance;
    char szServer[64];
    char szPin[64];
};

/// This device searches no LDAP directory, so the limit is all that there is to its settings.
struct LDAP_STR {
    char szMaxHits[12];
};

/// Typed access to the phone-wide settings and the programmable keys. Record operations return 0, or -1 for a null
/// pointer and a failed save; the caller frees a chain with `DeleteChain`. The balance query belongs to the loop
/// thread; any thread may call the rest.
class CPhoneSetting : public Singleton<CPhoneSetting> {
public:
    int GetTimeZoneList(TIMEZONE_LIST_T* list);
    int GetSntpData(SETTING_SNTP_STR* sntp);
    int SetSntpData(const SETTING_SNTP_STR* sntp);
    int GetDatetimeFormat(SETTING_DATETIME_STR* format);
    int SetDatetimeFormat(const SETTING_DATETIME_STR* format);
    int GetBacklight(SETTING_BKLIGHT_STR* backlight);
    int SetBacklight(const SETTING_BKLIGHT_STR* backlight);
    int GetLoginInfo(SETTING_LOGIN_STR* login);
    int SetLoginInfo(const SETTING_LOGIN_STR* login);
    int GetPinInfo(SETTING_LOGIN_STR* login);  ///< Fills only the password.
    int GetRingToneType(SETTING_RINGTONE_STR* ring);
    int SetRingToneType(const SETTING_RINGTONE_STR* ring);
    int GetLDAPSetting(LDAP_STR* ldap);
    int GetGreetMsg(GREET_MSG* greeting);

    int GetLanguageList(LANGUAGE_LIST_T** list);
    int GetLanguageType(char* language);  ///< 12 bytes.
    int SetLanguageType(const char* language);
    int SetFirstLanguage(LANGUAGE_LIST_T** list, const char* name);

    // Texts of 12 bytes. A null one is skipped.
    int GetHandsetVolume(char* talk, char* tone, char* third);
    int SetHandsetVolume(const char* talk, const char* tone, const char* third);
    int GetHeadsetVolume(char* talk, char* tone, char* third);
    int SetHeadsetVolume(const char* talk, const char* tone, const char* third);
    int GetHandfreeVolume(char* talk, char* tone, char* third);
    int SetHandfreeVolume(const char* talk, const char* tone, const char* third);

    // A key of another family is neither read nor written. The setters announce the change.
    int GetSoftkey(const SETTING_DATA_T* request);
    int SetSoftkey(const SETTING_DATA_T* request);
    int GetLinekey(const SETTING_DATA_T* request);
    int SetLinekey(const SETTING_DATA_T* request);
    int GetFunckey(const SETTING_DATA_T* request);
    int SetFunckey(const SETTING_DATA_T* request);
    // Both replace, in the caller's record, a type that is not allowed.
    int GetDsskey(const SETTING_DATA_T* request);
    int SetDsskey(const SETTING_DATA_T* request);
    int CheckDsskeyType(const GENERAL_PROGRAMABLE_KEY_STR_T* key);
    int GetDefaultType(DEFAULT_DATA_T* defaults);
    int GetDefaultAccount(DEFAULT_DATA_T* defaults);
    int GetDialMenuItem(const SETTING_DATA_T* request);

    int GetSoftkeyList(SOFTKEY_LIST_T** list);
    int GetLinekeyList(SOFTKEY_LIST_T** list);
    int GetFunckeyList(SOFTKEY_LIST_T** list);
    int GetDsskeyList(SOFTKEY_LIST_T** list);

    /// The device's own model, which `SetPhoneModel` does not change.
    std::string GetPhoneModel();
    int GetPhoneModel(char* model);  ///< 64 bytes.
    int SetPhoneModel(const char* model);
    int GetQuickResetMode();
    int GetOKToReset();
    int GetLogLevel();
    int SetLogLevel(int level);

    /// 0 when the device is erased whole, 1 when in part, -1 when nothing was erased.
    int ResetToFactory();
    int RunAutop(AutopRequest request = kAutopNow, uint32_t choice = 0);

    /// Gives what the last query of this prepaid account found, and starts the next in the background.
    int GetBalance(BALANCE_STR* account);

    int OnCtrlMessage(uint32_t, uint32_t, uint32_t, void*) { return 0; }

private:
    int CreatBalanceThread(const std::string& url);
    void GetBalanceData_Thread(const std::string& url);

    std::string m_lastBalanceUrl;
    std::atomic<int> m_balance = 0;
    Worker m_balanceQuery;
};
