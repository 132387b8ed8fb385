#include "ui-unbuilt/CallScreens_M43.h"

#include "common/messages/Control.h"
#include "common/messages/Screen.h"

namespace {

constexpr int kLargeWidth = 128;
constexpr int kLargeFont = 18;
constexpr uint32_t kNoticeTicks = 3 * kTicksPerSecond;

}  // namespace

void CReceivingDlg_M43::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Place(m_btnNumber, 0, 6, kLargeWidth, kLargeFont);
    m_btnNumber.SetFontSize(kLargeFont);
    CReceivingDlg::UpdateDisplay();
    SetTimer(kRefreshTimer, kRefreshTicks);
}

void CReceivingDlg_M43::PostUnlessLocked(KeyCode key) const {
    if (!CheckKeypadLock())
        PostKey(key);
}

void CSendingDlg_M43::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Place(m_btnNumber, 0, 6, kLargeWidth, kLargeFont);
    m_btnNumber.SetFontSize(kLargeFont);
    UpdateDisplay();
    SetTimer(kRefreshTimer, kRefreshTicks);
}

void CSendingDlg_M43::OnMessage(uint32_t msg, uint32_t /*wParam*/, uint32_t lParam, const void* data) {
    const bool hasEnded = msg == MSG_INFO_CALL_ENDED && static_cast<int>(lParam) == GetCurCallID();
    if (data && (hasEnded || msg == MSG_INFO_SHOW_MSGBOX)) {
        m_btnNumber.SetWindowText(static_cast<const char*>(data));
        SetTimer(kBoxTimer, kNoticeTicks);
    } else if (msg == MSG_SOFTKEY_CANCEL) {
        CSendingDlg::OnButtonCancel();
    }
}

void CSendingDlg_M43::OnTimer(uint32_t timerId) {
    CSendingDlg::OnTimer(timerId);
    if (timerId == kBoxTimer)
        PostMessage(MSG_CTRL_ACTIVE_FIRST_CALL);
}

void CTalkingDlg_M43::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): this model has a layout of its own.
    CDlg::Init(x, y, width, height, dc, post);
    Place(m_btnNumber, 0, 0, kLargeWidth, kLargeFont);
    m_btnNumber.SetFontSize(kLargeFont);
    m_btnNumber.SetIcon(ICON_TALKING_PEOPLE);
    Place(m_btnDuration, 32, 20, 64);
    m_btnDuration.SetAlign(kAlignCentre);
    UpdateDisplay();
    StartTimers();
}

void CTalkingDlg_M43::UpdateDuration() {
    CTalkingDlg::UpdateDuration();
    CheckMaxCallTime();
}
