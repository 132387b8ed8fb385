#include "calls/CallLogic.h"
#include "calls/CallSupport.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "platform/device/Device.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "settings/Calling.h"
#include "settings/FeatureControl.h"
#include "settings/Screens.h"
#include "settings/SettingControl.h"
#include "settings/StoreBlock.h"

namespace {

void ResetAndRestart() {
    ipc_broadcast(Broadcast::Reboot);
    TellScreens(MSG_UI_OPEN_INFO, "Phone is resetting to factory.  Please wait...");
    CPhoneSetting::GetInstance()->ResetToFactory();
    devctrl_reboot();
    CControl::GetActive()->WaitForTheEnd();
}

/// The watchdog stays armed, so the doors work again even if the service never restarts the device.
void ProvisionAndRestart() {
    CAutopSetting& autop = *CAutopSetting::GetInstance();
    TellScreens(MSG_UI_OPEN_INFO, "Configuration upgrading...");
    const bool custom = autop.GetAutopRunType() == kAutopWithCustomEntry;
    const int result = CPhoneSetting::GetInstance()->RunAutop(custom ? kAutopWithCustomParameters : kAutopNow);
    autop.SetAutopRunType(kAutopOrdinary);
    if (result == 0)
        CControl::GetActive()->WaitForTheEnd();
    else
        kt_log_err("[%s-%s-%d] the provisioning service cannot be reached", KT_HERE);
}

void StoreAccount(int account, const void* data, int len) {
    const auto record = WholeRecord<ACCOUNT_DATA>(data, len);
    CAccountSetting::GetInstance()->SetAccountData(account, record ? &*record : nullptr);
    CloseScreen();
}

int OnDialRuleMessage(uint32_t msg, const void* data, int len) {
    switch (msg) {
    case MSG_CTRL_ADD_DIALNOW_RULE:
        return StoreBlock(&CSetting::AddDialNowRule, data, len);
    case MSG_CTRL_SET_DIALNOW_RULE:
        return StoreBlock(&CSetting::SetDialNowRule, data, len);
    case MSG_CTRL_DEL_DIALNOW_RULE:
        return StoreBlock(&CSetting::DelDialNowRule, data, len);
    case MSG_CTRL_ADD_DIALREPLACE_RULE:
        return StoreBlock(&CSetting::AddDialReplaceRule, data, len);
    case MSG_CTRL_SET_DIALREPLACE_RULE:
        return StoreBlock(&CSetting::SetDialReplaceRule, data, len);
    case MSG_CTRL_DEL_DIALREPLACE_RULE:
        return StoreBlock(&CSetting::DelDialReplaceRule, data, len);
    default:
        return 0;
    }
}

int StoreForward(const FORWARD_DATA& rule, int account) {
    CFeature& feature = *CFeature::GetInstance();
    switch (rule.kind) {
    case ForwardKind::Always:
        return feature.SetAlwaysForward(&rule, account, false);
    case ForwardKind::Busy:
        return feature.SetBusyForward(&rule, account, false);
    case ForwardKind::NoAnswer:
        return feature.SetNoAnswerForward(&rule, account, false);
    }
    return -1;
}

}  // namespace

int CSettingControl::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    switch (msg) {
    case MSG_CTRL_REQUEST_ACCOUNT_INFO:
        OnRequestAccountInfo();
        break;
    case MSG_CTRL_SET_ACCOUNT_DATA:
        StoreAccount(static_cast<int>(wParam), data, len);
        break;
    case MSG_CTRL_DIALOG_KEY_DOWN:
        OnKeyDown(wParam, lParam, data, len);
        break;
    case MSG_CTRL_DIALOG_KEY_UP:
        OnKeyUp(wParam, lParam, data);
        break;
    case MSG_CTRL_SILENCE:
        calls::StopRingAndTone();
        GetCallLogicInstance()->SetVoiceMode(kVoiceModeReset);
        break;
    case MSG_CTRL_FACTORY_RESET:
        ResetAndRestart();
        break;
    case MSG_CTRL_PHONE_RESET:
        RebootPhone();
        break;
    case MSG_CTRL_RUN_AUTOP:
        ProvisionAndRestart();
        break;
    default:
        OnDialRuleMessage(msg, data, len);
    }
    return 0;
}

int CSettingControl::OnRequestAccountInfo() {
    const ACCOUNT_INFO_LIST accounts = CCallLogic::GetAccountList();
    CControl::GetActive()->PostMessage(MSG_INFO_ACCOUNT_INFO, 0, 0, &accounts, sizeof accounts);
    return 0;
}

int CSettingControl::RebootPhone() {
    ipc_broadcast(Broadcast::Reboot);
    RebootWithNotice();
    return 0;
}

void CSettingControl::RebootWithNotice() {
    TellScreens(MSG_UI_OPEN_INFO, "Phone reset. Please wait...");
    devctrl_reboot();
}

int CSettingControl::ResetToFactory() {
    return Phone().ResetToFactory();
}

int CSettingControl::GetAlwaysForward(FORWARD_DATA* rule) {
    return Feature().GetAlwaysForward(rule, FeatureKeyAccount());
}

int CSettingControl::SetAlwaysForward(const FORWARD_DATA* rule, int account) {
    if (!rule) {
        kt_log_err("File %s Function %s faile, the buffer is NULL", __FILE_NAME__, __func__);
        return -1;
    }
    return StoreForward(*rule, account) == 0 ? CFeatureControl::GetInstance()->OnFeaturesStored(account) : -1;
}

int CSettingControl::SetAlwaysForwardByMode(const FORWARD_DATA* rule, int account) {
    return SetAlwaysForward(rule, Feature().GetForwardSeparatedMode() ? account : kWholePhone);
}

int CSettingControl::SetDndFeature(const DND_DATA* dnd, int account) {
    if (Feature().SetDndFeature(dnd, account, false) != 0)
        return -1;
    return CFeatureControl::GetInstance()->OnFeaturesStored(account);
}

int CSettingControl::SetDsskey(const SETTING_DATA_T* request) {
    const int result = Phone().SetDsskey(request);
    CloseScreen();
    return result;
}
