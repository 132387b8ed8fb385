#include "settings/PhoneSetting.h"

#include "common/items/Phone.h"
#include "common/items/Status.h"
#include "core/FactoryReset.h"
#include "platform/config/Config.h"
#include "platform/download/Download.h"
#include "platform/download/Transfer.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/Fields.h"
#include "settings/NetworkSetting.h"

namespace {

constexpr size_t kModelTextSize = 64;
constexpr size_t kMaxBalanceAnswer = 100;
/// The id of the status broadcast that says so.
constexpr uint32_t kTimeSettingsChanged = 3;

Fields SntpFields(SETTING_SNTP_STR& sntp) {
    const Fields server = {{sntp.szZoneOffset, item::kTimeZoneOffset},
                           {sntp.szZoneName, item::kTimeZoneName},
                           {sntp.szPrimaryServer, item::kPrimarySntpServer},
                           {sntp.szSecondaryServer, item::kSecondarySntpServer},
                           {sntp.szInterval, item::kSntpInterval}};
    return {{sntp.szMode, item::kTimeMode}, TextOf(sntp.szMode) == "1" ? server : ReadOnly(server)};
}

Fields FormatFields(SETTING_DATETIME_STR& format) {
    return {{format.szTimeFormat, item::kTimeFormat}, {format.szDateFormat, item::kDateFormat}};
}

Fields BacklightFields(SETTING_BKLIGHT_STR& backlight) {
    return {{backlight.szLevel, AsText(item::kBacklightLevel)}, {backlight.szTime, AsText(item::kBacklightTime)}};
}

Fields LoginFields(SETTING_LOGIN_STR& login) {
    return {{login.szUser, item::kLoginUser}, {login.szPassword, item::kLoginPassword}};
}

Fields PinFields(SETTING_LOGIN_STR& login) {
    return {login.szPassword, item::kPhonePin};
}

Fields RingFields(SETTING_RINGTONE_STR& ring) {
    return {ring.szName, Or(item::kRingTone, "")};
}

Fields LdapFields(LDAP_STR& ldap) {
    return {ldap.szMaxHits, item::kLdapMaxHits};
}

Fields GreetingFields(GREET_MSG& greeting) {
    return {{greeting.nEnable, item::kGreetingEnable}, {greeting.szText, item::kGreetingText}};
}

int AnnounceTimeSettings(int section) {
    return SaveAndAnnounceSection(section) == 0 ? ipc_broadcast(Broadcast::StatusChanged, kTimeSettingsChanged) : -1;
}

int GetVolumes(const IntItems<3>& volumes, std::array<char*, 3> texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i])
            AsText(volumes[i]).CopyTo(texts[i], kNumberTextSize);
    }
    return 0;
}

int SetVolumes(const IntItems<3>& volumes, std::array<const char*, 3> texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i])
            AsText(volumes[i]).Set(texts[i]);
    }
    return SaveAndAnnounceSection(volumes.section);
}

int SetText(TextItem item, const char* text, const char* operation = __builtin_FUNCTION()) {
    if (!text)
        return RefuseNull(operation);
    item.Set(text);
    return SaveSection(item.section);
}

}  // namespace

int CPhoneSetting::GetTimeZoneList(TIMEZONE_LIST_T* list) {
    return GetList(list, cfg_get_timezone_list);
}

int CPhoneSetting::GetSntpData(SETTING_SNTP_STR* sntp) {
    return GetRecord(sntp, SntpFields);
}

int CPhoneSetting::SetSntpData(const SETTING_SNTP_STR* sntp) {
    return SetRecord(sntp, SntpFields, AnnounceTimeSettings);
}

int CPhoneSetting::GetDatetimeFormat(SETTING_DATETIME_STR* format) {
    return GetRecord(format, FormatFields);
}

int CPhoneSetting::SetDatetimeFormat(const SETTING_DATETIME_STR* format) {
    return SetRecord(format, FormatFields);
}

int CPhoneSetting::GetBacklight(SETTING_BKLIGHT_STR* backlight) {
    return GetRecord(backlight, BacklightFields);
}

int CPhoneSetting::SetBacklight(const SETTING_BKLIGHT_STR* backlight) {
    return SetRecord(backlight, BacklightFields);
}

int CPhoneSetting::GetLoginInfo(SETTING_LOGIN_STR* login) {
    return GetRecord(login, LoginFields);
}

int CPhoneSetting::SetLoginInfo(const SETTING_LOGIN_STR* login) {
    return SetRecord(login, LoginFields);
}

int CPhoneSetting::GetPinInfo(SETTING_LOGIN_STR* login) {
    return GetRecord(login, PinFields);
}

int CPhoneSetting::GetRingToneType(SETTING_RINGTONE_STR* ring) {
    return GetRecord(ring, RingFields);
}

int CPhoneSetting::SetRingToneType(const SETTING_RINGTONE_STR* ring) {
    return SetRecord(ring, RingFields);
}

