#include "ui/Dlg.h"

#include <algorithm>
#include <optional>

#include "calls/CallAccounts.h"
#include "common/DataIds.h"
#include "common/Limits.h"
#include "common/items/Account.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "ui/Language.h"
#include "ui/ProgrammableKeys.h"
#include "ui/UIManage.h"

namespace {

constexpr int kSoftKeyPitch = 33;
constexpr int kSoftKeyTop = 51;
constexpr int kSoftKeyWidth = 32;
constexpr int kSoftKeyHeight = 13;

std::optional<ACCOUNT_INFO_LIST> ReadAccounts() {
    ACCOUNT_INFO_LIST accounts{};
    if (CWindow::GetData(DLG_ID_NONE, DATA_ID_ACCOUNT_LIST, &accounts) < 0) {
        kt_log_err("DATA_ID_ACCOUNT_LIST failed.");
        return std::nullopt;
    }
    return accounts;
}

bool IsRegistered(const ACCOUNT_INFO_T& account) {
    return account.nState == kAccountRegistered;
}

}  // namespace

void CDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Init(dc, post);
}

void CDlg::Init(CDotDC* dc, MessageHandler post) {
    m_status = CUIManage::GetInstance()->GetUIStatus();
    for (int x = 0; CBtn & key : m_softKeys) {
        key.Init(x, kSoftKeyTop, kSoftKeyWidth, kSoftKeyHeight, dc, post);
        key.SetAlign(kAlignCentre);
        AddCtrl(&key);
        x += kSoftKeyPitch;
    }
}

const char* CDlg::GetButtonFuncText(int index) const {
    return index >= 0 && index < kSoftKeyCount ? m_softKeys[index].GetWindowText() : nullptr;
}

void CDlg::SetSoftKeys(const std::array<const char*, kSoftKeyCount>& english) {
    for (int index = 0; index < kSoftKeyCount; ++index)
        m_softKeys[index].SetWindowText(Translate(english[index]));
}

bool CDlg::SoftKeyReads(int index, const char* english) const {
    return kt_strcmp(GetButtonFuncText(index), Translate(english)) == 0;
}

int CDlg::ProcessMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    if (msg == MSG_KEY_DOWN || msg == MSG_KEY_UP || msg == MSG_INFO_UPDATE_STATUS)
        return 0;
    if (msg == MSG_TIMER) {
        OnTimer(wParam);
        return 0;
    }
    if (msg == MSG_SOFTKEY_ENTER && SoftKeyReads(kSoftKeyCount - 1, "Enter"))
        OnButtonFunc4();
    else if (msg == MSG_SOFTKEY_BACK && SoftKeyReads(0, "Back"))
        OnButtonFunc1();
    OnMessage(msg, wParam, lParam, data);
    return 0;
}

void CDlg::OnKeyDown(KeyCode key) {
    if (key == KEY_CODE_HEADSET)
        PostMessage(MSG_CTRL_HEADSET_KEY);
    else if (key == KEY_CODE_HANDFREE)
        PostMessage(MSG_CTRL_HANDFREE_KEY);
    else if (key == KEY_CODE_HOOK)
        PostMessage(MSG_CTRL_ON_HOOK);
    if (key == KEY_CODE_HOME || key == KEY_CODE_HOOK)
        PostMessage(MSG_CTRL_HOME);
}

void CDlg::OnKeyUp(KeyCode key) {
    if (key == KEY_CODE_HOOK)
        PostMessage(MSG_CTRL_OFF_HOOK);
}

void CDlg::OnLineKeyFeature(int keyId) {
    kLineKeys.Run(keyId);
}

void CDlg::OnDssKeyFeature(int keyId) {
    kDssKeys.Run(keyId);
}

void CDlg::OnExtKeydown(uint32_t keyCode) {
    kt_log_debug("OnExtKeydown nKeyCode = %X", keyCode);
    OnDssKeyFeature(static_cast<int>(keyCode));
}

bool CDlg::IsAccountAvailable(int account) {
    if (!IsSipAccount(account))
        return false;
    const auto accounts = ReadAccounts();
    return accounts && IsRegistered((*accounts)[account]);
}

bool CDlg::IsExistAvailableAccount() {
    const auto accounts = ReadAccounts();
    return accounts && std::ranges::any_of(*accounts, IsRegistered);
}

bool CDlg::IsNetWorkConnected() {
    char status[kNumberTextSize] = {};
    if (GetData(DLG_ID_IDLE, DATA_ID_NETWORK_STATUS, status) != 0) {
        kt_log_err("Get DATA_ID_NETWORK_STATUS failed");
        return false;
    }
    return ToInt(TextOf(status)) == kNetworkConnected;
}

bool CDlg::IsIPAddrFormat(const char* number) {
    std::string text(OrEmpty(number));
    return CallAccounts::IsIPAddrFormat(text);
}
