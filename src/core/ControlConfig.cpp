// Who reloads what when a section of the configuration has changed.

#include "access/AntiPassbackControl.h"
#include "access/AuthenticationControl.h"
#include "access/ICKeyControl.h"
#include "access/ParkingRestrictionControl.h"
#include "calls/CallLogic.h"
#include "calls/ZolpCallControl.h"
#include "common/Message.h"
#include "common/items/Account.h"
#include "common/items/Controller.h"
#include "common/items/Management.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "core/DeviceEventControl.h"
#include "core/DoorControl.h"
#include "doors/AlarmControl.h"
#include "doors/DoorLock.h"
#include "doors/HeatControl.h"
#include "doors/InputControl.h"
#include "doors/InterlockControl.h"
#include "doors/LedControl.h"
#include "doors/LiftControl.h"
#include "doors/MediaControl.h"
#include "doors/Output12VControl.h"
#include "doors/RelayControl.h"
#include "doors/WebRelayControl.h"
#include "events/ActionUrlControl.h"
#include "events/DoorHistoryControl.h"
#include "events/OfflineDataControl.h"
#include "events/SMTPControl.h"
#include "events/ThirdCamPicControl.h"
#include "management/DclientControl.h"
#include "management/Lockdowns.h"
#include "platform/config/Items.h"
#include "platform/util/Log.h"
#include "readers/Osdp485Control.h"
#include "readers/RFCardControl.h"
#include "readers/WiegandControl.h"
#include "schedules/RelaySchedule.h"
#include "settings/ContactControl.h"
#include "settings/SettingControl.h"

namespace {

struct ChangedItem {
    int32_t key;
};
constexpr ChangedItem kUnknownItem{-1};

void ReloadOutputs() {
    GetRelayControl()->ReloadCfg();
    GetLedControl()->ReloadCfg();
    GetMediaControl()->ReloadCfg();
}

void ReloadDoorSide() {
    GetRFCardControl()->ReloadCfg();
    GetInputControl()->ReloadCfg();
    CDoorControl::GetInstance()->ReloadCfg();
    GetSMTPControl()->ReloadCfg();
    CZolpCallControl::DiscoveryConfigChanged();
    GetOutput12VControl()->ReloadCfg();
    GetHeatControl()->ReloadCfg();
    GetWiegandControl()->ReloadCfg();
    GetRelayScheduleInstance()->ReloadCfg();
    GetWebRelayControl()->ReloadCfg();
    GetICKeyControl()->ReloadCfg();
    GetPrivateKeyControl()->ReloadCfg();
    GetDoorHistoryControl()->ReloadCfg();
    GetAlarmControl()->ReloadCfg();
    GetDeviceEventControl()->ReloadCfg();
    GetLiftControl()->ReloadCfg();
    GetOsdp485Control()->ReloadCfg();
    CAntiPassbackControl::GetInstance()->ReloadCfg();
    CInterlockControl::GetInstance()->ReloadCfg();
    GetAuthenticationControl()->ReloadCfg();
    GetMediaControl()->ReloadCfg();
    CParkingRestrictionControl::GetInstance()->ReloadCfg();
    CThirdCamPicControl::GetInstance()->ReloadCfg();
    COfflineDataControl::GetInstance()->ReloadCfg();
}

/// The cloud names a device's location through its first account. Saved at once, so that a location that another
/// process saves later takes the place of this one; the same one is not written back, which could undo a change that
/// has not been announced yet.
void AdoptCloudLocation() {
    if (CDclientControl::GetInstance()->GetServerConnectMode() != kServerCloud)
        return;
    const std::string location = item::kAccountDisplayName[0].Get();
    if (location != item::kDeviceLocation.Get()) {
        item::kDeviceLocation.Set(location);
        SaveDoorSettingsInBackground();
    }
}

}  // namespace

void CControl::OnConfigChanged(int changed, uint32_t lParam, const void* data, int len) {
    kt_log_debug("MSG_CTRL_CONFIG_CHANGED");
    // Another process may have saved the section, and announced it so.
    if (cfg_reload(changed) != 0)
        kt_log_err("[%s-%s-%d] section %d is not read again: what was read before stays in force", KT_HERE, changed);
    PostMessage(MSG_INFO_CONFIG_CHANGED, changed);
    if (changed == section::kContacts) {
        CContactControl::GetInstance()->NotifyContactConfigChanged(changed, lParam);
        return;
    }

    CSettingControl::GetInstance()->NotifyConfigChanged(changed,
                                                        WholeRecord<ChangedItem>(data, len).value_or(kUnknownItem).key);
    if (changed == section::kDoor || changed == section::kPhone)
        ReloadOutputs();
    if (changed == section::kDoor) {
        ForgetLockdownsLiftedOutside();
        ReloadDoorSide();
    }
    if (changed == section::kDoor || changed == section::kFeatures)
        CActionUrlCtrl::GetInstance()->ReloadCfg();
    if (changed == 0)
        AdoptCloudLocation();
    CCallLogic::NotifyConfigChanged(changed);
}