int CPhoneSetting::GetLDAPSetting(LDAP_STR* ldap) {
    return GetRecord(ldap, LdapFields);
}

int CPhoneSetting::GetGreetMsg(GREET_MSG* greeting) {
    return GetRecord(greeting, GreetingFields);
}

int CPhoneSetting::GetLanguageList(LANGUAGE_LIST_T** list) {
    return GetList(
        list, +[] { return cfg_get_lang_list(section::kDeviceTexts); });
}

int CPhoneSetting::GetLanguageType(char* language) {
    return GetText(language, kNumberTextSize, AsText(item::kLanguage));
}

int CPhoneSetting::SetLanguageType(const char* language) {
    return SetText(AsText(item::kLanguage), language);
}

int CPhoneSetting::SetFirstLanguage(LANGUAGE_LIST_T** list, const char* name) {
    if (!list || !name) {
        kt_log_err("SetFirstLanguage failed,the pLangList or language is NULL.");
        return -1;
    }
    for (LANGUAGE_LIST_T** link = list; *link; link = &(*link)->next) {
        if (LANGUAGE_LIST_T* language = *link; TextOf(language->szName) == name) {
            *link = language->next;
            language->next = *list;
            *list = language;
            return 0;
        }
    }
    kt_log_err("SetFirstLanguage failed,Language List has no \"%s\" language.", name);
    return -1;
}

int CPhoneSetting::GetHandsetVolume(char* talk, char* tone, char* third) {
    return GetVolumes(item::kHandsetVolumes, {talk, tone, third});
}

int CPhoneSetting::SetHandsetVolume(const char* talk, const char* tone, const char* third) {
    return SetVolumes(item::kHandsetVolumes, {talk, tone, third});
}

int CPhoneSetting::GetHeadsetVolume(char* talk, char* tone, char* third) {
    return GetVolumes(item::kHeadsetVolumes, {talk, tone, third});
}

int CPhoneSetting::SetHeadsetVolume(const char* talk, const char* tone, const char* third) {
    return SetVolumes(item::kHeadsetVolumes, {talk, tone, third});
}

int CPhoneSetting::GetHandfreeVolume(char* talk, char* tone, char* third) {
    return GetVolumes(item::kHandsFreeVolumes, {talk, tone, third});
}

int CPhoneSetting::SetHandfreeVolume(const char* talk, const char* tone, const char* third) {
    return SetVolumes(item::kHandsFreeVolumes, {talk, tone, third});
}

std::string CPhoneSetting::GetPhoneModel() {
    return item::kModel.Get();
}

int CPhoneSetting::GetPhoneModel(char* model) {
    return GetText(model, kModelTextSize, item::kModel);
}

int CPhoneSetting::SetPhoneModel(const char* model) {
    return SetText(item::kConfiguredModel, model);
}

int CPhoneSetting::GetQuickResetMode() {
    return item::kQuickResetMode.Get();
}

int CPhoneSetting::GetOKToReset() {
    return item::kOkKeyResets.Get();
}

int CPhoneSetting::GetLogLevel() {
    return item::kLogLevel.Get();
}

int CPhoneSetting::SetLogLevel(int level) {
    return SetAndSave(item::kLogLevel, level);
}

int CPhoneSetting::ResetToFactory() {
    switch (EraseDevice()) {
    case Erasure::Whole:
        return 0;
    case Erasure::Partly:
        return 1;
    case Erasure::Nothing:
        break;
    }
    return -1;
}

int CPhoneSetting::RunAutop(AutopRequest request, uint32_t choice) {
    return ipc_send(peer::kProvisioning, MSG_P2AUTOP_RUN, request, choice);
}

int CPhoneSetting::GetBalance(BALANCE_STR* account) {
    if (!account) {
        kt_log_err("%s failed, input is NULL.", __func__);
        return -1;
    }
    const std::string server(TextOf(account->szServer));
    const std::string pin = UrlEncode(TextOf(account->szPin));
    if (server.empty() || pin.empty())
        return -1;
    if (CreatBalanceThread("http://" + server + "/ASPNET2/GetClientBalance.ashx?pin=" + pin) != 0) {
        kt_log_err("%s: Create thread failed!", __func__);
        return -1;
    }
    account->nBalance = m_balance;
    return 0;
}

int CPhoneSetting::CreatBalanceThread(const std::string& url) {
    if (m_balanceQuery.IsRunning())
        return 0;
    if (url != m_lastBalanceUrl)
        m_balance = 0;
    m_lastBalanceUrl = url;
    return m_balanceQuery.Start("Balance", [this, url] { GetBalanceData_Thread(url); }) ? 0 : -1;
}

void CPhoneSetting::GetBalanceData_Thread(const std::string& url) {
    if (const auto answer = rfo_download_to_memory(url, {.maxBytes = kMaxBalanceAnswer}))
        m_balance = ToInt(kt_str_trim_char(*answer, ','));
}
