#include "ui-unbuilt/IdleDlg_M43.h"

#include <utility>

#include "common/DataIds.h"
#include "common/items/Status.h"
#include "common/messages/Screen.h"
#include "screens/KeyTones.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"
#include "ui/UIManage.h"

namespace {

constexpr int kLargeFont = 18;
constexpr uint32_t kLockQueryTimer = 3;
constexpr uint32_t kDoorStatusTimer = 26;
constexpr uint32_t kDoorStatusTicks = 3 * kTicksPerSecond;

}  // namespace

void CIdleDlg_M43::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Add(m_btnTime, {32, 6, 64, kLargeFont}, kAlignCentre, kLargeFont);
    Add(m_btnNotice, {0, 6, 128, kLargeFont}, kAlignCentre, kLargeFont);
    m_rcTime = m_btnTime.GetWindowRect();
    SetTimer(kRefreshTimer, kRefreshTicks);
    SetTimer(kLockQueryTimer, kTicksPerSecond);
}

void CIdleDlg_M43::OnMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, const void* /*data*/) {
    if (msg == MSG_INFO_KEYPAD_PASSWORD_LOCK && (wParam == kKeypadIsLocked || wParam == kKeypadIsFree))
        m_bKeypadLocked = wParam == kKeypadIsLocked;
    else if (msg == MSG_INFO_DOOR_OPENED)
        ShowDoorStatus("Door Opened");
    else if (msg == MSG_INFO_DOOR_REFUSED)
        ShowDoorStatus("Unauthorized");
}

void CIdleDlg_M43::OnTimer(uint32_t timerId) {
    if (timerId == kDoorStatusTimer) {
        m_showsDoorStatus = false;
        KillTimer(kDoorStatusTimer);
    } else if (timerId == kRefreshTimer) {
        UpdateDisplay();
        UpdateTime();
        m_btnTime.SetWindowPos(m_rcTime);
        m_btnNotice.SetReDraw(true);  // It lies over the clock.
    } else if (timerId == kLockQueryTimer) {
        GetUIManage()->ProcessMsg(MSG_UI_KEYPAD_PASSWORD, kKeypadPasswordQuery);
    }
    CDlg::OnTimer(timerId);  // NOLINT(bugprone-parent-virtual-call): the above replaces the idle screen's timers.
}

void CIdleDlg_M43::UpdateDisplay() {
    if (!m_showsDoorStatus)
        ShowStatus(m_bKeypadLocked ? "Keypad locked" : NetworkText());
}

const char* CIdleDlg_M43::NetworkText() const {
    char status[kNumberTextSize] = {};
    GetData(GetDlgID(), DATA_ID_NETWORK_STATUS, status);
    switch (ToInt(TextOf(status))) {
    case kNetworkDown:
        return "Network unavil";
    case kNetworkAddressConflict:
        return "IP conflict";
    default:
        return "Greetting";
    }
}

void CIdleDlg_M43::ShowStatus(const char* english) {
    ResetWindowText();
    m_btnTime.HideWindow(true);
    m_btnNotice.SetWindowText(Translate(english));
    m_btnNotice.HideWindow(false);
}

void CIdleDlg_M43::ShowDoorStatus(const char* english) {
    m_showsDoorStatus = true;
    ShowStatus(english);
    SetTimer(kDoorStatusTimer, kDoorStatusTicks);
}

void CIdleDlg_M43::OnKeyDown(KeyCode key) {
    if (m_showsDoorStatus && key <= KEY_CODE_STAR)
        return;
    if (key <= KEY_CODE_NUM_0)
        OnCheckIpWarning();
    CIdleDlg::OnKeyDown(key);
}

void CIdleDlg_M43::OnButtonPound() {
    if (!m_showsDoorStatus && !std::exchange(m_bIpWarning, false))
        CSettingControl::GetInstance()->OnPoundKeyDown(ToneOfKey(KEY_CODE_POUND));
}

void CIdleDlg_M43::OnButtonPoundUp() {
    if (!m_showsDoorStatus)  // The base dials '#' on its release.
        CIdleDlg::OnButtonPoundUp();
}

void CIdleDlg_M43::OnButtonHomeUp() {
    if (!m_showsDoorStatus)
        OnSoftKeyFeature(KEY_CODE_FUNC_1);
}

void CIdleDlg_M43::OnCheckIpWarning() {
    if (m_bIpWarning)
        OnButtonPound();
}
