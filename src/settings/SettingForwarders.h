#pragma once

#include "settings/AccountSetting.h"
#include "settings/AutopSetting.h"
#include "settings/Feature.h"
#include "settings/NetworkSetting.h"
#include "settings/PhoneSetting.h"
#include "settings/Setting.h"
#include "settings/XmlBrowser.h"

struct AUDIO_CODEC_DATA;
struct VIDEO_CODEC_DATA;
struct VOICE_PARAMS_T;

/// The part of `CSettingControl` that only passes a request on to the facade that owns the setting, so that the screens
/// and call control need to know one object. A null pointer is refused and logged.
class SettingForwarders {
public:
    int GetLanData(LAN_STR* lan) { return Network().GetLanData(lan); }
    int SetLanData(const LAN_STR* lan) { return Network().SetLanData(lan); }
    int GetPPPoEData(PPPOE_STR* account) { return Network().GetPPPoEData(account); }
    int SetPPPoEData(const PPPOE_STR* account) { return Network().SetPPPoEData(account); }
    int GetRounterData(NETWORK_PC_STR* port) { return Network().GetRouterData(port); }
    int SetRounterData(const NETWORK_PC_STR* port) { return Network().SetRouterData(port); }
    int GetVpnData(VPN_STR* vpn) { return Network().GetVpnData(vpn); }
    int GetNetConnectType(char* buffer) { return Network().GetNetConnectType(buffer); }
    int GetNetWorkStatus(char* buffer) { return Network().GetNetworkStatus(buffer); }
    int GetLocalIp(char* buffer) { return Network().GetLocalIp(buffer); }
    int GetSubnetMask(char* buffer) { return Network().GetSubnetMask(buffer); }
    int GetMac(char* buffer) { return Network().GetMac(buffer); }
    int GetPhoneStatus(STATUS_GENERAL_STR* status) { return Network().GetPhoneStatus(status); }
    int GetIPAddr(char* buffer) { return Status().GetIPAddr(buffer); }
    int GetMACAddr(char* buffer) { return Status().GetMACAddr(buffer); }
    int GetFirmwareVer(char* buffer) { return Status().GetFirmwareVer(buffer); }
    int GetHardwareVer(char* buffer) { return Status().GetHardwareVer(buffer); }

    int GetAccountData(int account, ACCOUNT_DATA* data) { return Accounts().GetAccountData(account, data); }
    int SetAccountData(int account, const ACCOUNT_DATA* data) { return Accounts().SetAccountData(account, data); }
    int GetAocEnable(int account) { return Accounts().GetAocEnable(account); }

    int SendRedirectRequest() { return Autop().SendRedirectRequest(); }
    bool CheckIfNeedAuth() { return Autop().CheckIfNeedAuth(); }
    int SetAutopCustomData(const char* user, const char* secret) { return Autop().SetAutopCustomData(user, secret); }
    int SaveAutopCustomData() { return Autop().SaveAutopCustomData(); }

    int GetFavoritesData(SPEEDDIAL_STR* list) { return Feature().GetSpeedDail(list); }
    int SetSpeedDial(const SPEEDDIAL_STR* list) { return Feature().SetSpeedDial(list); }
    int ClearSpeedDial(int index) { return Feature().ClearSpeedDial(index); }
    int GetMaxCallTime() { return Feature().GetMaxCallTime(); }
    int GetCanHangUp() { return Feature().GetCanHangUp(); }
    int GetFwdAsTransEnabled() { return Feature().GetFwdAsTransEnabled(); }
    int GetSeparatedMode() { return Feature().GetSeparatedMode(); }
    int SetSeparatedMode(int value) { return Feature().SetSeparatedMode(value); }

    int GetLinekeySetting(const SETTING_DATA_T* request);
    int GetDsskeySetting(const SETTING_DATA_T* request) { return Phone().GetDsskey(request); }
    int GetFunckeySetting(const SETTING_DATA_T* request) { return Phone().GetFunckey(request); }
    int GetSoftkeySetting(const SETTING_DATA_T* request) { return Phone().GetSoftkey(request); }
    int GetDialMenuItemSetting(const SETTING_DATA_T* request) { return Phone().GetDialMenuItem(request); }
    int GetLinekeyList(SOFTKEY_LIST_T** list);
    int GetDsskeyFeatureList(SOFTKEY_LIST_T** list) { return Phone().GetDsskeyList(list); }
    int GetFunckeyFeatureList(SOFTKEY_LIST_T** list) { return Phone().GetFunckeyList(list); }
    int GetSoftkeyFeatureList(SOFTKEY_LIST_T** list) { return Phone().GetSoftkeyList(list); }
    int GetDefFeatureID(DEFAULT_DATA_T* defaults) { return Phone().GetDefaultType(defaults); }
    int GetDefaultAccount(DEFAULT_DATA_T* defaults) { return Phone().GetDefaultAccount(defaults); }
    int GetLogLevel() { return Phone().GetLogLevel(); }
    int SetLogLevel(int level) { return Phone().SetLogLevel(level); }
    int GetDatetimeFormat(SETTING_DATETIME_STR* format) { return Phone().GetDatetimeFormat(format); }
    int GetBanlance(BALANCE_STR* account);
    int GetLDAPConfigData(LDAP_STR* ldap) { return Phone().GetLDAPSetting(ldap); }
    int GetQuickResetMode() { return Phone().GetQuickResetMode(); }
    int GetOKToReset() { return Phone().GetOKToReset(); }

