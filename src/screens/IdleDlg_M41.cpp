#include "screens/IdleDlg_M41.h"

#include <utility>

#include "common/items/PushButton.h"
#include "platform/util/Log.h"
#include "platform/util/Time.h"
#include "readers/RFCardControl.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"

namespace {

constexpr int kPushButtonPolls = 10;
constexpr Duration kPollInterval = 500ms;

}  // namespace

void CIdleDlg_M41::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CWindow::Init(x, y, width, height, dc, post);
    Add(m_btnTime, {13, 12, 74, 14}, kAlignCentre);
    // A widget counts as visible until it is hidden, and these two would hold up every refresh.
    m_progVolume.HideWindow(true);
    m_boxMessage.HideWindow(true);
    SetTimer(kRefreshTimer, kRefreshTicks);
    SetTimer(kClockTimer, kClockTicks);
    m_nStartRunTime = kt_get_uptime_seconds();
    kt_log_info("%s system running time sec: %d", __func__, m_nStartRunTime);
}

void CIdleDlg_M41::UpdateDisplay() {
    CIdleDlg::UpdateDisplay();
    m_IdleData.nDisplayMode = kIdleNormal;
    m_softKeys[0].SetWindowText(Translate("Speed Dial"));
}

void CIdleDlg_M41::OnTimer(uint32_t timerId) {
    if (timerId == kBaseTick)
        WatchPushButton();
    if (timerId == kAdminCardTimer) {
        const AdminCardMode mode = GetRFCardControl()->GetAdminCardTypeMode();
        if (mode != AdminCardMode::None && mode != AdminCardMode::DeleteAll &&
            std::exchange(m_bAdminCardPending, false))
            GetRFCardControl()->OnAddICKeyByAdminCard();
        KillTimer(kAdminCardTimer);
    }
    CIdleDlg::OnTimer(timerId);
}

void CIdleDlg_M41::OnButtonFunc1() {
    kt_log_err("======CIdleDlg_M41======%s", __func__);
    PressButtonEvent(kPushButtonPolls);
}

void CIdleDlg_M41::OnButtonDoorPhoneFunc1() {
    kt_log_err("======CIdleDlg_M41======%s", __func__);
    CIdleDlg::OnButtonFunc1();
}

int CIdleDlg_M41::PressButtonEvent(int polls) {
    kt_log_err("DEBUG::PressButtonEvent %d", polls);
    kt_log_info("%s, current running time sec: %d, start time sec %d, ip broadcast time %d", __func__,
                kt_get_uptime_seconds(), m_nStartRunTime, item::kBootWindow.Get());
    m_pollsLeft = polls;
    m_nextPoll = Clock::Uptime();
    WatchPushButton();
    return 0;
}

void CIdleDlg_M41::WatchPushButton() {
    if (m_pollsLeft <= 0 || Clock::Uptime() < m_nextPoll)
        return;
    const int pressed = CSettingControl::GetInstance()->GetDirectKeyValue();
    kt_log_err("KEY PRESS VALUE=%d", pressed);
    m_pollsLeft = pressed < 1 ? 0 : m_pollsLeft - 1;
    m_nextPoll += kPollInterval;
}
