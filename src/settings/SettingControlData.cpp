#include <array>

#include "common/DataIds.h"
#include "common/items/Phone.h"
#include "settings/DataQueries.h"
#include "settings/Fields.h"
#include "settings/SettingControl.h"

namespace {

template <class Facade, class Record, class... More>
void Call(int (Facade::*get)(Record*, More...), void* buffer, More... more) {
    (Facade::GetInstance()->*get)(static_cast<Record*>(buffer), more...);
}

/// Hands the buffer to a facade's operation, as the record that the operation takes.
template <auto Get, auto... More>
void Ask(void* buffer) {
    Call(Get, buffer, More...);
}

template <int (CNetworkSetting::*Get)(char*)>
void AskForText(void* buffer) {
    Call(Get, buffer);
}

template <auto Get, size_t Which>
void AskForVolume(void* buffer) {
    std::array<char*, 3> texts{};
    texts[Which] = static_cast<char*>(buffer);
    (CPhoneSetting::GetInstance()->*Get)(texts[0], texts[1], texts[2]);
}

void AskForAccount(void* buffer) {
    auto* data = static_cast<ACCOUNT_DATA*>(buffer);
    CAccountSetting::GetInstance()->GetAccountData(data->nAccount, data);
}

void AskForRingVolume(void* buffer) {
    const std::string volume = std::to_string(item::kRingVolume.Get());
    CopyText(static_cast<char*>(buffer), volume.size() + 1, volume);
}

constexpr DataQuery<void (*)(void* buffer)> kQueries[] = {
    {DATA_ID_PPPOE, Ask<&CNetworkSetting::GetPPPoEData>},
    {DATA_ID_LAN, Ask<&CNetworkSetting::GetLanData>},
    {DATA_ID_LAN_STATUS, Ask<&CNetworkSetting::GetLanStatus>},
    {DATA_ID_ROUTER, Ask<&CNetworkSetting::GetRouterData>},
    {DATA_ID_VLAN, Ask<&CNetworkSetting::GetVlanData>},
    {DATA_ID_WEB_SERVER, Ask<&CNetworkSetting::GetWebServerData>},
    {DATA_ID_8021X, Ask<&CNetworkSetting::Get8021XData>},
    {DATA_ID_VPN, Ask<&CNetworkSetting::GetVpnData>},
    {DATA_ID_PHONE_STATUS, Ask<&CNetworkSetting::GetPhoneStatus>},
    {DATA_ID_LOCAL_IP, AskForText<&CNetworkSetting::GetLocalIp>},
    {DATA_ID_MAC, AskForText<&CNetworkSetting::GetMac>},
    {DATA_ID_FIRMWARE_VERSION, AskForText<&CNetworkSetting::GetFirmwareVer>},
    {DATA_ID_SUBNET_MASK, AskForText<&CNetworkSetting::GetSubnetMask>},
    {DATA_ID_NETWORK_STATUS, AskForText<&CNetworkSetting::GetNetworkStatus>},
    {DATA_ID_SNTP_STATUS, AskForText<&CNetworkSetting::GetSntpStatus>},
    {DATA_ID_ACCOUNT_DATA, AskForAccount},
    {DATA_ID_AUTOP_DATA, Ask<&CAutopSetting::GetAutopData>},
    {DATA_ID_ALWAYS_FORWARD, Ask<&CSettingControl::GetAlwaysForward>},
    {DATA_ID_BUSY_FORWARD, Ask<&CFeature::GetBusyForward, kWholePhone>},
    {DATA_ID_NO_ANSWER_FORWARD, Ask<&CFeature::GetNoAnswerForward, kWholePhone>},
    {DATA_ID_DND_FEATURE, Ask<&CFeature::GetDndFeature, kWholePhone>},
    {DATA_ID_AUTO_REDIAL, Ask<&CFeature::GetAutoRedial>},
    {DATA_ID_CALL_WAITING, Ask<&CFeature::GetCallWaiting>},
    {DATA_ID_CALL_PARK, Ask<&CFeature::GetCallPark>},
    {DATA_ID_HOT_LINE, Ask<&CFeature::GetHotLine>},
    {DATA_ID_INTERCOM, Ask<&CFeature::GetIntercom>},
    {DATA_ID_SPEED_DIAL, Ask<&CFeature::GetSpeedDail>},
    {DATA_ID_TIMEZONE_LIST, Ask<&CPhoneSetting::GetTimeZoneList>},
    {DATA_ID_SNTP, Ask<&CPhoneSetting::GetSntpData>},
    {DATA_ID_DATETIME_FORMAT, Ask<&CPhoneSetting::GetDatetimeFormat>},
    {DATA_ID_LANGUAGE_LIST, Ask<&CPhoneSetting::GetLanguageList>},
    {DATA_ID_LANGUAGE_TYPE, Ask<&CPhoneSetting::GetLanguageType>},
    {DATA_ID_RING_TONE, Ask<&CPhoneSetting::GetRingToneType>},
    {DATA_ID_BACKLIGHT, Ask<&CPhoneSetting::GetBacklight>},
    {DATA_ID_LOGIN_INFO, Ask<&CPhoneSetting::GetLoginInfo>},
    {DATA_ID_PIN_INFO, Ask<&CPhoneSetting::GetPinInfo>},
    {DATA_ID_SOFTKEY_SETTING, Ask<&CPhoneSetting::GetSoftkey>},
    {DATA_ID_SOFTKEY_LIST, Ask<&CPhoneSetting::GetSoftkeyList>},
    {DATA_ID_LINEKEY_SETTING, Ask<&CPhoneSetting::GetLinekey>},
    {DATA_ID_LINEKEY_LIST, Ask<&CPhoneSetting::GetLinekeyList>},
    {DATA_ID_FUNCKEY_SETTING, Ask<&CPhoneSetting::GetFunckey>},
    {DATA_ID_FUNCKEY_LIST, Ask<&CPhoneSetting::GetFunckeyList>},
    {DATA_ID_DIAL_MENU_ITEM, Ask<&CPhoneSetting::GetDialMenuItem>},
    {DATA_ID_HANDSET_TALK_VOLUME, AskForVolume<&CPhoneSetting::GetHandsetVolume, 0>},
    {DATA_ID_HANDSET_TONE_VOLUME, AskForVolume<&CPhoneSetting::GetHandsetVolume, 1>},
    {DATA_ID_HANDSET_THIRD_VOLUME, AskForVolume<&CPhoneSetting::GetHandsetVolume, 2>},
    {DATA_ID_HEADSET_TALK_VOLUME, AskForVolume<&CPhoneSetting::GetHeadsetVolume, 0>},
    {DATA_ID_HEADSET_TONE_VOLUME, AskForVolume<&CPhoneSetting::GetHeadsetVolume, 1>},
    {DATA_ID_HEADSET_THIRD_VOLUME, AskForVolume<&CPhoneSetting::GetHeadsetVolume, 2>},
    {DATA_ID_HANDFREE_TALK_VOLUME, AskForVolume<&CPhoneSetting::GetHandfreeVolume, 0>},
    {DATA_ID_HANDFREE_TONE_VOLUME, AskForVolume<&CPhoneSetting::GetHandfreeVolume, 1>},
    {DATA_ID_HANDFREE_THIRD_VOLUME, AskForVolume<&CPhoneSetting::GetHandfreeVolume, 2>},
    {DATA_ID_RING_VOLUME_TEXT, AskForRingVolume},
    {DATA_ID_KEY_VOLUME,
     [](void* buffer) { *static_cast<int32_t*>(buffer) = CSetting::GetInstance()->GetKeyVolume(); }},
    {DATA_ID_XML_DOWNLOAD, Ask<&CXmlBrowser::DownloadXmlFile>},
    {DATA_ID_XML_PARSE, [](void*) { CXmlBrowser::GetInstance()->ParseXmlFile(); }},
};

}  // namespace

int CSettingControl::GetData(int /*dialog*/, int id, void* buffer) {
    if (!buffer)
        return RefuseNull("SettingControl GetData");
    const auto* query = FindDataQuery(kQueries, id);
    if (!query)
        return -1;
    query->answer(buffer);
    return 0;
}
