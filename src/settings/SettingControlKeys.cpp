#include <algorithm>

#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "common/DialogIds.h"
#include "common/KeyCodes.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "settings/Calling.h"
#include "settings/Fields.h"
#include "settings/Screens.h"
#include "settings/SettingControl.h"
#include "settings/StoreBlock.h"
#include "ui/UIManage.h"

namespace {

CPhoneSetting& PhoneSettings() {
    return *CPhoneSetting::GetInstance();
}

std::optional<int> NumberIn(const void* data, int len) {
    struct Number {
        int32_t value;
    };
    const auto number = WholeRecord<Number>(data, len);
    return number ? std::optional(number->value) : std::nullopt;
}

template <auto Set, auto... More>
int Store(const void* data, int len) {
    return StoreBlock(Set, data, len, More...);
}

int StoreLanguage(const void* data, int len) {
    const int result = PhoneSettings().SetLanguageType(data ? std::string(TextOf(data, len)).c_str() : nullptr);
    GetUIManage()->ReloadLanguage();
    return result;
}

int StoreKeyVolume(const void* data, int len) {
    const auto volume = NumberIn(data, len);
    if (!volume)
        return RefuseNull();
    CSetting::GetInstance()->SetKeyVolume(*volume);
    return 0;
}

/// A key that is set to no type goes back to its default, a line key with its account.
void ApplyDefaults(const SETTING_DATA_T& request, KeyFamily family) {
    GENERAL_PROGRAMABLE_KEY_STR_T* key = request.Key();
    if (!key || ToInt(TextOf(key->type)) != kKeyTypeNone)
        return;
    DEFAULT_DATA_T defaults{.nKeyID = request.nKeyID};
    PhoneSettings().GetDefaultType(&defaults);
    PhoneSettings().GetDefaultAccount(&defaults);
    CopyText(key->type, defaults.szType);
    if (family == KeyFamily::Line)
        CopyText(key->param2, defaults.szAccount);
}

int StoreSoftKey(const void* data, int len) {
    const auto request = WholeRecord<SETTING_DATA_T>(data, len).value_or(SETTING_DATA_T{});
    ApplyDefaults(request, KeyFamily::Soft);
    return PhoneSettings().SetSoftkey(&request);
}

int StoreLineKey(const void* data, int len) {
    const auto request = WholeRecord<SETTING_DATA_T>(data, len).value_or(SETTING_DATA_T{});
    ApplyDefaults(request, KeyFamily::Line);
    return PhoneSettings().SetLinekey(&request);
}

enum class Then { Stay, Close, Reboot };

/// A screen whose data is stored whatever the key.
struct Form {
    DialogId dialog;
    int (*store)(const void* data, int len);
    Then then;
};

constexpr Form kForms[] = {
    {DLG_ID_CALL_WAITING, Store<&CFeature::SetCallWaiting>, Then::Stay},
    {DLG_ID_HOT_LINE, Store<&CFeature::SetHotLine>, Then::Close},
    {DLG_ID_AUTO_REDIAL, Store<&CFeature::SetAutoRedial>, Then::Stay},
    {DLG_ID_INTERCOM, Store<&CFeature::SetIntercom>, Then::Close},
    {DLG_ID_FORWARD, Store<&CSettingControl::SetAlwaysForward, kWholePhone>, Then::Stay},
    {DLG_ID_LANGUAGE, StoreLanguage, Then::Close},
    {DLG_ID_LOGIN, Store<&CPhoneSetting::SetLoginInfo>, Then::Close},
    {DLG_ID_SNTP, Store<&CPhoneSetting::SetSntpData>, Then::Close},
    {DLG_ID_MANUAL_TIME, Store<&CPhoneSetting::SetSntpData>, Then::Close},
    {DLG_ID_DATETIME_FORMAT, Store<&CPhoneSetting::SetDatetimeFormat>, Then::Close},
    {DLG_ID_BACKLIGHT, Store<&CPhoneSetting::SetBacklight>, Then::Close},
    {DLG_ID_IEEE8021X, Store<&CNetworkSetting::Set8021XData>, Then::Stay},
    {DLG_ID_DHCP, Store<&CNetworkSetting::SetLanData>, Then::Stay},
    {DLG_ID_STATIC_IP, Store<&CNetworkSetting::SetLanData>, Then::Stay},
    {DLG_ID_VPN, Store<&CNetworkSetting::SetVpnData>, Then::Reboot},
    {DLG_ID_WEB_SERVER, Store<&CNetworkSetting::SetWebServerData>, Then::Stay},
    {DLG_ID_PPPOE, Store<&CNetworkSetting::SetPPPoEData>, Then::Stay},
    {DLG_ID_PC_PORT, Store<&CNetworkSetting::SetRouterData>, Then::Reboot},
    {DLG_ID_VLAN, Store<&CNetworkSetting::SetVlanData>, Then::Stay},
    {DLG_ID_AUTOP, Store<&CAutopSetting::SetAutopData>, Then::Close},
    {DLG_ID_VOLUME_KEY, StoreKeyVolume, Then::Close},
    {DLG_ID_SOFT_KEY, StoreSoftKey, Then::Close},
    {DLG_ID_LINE_KEY, StoreLineKey, Then::Close},
    {DLG_ID_FUNC_KEY, Store<&CPhoneSetting::SetFunckey>, Then::Close},
};

int OnDndKey(const void* data, int len) {
    const auto dnd = WholeRecord<DND_DATA>(data, len);
    if (CFeature::GetInstance()->SetDndFeature(dnd ? &*dnd : nullptr, kWholePhone, true) != 0)
        return 0;
    CloseScreen();
    DialFeatureCode(DefaultAccount(), TextOf(dnd->nEnable ? dnd->szOnCode : dnd->szOffCode));
    return 0;
}

int OnRingToneKey(uint32_t key, const void* data, int len) {
    if (key == KEY_CODE_OK) {
        calls::StopRingAndTone();
        StoreBlock(&CPhoneSetting::SetRingToneType, data, len);
        CloseScreen();
    } else if (key == KEY_CODE_CANCEL) {
        GetCallLogicInstance()->PlayRing(false);
    }
    return 0;
}

/// In place of a key these screens say which of the mode's three volumes they hand over.
int OnVolumeChosen(int (CPhoneSetting::*set)(const char*, const char*, const char*), uint32_t which, const void* data,
                   int len) {
    constexpr uint32_t kThird = 2;
    if (which > kThird)
        return 0;
    const std::string volume(TextOf(data, len));
    std::array<const char*, 3> texts{};
    texts[which] = data ? volume.c_str() : nullptr;
    (PhoneSettings().*set)(texts[0], texts[1], texts[2]);
    CloseScreen(which == kThird ? kThird : 0);
    return 0;
}

void SetRingVolume(int volume, bool save) {
    GetCallLogicInstance()->SetRingVolume(volume, save);
}

void PreviewRing(bool on) {
    GetCallControl()->PlayRing(on, !on);
}

void TryRingVolume(uint32_t key, int volume) {
    if (key == KEY_CODE_DOWN)
        GetCallLogicInstance()->SetVoiceMode(kVoiceModeHandsFree);
    if (volume <= 0 && key != KEY_CODE_RIGHT) {
        PreviewRing(false);
        return;
    }
    SetRingVolume(volume, false);
    if (key == KEY_CODE_DOWN || (key == KEY_CODE_RIGHT && volume == 1))
        PreviewRing(true);
}

int OnRingVolumeKey(uint32_t key, std::optional<int> volume) {
    if (!volume) {
        kt_log_err("%s DLG_ID_VOLUME_RING failed, lpData is NULL", "OnKeyDown");
        return -1;
    }
    if (key == KEY_CODE_DOWN || key == KEY_CODE_LEFT || key == KEY_CODE_RIGHT) {
        TryRingVolume(key, *volume);
    } else if (key == KEY_CODE_OK) {
        SetRingVolume(*volume, true);
        PreviewRing(false);
        CloseScreen();
    } else if (key == KEY_CODE_CANCEL) {
        PreviewRing(false);
    }
    return 0;
}

int OnAutopConfirmKey(uint32_t key) {
    if (key == KEY_CODE_FUNC_1) {
        PhoneSettings().RunAutop(kAutopUserChoice, 0);
        GetUIManage()->OpenHome();
    } else if (key == KEY_CODE_FUNC_4) {
        PhoneSettings().RunAutop(kAutopUserChoice, 1);
    }
    return 0;
}

int OnKeyOfOtherScreen(uint32_t key, uint32_t dialog, const void* data, int len) {
    switch (dialog) {
    case DLG_ID_DND:
        return OnDndKey(data, len);
    case DLG_ID_RING_LIST:
    case DLG_ID_RING_TONE:
        return OnRingToneKey(key, data, len);
    case DLG_ID_VOLUME_HANDSET:
        return OnVolumeChosen(&CPhoneSetting::SetHandsetVolume, key, data, len);
    case DLG_ID_VOLUME_HEADSET:
        return OnVolumeChosen(&CPhoneSetting::SetHeadsetVolume, key, data, len);
    case DLG_ID_VOLUME_HANDFREE:
        return OnVolumeChosen(&CPhoneSetting::SetHandfreeVolume, key, data, len);
    case DLG_ID_VOLUME_RING:
        return OnRingVolumeKey(key, NumberIn(data, len));
    case DLG_ID_REBOOT:
        devctrl_reboot();
        return 0;
    case DLG_ID_AUTOP_CONFIRM:
        return OnAutopConfirmKey(key);
    case DLG_ID_XML_BROWSER:
        if (key == KEY_CODE_OK || key == KEY_CODE_MUTE)
            OpenXmlPage(std::string(TextOf(data, len)));
        return 0;
    default:
        return 0;
    }
}

}  // namespace

int CSettingControl::OnKeyDown(uint32_t key, uint32_t dialog, void* data, int len) {
    const auto form = std::ranges::find(kForms, static_cast<int>(dialog), &Form::dialog);
    if (form == std::end(kForms))
        return OnKeyOfOtherScreen(key, dialog, data, len);
    const bool stored = form->store(data, len) == 0;
    if (form->then == Then::Close)
        CloseScreen();
    else if (form->then == Then::Reboot && stored)
        RebootWithNotice();
    return 0;
}

int CSettingControl::OnKeyUp(uint32_t key, uint32_t dialog, void* data) {
    if (dialog == DLG_ID_IDLE)
        OnIdleKeyUp(key, data);
    return 0;
}
