// The control messages that are addressed to the controller itself. Those about calls are in ControlCalls.cpp.

#include <algorithm>

#include "calls/CallLogic.h"
#include "common/DialogIds.h"
#include "common/Message.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "core/DoorControl.h"
#include "doors/RelayControl.h"
#include "events/ActionUrlControl.h"
#include "events/EventLogControl.h"
#include "platform/device/Device.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "settings/AutopSetting.h"
#include "settings/ContactControl.h"
#include "settings/DownloadTask.h"
#include "settings/NetworkSetting.h"
#include "settings/SettingControl.h"
#include "settings/WritesBehind.h"
#include "ui/UIManage.h"

namespace {

constexpr uint32_t kWiegandDelayTicks = 60 * kTicksPerSecond;

struct SoftKeyRemap {
    uint32_t control;
    uint32_t softKey;
};
constexpr SoftKeyRemap kSoftKeyRemaps[] = {
    {MSG_CTRL_SOFTKEY_ENTER, MSG_SOFTKEY_ENTER},       {MSG_CTRL_SOFTKEY_BACK, MSG_SOFTKEY_BACK},
    {MSG_CTRL_SOFTKEY_TRANSFER, MSG_SOFTKEY_TRANSFER}, {MSG_CTRL_SOFTKEY_HOLD, MSG_SOFTKEY_HOLD},
    {MSG_CTRL_SOFTKEY_RESUME, MSG_SOFTKEY_RESUME},     {MSG_CTRL_SOFTKEY_CONFERENCE, MSG_SOFTKEY_CONFERENCE},
    {MSG_CTRL_SOFTKEY_SPARE, MSG_SOFTKEY_SPARE},       {MSG_CTRL_SOFTKEY_DND_ON, MSG_SOFTKEY_DND_ON},
    {MSG_CTRL_SOFTKEY_DND_OFF, MSG_SOFTKEY_DND_OFF},   {MSG_CTRL_SOFTKEY_CANCEL, MSG_SOFTKEY_CANCEL},
};

void Reboot() {
    kt_log_warn("process MSG_CTRL_REBOOT");
    if (const int state = item::kPhoneState.Get(); state >= kPhoneInCall) {
        kt_log_warn("No Reboot in status %d", state);
        return;
    }
    ipc_broadcast(Broadcast::Reboot);
    CCallLogic::OnKillSelf();
    Worker::Sleep(1s);
    devctrl_reboot();
}

/// Shortens the half hour for which a Wiegand reader stays marked as tampered with.
void StartWiegandDelay(const void* data, int len) {
    if (!data) {
        kt_log_err("[%s-%s-%d],lpData is NULL.\n", KT_HERE);
        return;
    }
    const std::string_view number = TextOf(data, len);
    const int reader = number.size() == 1 ? number[0] - '1' : -1;
    if (reader < 0 || reader >= kReaderPortCount) {
        kt_log_err("[%s-%s-%d],value does not exist", KT_HERE);
        return;
    }
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_SETDELAY_WIEGAND + reader, kWiegandDelayTicks);
    CDoorControl::GetInstance()->KillTimer(TIMER_ID_WIEGAND_TAMPER + reader);
}

void OnTimeSynchronized() {
    GetEventLogControl()->SetNTPSuccTime();
    GetEventLogControl()->Add(EventLogType::DeviceState, event_status::kOccurred);
    CControl::OnDeviceEventLog();
}

}  // namespace

