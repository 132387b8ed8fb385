#include "core/Control.h"

#include <atomic>

#include "access/ParkingRestrictionControl.h"
#include "calls/CallControl.h"
#include "common/Banner.h"
#include "common/Item.h"
#include "common/Message.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "core/DoorControl.h"
#include "core/OldConfigCompat.h"
#include "events/ActionUrlControl.h"
#include "events/DoorOperationEventControl.h"
#include "events/EventLogControl.h"
#include "events/ThirdCamPicControl.h"
#include "management/Lockdowns.h"
#include "platform/device/Device.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Singleton.h"
#include "settings/ContactControl.h"
#include "settings/DownloadTask.h"
#include "settings/Feature.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

namespace {

constexpr const char* kVersion = "1.0.2.64";

struct ModelController : Singleton<ModelController> {
    const std::unique_ptr<CControl> control = GetControl();
};

std::atomic<CControl*> s_standAlone = nullptr;

}  // namespace

CControl* CControl::GetInstance() {
    return ModelController::GetInstance()->control.get();
}

void CControl::ReleaseInstance() {
    ModelController::ReleaseInstance();
}

CControl* CControl::GetActive() {
    CControl* standAlone = s_standAlone;
    return standAlone ? standAlone : GetInstance();
}

void CControl::SetStandAlone(CControl* control) {
    s_standAlone = control;
}

void CControl::AdoptLoopThread() {
    m_loopThread = kt_thread_gettid();
}

bool CControl::IsLoopThread() {
    return GetActive()->m_loopThread == kt_thread_gettid();
}

void CControl::ShowVersion() {
    LogBanner("Control", kVersion);
}

int CControl::Init(void* frameBuffer, int xRes, int yRes) {
    DeclareNumberItems();
    AdoptLoopThread();
    devctrl_set_watchdog(kStartUpWatchdogSeconds);
    MigrateOldConfigOnce();
    ForgetLockdownsLiftedOutside();

    GetCallLogicInstance()->UpdateBklight(true);
    GetUIManage()->Init(frameBuffer, xRes, yRes, ProcessMessageHandle, GetDataHandle);
    GetCallControl()->Init(PostMessageHandle);
    CFeature::GetInstance()->Init(PostMessageHandle);
    CSettingControl::GetInstance()->Init();

    CDoorControl::GetInstance()->Init();
    GetEventLogControl()->Init();
    CParkingRestrictionControl::GetInstance()->Init();
    CThirdCamPicControl::GetInstance()->Init();
    CDoorOperationEventControl::GetInstance()->Init();
    StartActionUrls();

    CDownloadTaskManager::GetInstance()->SetTaskFinishedClearNotifyFunc(TaskLibFinishedClearNotifyFunc);
    CContactControl::GetInstance()->NotifyContactConfigChanged(0, 0);
    CSettingControl::GetInstance()->OnNotifyRemoteConfigChanged();
    CSettingControl::GetInstance()->OnNotifyBSFTConfigChanged();
    PostMessage(MSG_INFO_CONFIG_CHANGED);
    return 0;
}

void CControl::StartActionUrls() {
    if (!CFeature::GetInstance()->GetActionUrlEnable())
        return;
    CActionUrlCtrl::GetInstance()->Init();
    AnnounceSetupCompleted();
}

void CControl::AnnounceSetupCompleted() {
    if (m_bSetupCompleted || !IsNetworkValid())
        return;
    CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(ACTION_URL_SETUPCOMPLETED);
    m_bSetupCompleted = true;
}

int PostMessageHandle(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    return CControl::GetInstance()->AddMsg(msg, wParam, lParam, data, len);
}

int ProcessMessageHandle(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    return CControl::GetInstance()->OnMessage(msg, wParam, lParam, data, len);
}

int GetDataHandle(int category, int id, void* buffer) {
    return CControl::GetInstance()->GetData(category, id, buffer);
}

void TaskLibFinishedClearNotifyFunc() {
    PostToLoop(MSG_CTRL_CLEAR_DOWNLOAD_POOL);
}

void msg_handle(const IpcMessage& message, void* /*context*/) {
    const int length = static_cast<int>(message.data.size());
    const std::string text(TextOf(message.data.data(), length));
    kt_log_debug("recv id=%d, len=%d, buf=%s\n", static_cast<int>(message.id), length, text.c_str());
}
