#include "core/ControlAlone.h"

#include "calls/CallControl.h"
#include "common/DialogIds.h"
#include "common/Item.h"
#include "common/KeyCodes.h"
#include "common/Message.h"
#include "common/messages/Control.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"
#include "settings/Feature.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

namespace {

struct StandAloneController : Singleton<StandAloneController> {
    CControlAlone control;
};

/// How many loops this thread runs, one inside a handler of the other: while any does, it cannot wait for them to end.
thread_local int t_loopDepth = 0;

}  // namespace

CControlAlone* CControlAlone::GetInstanceAlone() {
    return &StandAloneController::GetInstance()->control;
}

void CControlAlone::ReleaseInstanceAlone() {
    StandAloneController::ReleaseInstance();
}

CControlAlone::CControlAlone() {
    SetStandAlone(this);
}

CControlAlone::~CControlAlone() {
    SetStandAlone(nullptr);
}

int CControlAlone::Init(void* frameBuffer, int xRes, int yRes) {
    kt_log_err("CControlAlone::Init");
    DeclareNumberItems();
    AdoptLoopThread();
    devctrl_set_watchdog(kStartUpWatchdogSeconds);
    GetCallLogicInstance()->UpdateBklight(true);
    GetUIManage()->SetUIManageBaseType(1);
    GetUIManage()->Init(frameBuffer, xRes, yRes, ProcessMessageHandleA, GetDataHandleA);
    GetCallControl()->Init(PostMessageHandleA);
    CFeature::GetInstance()->Init(PostMessageHandleA);
    StartActionUrls();
    return 0;
}

void CControlAlone::Run() {
    if (!EnterLoop())
        return;
    AdoptLoopThread();
    while (!get_quitflag() && !Worker::StopRequested() && !m_isEnding)
        HandleMessages();
    LeaveLoop();
}

int CControlAlone::ProcessMsg() {
    if (EnterLoop()) {
        HandleMessages();
        LeaveLoop();
    }
    return 0;
}

bool CControlAlone::EndLoop() {
    if (t_loopDepth > 0)
        return false;
    const std::lock_guard lock(m_loopMutex);
    m_isEnding = true;
    SetWaitEvent();
    return m_loopLeft.Wait(m_loopMutex, [this] { return m_loopsRunning == 0; });
}

bool CControlAlone::EnterLoop() {
    const std::lock_guard lock(m_loopMutex);
    if (m_isEnding)
        return false;
    ++m_loopsRunning;
    ++t_loopDepth;
    return true;
}

// Once this has unlocked, the controller may be gone.
void CControlAlone::LeaveLoop() {
    --t_loopDepth;
    const std::lock_guard lock(m_loopMutex);
    --m_loopsRunning;
    m_loopLeft.NotifyAll();
}

void CControlAlone::HandleMessages() {
    WaitForEvent();
    while (!m_isEnding) {
        std::optional<MESSAGE_T> message = TakeMsg();
        if (!message)
            break;
        OnMessage(*message);
    }
}

int CControlAlone::OnMessage(MESSAGE_T& message) {
    switch (ClassOf(message.nMsg)) {
    case MessageClass::KeyDown:
        return OnKeyDown(message.wParam);
    case MessageClass::Timer:
        GetCallControl()->OnTimer(message.wParam);
        [[fallthrough]];
    case MessageClass::KeyUp:
        PostMessage(message.nMsg, message.wParam, message.lParam);
        return 0;
    case MessageClass::Control:
        kt_log_debug("MSG_CTRL msg = %X", message.nMsg);
        return OnCtrlMessage(message);
    case MessageClass::CallNotice:
        return GetCallControl()->OnCallMessage(message.nMsg, message.wParam, message.lParam, message.Data(),
                                               message.Length());
    default:
        return 0;
    }
}

int CControlAlone::OnKeyDown(uint32_t key) {
    if ((key >= KEY_CODE_NUM_1 && key <= KEY_CODE_OK) || (key >= KEY_CODE_FUNC_1 && key <= KEY_CODE_FUNC_4))
        PostMessage(MSG_KEY_DOWN, key);
    return 0;
}

int CControlAlone::OnCtrlMessage(MESSAGE_T& message) {
    if (message.lParam == DLG_ID_NONE || message.nMsg == MSG_CTRL_CONFIG_CHANGED)
        OnDlgCtrlMessage(message.nMsg, message.wParam, message.lParam, message.Data(), message.Length());
    else if (message.lParam == DLG_ID_BASE_SETTING)
        CSettingControl::GetInstance()->OnCtrlMessage(message.nMsg, message.wParam, message.lParam, message.Data(),
                                                      message.Length());
    return 0;
}

CControlAlone* control_create() {
    return CControlAlone::GetInstanceAlone();
}

void control_destroy() {
    if (!CControlAlone::GetInstanceAlone()->EndLoop()) {
        kt_log_err("[%s-%s-%d] the controller is not destroyed while its loop runs", KT_HERE);
        return;
    }
    CControlAlone::ReleaseInstanceAlone();
}

int PostMessageHandleA(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    return CControl::GetActive()->AddMsg(msg, wParam, lParam, data, len);
}

int ProcessMessageHandleA(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    return CControl::GetActive()->OnMessage(msg, wParam, lParam, data, len);
}

int GetDataHandleA(int category, int id, void* buffer) {
    return CControl::GetActive()->GetData(category, id, buffer);
}
