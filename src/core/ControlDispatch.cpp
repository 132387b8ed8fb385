#include <algorithm>
#include <array>

#include "callfeatures/BLFControl.h"
#include "calls/CallControl.h"
#include "calls/RobinCallControl.h"
#include "common/DialogIds.h"
#include "common/KeyCodes.h"
#include "common/Message.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Screen.h"
#include "common/messages/Web.h"
#include "core/Control.h"
#include "core/DoorControl.h"
#include "doors/InputControl.h"
#include "events/ActionURIControl.h"
#include "management/DclientControl.h"
#include "management/WebControl.h"
#include "platform/util/Log.h"
#include "screens/TestControl.h"
#include "settings/ContactControl.h"
#include "settings/History.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

namespace {

/// The messages whose data holds pointers, or is a record that only this process knows how to build.
constexpr uint32_t kInternalData[] = {
    MSG_CTRL_DOORPHONE_OPEN_DOOR,
    MSG_CTRL_DOORPHONE_OPEN_DOOR_WITHOUT_WEBRELAY,
    MSG_CTRL_DOORPHONE_OPEN_DOORS_OF_PASS,
    MSG_CTRL_DOORPHONE_OPEN_DOOR_FOR_HTTP,
    MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY,
    MSG_W2P_ADD_DOOR_HISTORY,
    MSG_CTRL_DIALOG_KEY_DOWN,
    MSG_CTRL_DIALOG_KEY_UP,
    MSG_CTRL_SAVE_GROUP,
    MSG_CTRL_SAVE_CONTACT,
    MSG_CTRL_SAVE_ENTRY,
    MSG_CTRL_SEARCH_RESULT,
    MSG_UI_OPEN_OPTION,
    MSG_UI_OPEN_CONFIRM,
};

constexpr int kLongestScreenRecord = 4096;

enum class Handler { None, Controller, Settings, History, Contacts, Calls, BusyLamps, FactoryTests };

constexpr bool IsAnyOf(uint32_t value, std::initializer_list<uint32_t> values) {
    return std::ranges::find(values, value) != values.end();
}

constexpr Handler HandlerOfScreen(uint32_t dialog) {
    if (dialog == DLG_ID_NONE)
        return Handler::Controller;
    if (IsAnyOf(dialog, {DLG_ID_IDLE, DLG_ID_SETTING, DLG_ID_BASE_SETTING}))
        return Handler::Settings;
    if (IsAnyOf(dialog, {DLG_ID_DIAL, DLG_ID_SENDING, DLG_ID_RECEIVING, DLG_ID_TALKING, DLG_ID_HOLD, DLG_ID_CONFERENCE,
                         DLG_ID_TXT_INBOX, DLG_ID_TXT_SENTBOX, DLG_ID_TXT_NEW, DLG_ID_TXT_DRAFTBOX, DLG_ID_TXT_SEND,
                         DLG_ID_TXT_CONTENT, DLG_ID_TXT_REPLY, DLG_ID_TXT_OUTBOX, DLG_ID_VOICE_MSG_DETAIL,
                         DLG_ID_VOICE_MSG_SETTING, DLG_ID_ACD_LOGIN, DLG_ID_ACD}))
        return Handler::Calls;
    if (IsAnyOf(dialog, {DLG_ID_LCD_TEST, DLG_ID_KPAD_TEST, DLG_ID_LED_TEST, DLG_ID_BKLIGHT_TEST, DLG_ID_ECHO_TEST,
                         DLG_ID_LCD_VOLTAGE_TEST}))
        return Handler::FactoryTests;
    if (IsAnyOf(dialog, {DLG_ID_BLACKLIST, DLG_ID_BLACKLIST_SETTING, DLG_ID_CONTACT_LIST, DLG_ID_CONTACT_EDITOR,
                         DLG_ID_GROUP_LIST, DLG_ID_GROUP_EDITOR, DLG_ID_REMOTE_BOOK, DLG_ID_BROADSOFT_BOOK}))
        return Handler::Contacts;
    return Handler::None;
}

/// A few ids have one handler whoever posts them: their lParam may be a value, and not a screen.
constexpr Handler HandlerOf(uint32_t msg, uint32_t lParam) {
    if (IsAnyOf(msg,
                {MSG_CTRL_CONFIG_CHANGED, MSG_CTRL_ADD_EVENT_LOG, MSG_CTRL_WIEGAND_DELAY, MSG_CTRL_SETTINGS_WRITTEN}))
        return Handler::Controller;
    if (IsAnyOf(msg, {MSG_CTRL_DEL_HISTORY, MSG_CTRL_DEL_ALL_HISTORY, MSG_CTRL_CLEAR_MISSED_CALLS,
                      MSG_CTRL_CLEAR_FORWARDED_CALLS}))
        return Handler::History;
    if (msg == MSG_CTRL_BLF_PICKUP_DIAL)
        return Handler::BusyLamps;
    return HandlerOfScreen(lParam);
}

void OnDoorInputHigh(int input) {
    constexpr std::array kActions = {CDoorControl::InputAAction, CDoorControl::InputBAction,
                                     CDoorControl::InputCAction};
    kt_log_info("%s-%d: receive door%c event-High", "OnKeyUp", __LINE__, 'A' + input);
    const int exitButton = 2 * input + 1;
    if (GetInputControl()->GetInputTrigLevel(exitButton) == 1)
        kActions.at(input)();
}

}  // namespace

