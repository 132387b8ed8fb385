#include "settings/SettingControl.h"

#include "callfeatures/ACDLogic.h"
#include "callfeatures/BLFControl.h"
#include "callfeatures/Contact.h"
#include "calls/CallLogic.h"
#include "common/items/Account.h"
#include "common/items/Phone.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/device/Device.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "settings/FeatureControl.h"
#include "settings/Screens.h"
#include "ui/UIManage.h"

namespace {

bool IsAuto(std::string_view ring) {
    return ring.empty() || EqualsIgnoringCase(ring, "AUTO");
}

bool NamesNoFile(std::string_view ring) {
    return IsAuto(ring) || EqualsIgnoringCase(ring, "DEFAULT");
}

std::string ChooseRing(std::string ring, std::string_view number, int account) {
    if (NamesNoFile(ring) && !number.empty()) {
        if (char contactsRing[sizeof CONTACT_DATA_T::szRing];
            GetContactInstance()->GetContactInfo(account, number, {}, contactsRing) == 0)
            ring = contactsRing;
        if (IsAuto(ring))
            ring = IsSipAccount(account) ? item::kAccountRing[account].Get() : "";
    }
    return NamesNoFile(ring) ? item::kRingTone.Get() : ring;
}

void CloseAcdScreen() {
    if (GetUIManage()->GetCurDlgID() == DLG_ID_ACD)
        CloseScreen();
}

}  // namespace

int CSettingControl::Init() {
    m_nRemoteBookTicks = m_nBSFTTicks = m_nCheckTicks = 0;
    m_RemoteBook = {};
    m_nRemoteSearchEnable = m_nBSFTUpdateEnable = kNotRead;
    GetLangType();
    return 0;
}

int CSettingControl::NotifyConfigChanged(int section, int key) {
    if (IsSipAccount(section)) {
        GetCallLogicInstance()->UpdateBklight(true);
        AccountConfigChanged(section);
    }
    if (section >= kFirstExpansionSection && section < kFirstExpansionSection + kExpansionModuleCount) {
        TellScreens(MSG_INFO_EXP_KEY_CHANGED, section - kFirstExpansionSection);
        return 0;
    }
    switch (section) {
    case section::kPhone:
        return SettingConfigChanged(section);
    case section::kProgrammableKeys:
        return ProgrammableKeyConfigChanged(section);
    case section::kRemotePhonebook:
        OnNotifyRemoteConfigChanged();
        return 0;
    case section::kBroadsoftPhonebook:
        OnNotifyBSFTConfigChanged();
        return 0;
    default:
        return CFeatureControl::GetInstance()->FeatureConfigChanged(section, key);
    }
}

int CSettingControl::SettingConfigChanged(int section) {
    if (section != section::kPhone)
        return -1;
    if (const int previous = m_nLangType; GetLangType() != previous)
        PostToLoop(MSG_CTRL_RELOAD_LANGUAGE);
    return 0;
}

int CSettingControl::GetLangType() {
    return m_nLangType = item::kLanguage.Get();
}

int CSettingControl::ProgrammableKeyConfigChanged(int section) {
    if (section != section::kProgrammableKeys)
        return -1;
    kt_log_debug("CSettingControl::ProgrammableKeyConfigChanged");
    CBLFControl::GetInstance()->UpdateBLFKeyConfig();
    if (CACDLogic::GetInstance()->UpdateACDKeyConfig())
        CloseAcdScreen();
    TellScreens(MSG_INFO_UPDATE_STATUS);
    return 0;
}

int CSettingControl::AccountConfigChanged(int account) {
    CBLFControl::GetInstance()->OnURIConfigChanged(account);
    CloseAcdScreen();
    CACDLogic::GetInstance()->SetACDState(account, kAcdLoggedOut);
    TellScreens(MSG_INFO_UPDATE_STATUS);
    return 0;
}

std::string CSettingControl::GetFullRingFile(std::string_view ring, std::string_view number, int account) {
    const std::string name = ChooseRing(std::string(ring), number, account);
    for (const char* folder : {"", kBuiltInRings, kUserRings}) {
        if (!name.empty() && FileExists(folder + name))
            return folder + name;
    }
    kt_log_err("no matched ring file %s; user default", name.c_str());
    return std::string(kBuiltInRings) + item::kRingTone.fallback;
}

int CSettingControl::GetSipHackingEnable() {
    for (int account = 0; account < kAccountCount; ++account) {
        if (const int protection = item::kSipHackingProtection[account].Get())
            return protection;
    }
    return 0;
}

int CSettingControl::GetDirectKeyValue() {
    return devctrl_get_direct_key_value();
}