int CControl::OnDlgCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    if (const auto* remap = std::ranges::find(kSoftKeyRemaps, msg, &SoftKeyRemap::control);
        remap != std::end(kSoftKeyRemaps)) {
        PostMessage(remap->softKey);
        return 0;
    }

    const int value = static_cast<int>(wParam);
    switch (msg) {
    case MSG_CTRL_DIALOG_KEY_DOWN:
        CSettingControl::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case MSG_CTRL_RELOAD_LANGUAGE:
        GetUIManage()->ReloadLanguage();
        [[fallthrough]];
    case MSG_CTRL_HOME:
        OnHome();
        break;
    case MSG_CTRL_CONFIG_CHANGED:
        OnConfigChanged(value, lParam, data, len);
        break;
    case MSG_CTRL_SETTINGS_WRITTEN:
        CWritesBehind::GetInstance()->TakeWritten();
        break;
    case MSG_CTRL_NETWORK_CHANGED:
        OnNetworkChanged(wParam);
        break;
    case MSG_CTRL_IP_CONFLICT:
        PostMessage(MSG_UI_OPEN_IP_CONFLICT, 0, 0, data, len);
        break;
    case MSG_CTRL_UPDATE_NETWORK_LED:
        CDoorControl::UpdateNetworkLed();
        break;
    case MSG_CTRL_AUTOP_STATE:
        OnAutopState(wParam);
        break;
    case MSG_CTRL_REBOOT:
        Reboot();
        break;
    case MSG_CTRL_KILL_SELF:
        CCallLogic::OnKillSelf();
        devctrl_set_watchdog(0);
        kt_log_err("This is not error. Phone process receives kill_self msg");
        WaitForTheEnd();
        break;
    case MSG_CTRL_RELAY_DTMF:
        GetRelayControl()->AddDtmf(value, KeyedCall{});  // In no call: it names nobody and hangs nothing up.
        break;
    case MSG_CTRL_DTMF_RECEIVED:
        CDoorControl::GetInstance()->OnDtmfReceived(value);
        break;
    case MSG_CTRL_WIEGAND_DELAY:
        StartWiegandDelay(data, len);
        break;
    case MSG_CTRL_ADD_EVENT_LOG:
        GetEventLogControl()->Add(static_cast<EventLogType>(value), static_cast<int>(lParam), TextOf(data, len));
        break;
    case MSG_CTRL_TIME_SYNCHRONIZED:
        OnTimeSynchronized();
        break;
    case MSG_CTRL_DOWNLOAD_REMOTE_BOOK:
        CSettingControl::GetInstance()->DownLoadRemoteBook(value);
        break;
    case MSG_CTRL_UPDATE_BSFT_CONTACT:
        CContactControl::GetInstance()->UpdateBSFTContact(value);
        break;
    case MSG_CTRL_CLEAR_DOWNLOAD_POOL:
        CDownloadTaskManager::GetInstance()->DelAllDownloadPool();
        break;
    default:
        return OnCallCtrlMessage(msg, wParam, lParam, data, len);
    }
    return 0;
}

void CControl::OnNetworkChanged(uint32_t state) {
    CNetworkControl::GetInstance()->OnNetworkChanged();
    GetCallLogicInstance()->OnNetworkChanged(IsNetworkConnected());
    AnnounceSetupCompleted();
    if (IsNetworkValid())
        CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(ACTION_URL_IPCHANGED);
    CDoorControl::OnSetExternelLed();
    PostMessage(MSG_INFO_NETWORK_STATE, state, DLG_ID_DHCP);
}

void CControl::OnAutopState(uint32_t state) {
    if (state == kAutopRunning || state == kAutopStopped) {
        kt_log_info("%s", state == kAutopRunning ? "autop state is running" : "autop state stopped");
        CAutopSetting::GetInstance()->SetAutopRunningState(state == kAutopRunning);
        return;
    }
    if (GetCallLogicInstance()->GetCallCount() > 0) {
        kt_log_warn("autop can't start, there is any call.");
        return;
    }
    devctrl_set_watchdog(0);
    GetCallLogicInstance()->SetIdleMode();

    static constexpr char kUpgrading[] = "Configuration upgrading...";
    if (state == kAutopInBackground) {
        PostMessage(MSG_UI_OPEN_PROVISIONING);
        return;
    }
    if (state == kAutopUpgradingConfig)
        PostMessage(MSG_UI_OPEN_INFO, 0, 0, kUpgrading, sizeof kUpgrading);
    else if (state == kAutopFromHomeScreen)
        PostMessage(MSG_UI_OPEN_HOME);
    WaitForTheEnd();
}

void CControl::WaitForTheEnd() {
    while (!get_quitflag() && Worker::Sleep(200ms)) {
    }
    DelAllMsg();
}