int CControl::AddExternalMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    if (data && len > 0 && std::ranges::count(kInternalData, msg) > 0) {
        kt_log_err("[%s-%s-%d] msg %#x: its data is not accepted from another process", KT_HERE, msg);
        return -1;
    }
    if (msg == MSG_W2P_ACTION_URI && GetActionURIControlInstance()->RefuseWhileBacklogged())
        return 0;
    return Queue({.nMsg = msg, .wParam = wParam, .lParam = lParam, .fromPeer = true}, data, len);
}

int CControl::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    switch (ClassOf(msg)) {
    case MessageClass::Control:
        OnCtrlMessage(msg, wParam, lParam, data, len);
        return 0;
    case MessageClass::Sip:
    case MessageClass::Netcast:
        GetCallControl()->OnSipMessage(msg, wParam, lParam, data, len);
        return 0;
    case MessageClass::KeyDown:
        if (OnKeyDown(wParam))
            return 0;
        break;
    case MessageClass::KeyUp:
        OnKeyUp(wParam);
        break;
    case MessageClass::Timer:
        OnTimer(wParam);
        break;
    case MessageClass::CallNotice:
        GetCallControl()->OnCallMessage(msg, wParam, lParam, data, len);
        break;
    case MessageClass::Web:
        CWebControl::GetInstance()->OnWebMessage(msg, wParam, lParam, data, len);
        break;
    case MessageClass::Management:
        CDclientControl::GetInstance()->OnDclientMessage(msg, wParam, lParam, data, len);
        break;
    default:
        kt_log_err("[%s-%d] unspport msg:%#x\n", __func__, __LINE__, msg);
    }
    PostMessage(msg, wParam, lParam, data, len);
    return 0;
}

int CControl::PostMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    if (!data || len <= 0)
        return GetUIManage()->ProcessMsg(msg, wParam, lParam, data);
    // The screens are not told the length, and the block may come from another process.
    std::vector<char> padded(std::max(len + 1, kLongestScreenRecord));
    std::memcpy(padded.data(), data, len);
    return GetUIManage()->ProcessMsg(msg, wParam, lParam, padded.data());
}

/// Returns whether the key is used up, so that the screens must not see it.
bool CControl::OnKeyDown(uint32_t key) {
    if (key == KEY_CODE_FACTORY_RESET)
        GetCallLogicInstance()->SetResetTimer();
    return key == KEY_CODE_FUNC_1 && GetRobinCallControl()->OnPushButton(true);
}

void CControl::OnKeyUp(uint32_t key) {
    if (key == KEY_CODE_FACTORY_RESET)
        OnFactoryResetKeyUp();
    constexpr std::array kDoorInputs = {KEY_CODE_DOOR_INPUT_A, KEY_CODE_DOOR_INPUT_B, KEY_CODE_DOOR_INPUT_C};
    if (const auto input = std::ranges::find(kDoorInputs, key); input != kDoorInputs.end())
        OnDoorInputHigh(static_cast<int>(input - kDoorInputs.begin()));
}

void CControl::OnFactoryResetKeyUp() {
    CDoorControl::RebootAfterReset(GetCallLogicInstance()->ResetToFactory() == CCallLogic::ResetOutcome::Erased);
}

void CControl::OnTimer(uint32_t timerId) {
    if (timerId != kBaseTick)
        return;
    CDoorControl::GetInstance()->OnTimer(timerId);
    GetCallControl()->OnTimer(kBaseTick);
    CSettingControl::GetInstance()->OnDownloadCheckTimer(kBaseTick);
}

int CControl::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
    if (msg != MSG_CTRL_DOWNLOAD_REMOTE_BOOK && msg != MSG_CTRL_UPDATE_BSFT_CONTACT)
        kt_log_debug("MSG_CTRL msg = %X", msg);
    if (IsDoorMessage(msg))
        return CDoorControl::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);

    switch (HandlerOf(msg, lParam)) {
    case Handler::Controller:
        OnDlgCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case Handler::Settings:
        CSettingControl::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case Handler::History:
        CHistoryControl::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case Handler::BusyLamps:
        CBLFControl::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case Handler::FactoryTests:
        CTestControl::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case Handler::Contacts:
        CContactControl::GetInstance()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case Handler::Calls:
        GetCallControl()->OnCtrlMessage(msg, wParam, lParam, data, len);
        break;
    case Handler::None:
        break;
    }
    return 0;
}

int CControl::OnHome() {
    const int calls = GetCallLogicInstance()->GetCallCount();
    kt_log_debug("CControl::OnHome() nCallCount = %d", calls);
    if (calls > 0) {
        GetUIManage()->DelDlgBehindDial();
        return GetCallControl()->ActiveFirstCall(0);
    }
    GetUIManage()->OpenHome();
    return GetCallControl()->BackFromTalking();
}

bool CControl::IsNetworkConnected() {
    return item::kNetworkState.Get() == kNetworkConnected;
}

bool CControl::IsNetworkValid() {
    return IsNetworkConnected() && CCallControl::IsValidIpAddr(item::kCurrentIpAddress.Get());
}