    std::string GetExtFirmwareVer() { return General().GetExtFirmwareVer(); }
    std::string GetXMLHistory() { return General().GetXMLHistory(); }
    std::string GetXMLPhoneBook() { return General().GetXMLPhoneBook(); }
    int GetHotDeskingConfigs(HOT_DESKING_CONFIGS* configs) { return General().GetHotDeskingConfigs(configs); }
    int GetDateDisplayMode(int* mode) { return General().GetDateDisplayMode(mode); }
    int SetDateDisplayMode(int mode) { return General().SetDateDisplayMode(mode); }
    int GetAllDsskey(KEY_INFO_LIST_T** list) { return General().GetAllDsskey(list); }
    int GetAllLinekey(KEY_INFO_LIST_T** list) { return General().GetAllLinekey(list); }
    int GetBLFListData(BLF_LIST_DATA* list) { return General().GetBLFListData(list); }
    int SetBLFListData(const BLF_LIST_DATA* list) { return General().SetBLFListData(list); }
    int GetAreaCodeData(AREA_CODE_DATA* areaCode) { return General().GetAreaCodeData(areaCode); }
    int SetAreaCodeData(const AREA_CODE_DATA* areaCode) { return General().SetAreaCodeData(areaCode); }
    int GetAutopRebootSched(AUTOP_REBOOT_SCHEDULE_DATA_T* data) { return General().GetAutopRebootSched(data); }
    int SetAutopRebootSched(const AUTOP_REBOOT_SCHEDULE_DATA_T* data) { return General().SetAutopRebootSched(data); }
    int GetCallPriorityBarge() { return General().GetCallPriorityBarge(); }
    int GetCallFirstVoiceMail() { return General().GetCallFirstVoiceMail(); }
    int GetPagingPriorityIsActive() { return General().GetPagingPriorityIsActive(); }
    int GetMulticastCodec() { return General().GetMulticastCodec(); }
    int GetViewRemoteHistory() { return General().GetViewRemoteHistory(); }
    int GetHasTransferKey() { return General().GetHasTransferKey(); }
    int GetLocalDndFwd() { return General().GetLocalDndFwd(); }
    int GetAccountLabelType() { return General().GetAccountLabelType(); }
    int GetListFrameType() { return General().GetListFrameType(); }
    int GetShortTextType() { return General().GetShortTextType(); }
    int GetUseStarForIP() { return General().GetUseStarForIP(); }
    int GetPlayRingType() { return General().GetPlayRingType(); }

    int ParseXmlFile() { return Browser().ParseXmlFile(); }
    XmlObjectType GetXmlObjectType() { return Browser().GetXmlObjectType(); }
    int GetTextScreenObject(CFG_TEXT_SCREEN_OBJECT* page) { return Browser().GetTextScreenObject(page); }
    int GetTextMenuObject(CFG_TEXT_MENU_OBJECT* page) { return Browser().GetTextMenuObject(page); }
    int GetDirectoryObject(CFG_XML_BROWSER_DIRECTORY_STR* page) { return Browser().GetDirectoryObject(page); }
    int GetInputScreenObject(CFG_XML_BROWSER_INPUT_SCREEN_STR* page) { return Browser().GetInputScreenObject(page); }

    // The media settings belong to the SIP processes, and cannot be reached from here.
    void SetRoundRobinMode(int) {}
    int GetAudioParams(VOICE_PARAMS_T*) { return -1; }
    int SetAudioParams(const VOICE_PARAMS_T*) { return -1; }
    int GetAudioCodecNum(int) { return -1; }
    int GetAudioCodec(int, int, AUDIO_CODEC_DATA*) { return -1; }
    int SetAudioCodec(int, const AUDIO_CODEC_DATA*) { return -1; }
    int GetVideoParams(VOICE_PARAMS_T*) { return -1; }
    int SetVideoParams(const VOICE_PARAMS_T*) { return -1; }
    int GetVideoCodecNum(int) { return -1; }
    int GetVideoCodec(int, int, VIDEO_CODEC_DATA*) { return -1; }
    int SetVideoCodec(int, const VIDEO_CODEC_DATA*) { return -1; }

protected:
    static CNetworkSetting& Network() { return *CNetworkSetting::GetInstance(); }
    static CStatusControl& Status() { return *CStatusControl::GetInstance(); }
    static CAccountSetting& Accounts() { return *CAccountSetting::GetInstance(); }
    static CAutopSetting& Autop() { return *CAutopSetting::GetInstance(); }
    static CFeature& Feature() { return *CFeature::GetInstance(); }
    static CPhoneSetting& Phone() { return *CPhoneSetting::GetInstance(); }
    static CSetting& General() { return *CSetting::GetInstance(); }
    static CXmlBrowser& Browser() { return *CXmlBrowser::GetInstance(); }
};
