#include "screens/HoldDlg.h"

#include "common/DataIds.h"
#include "common/messages/Screen.h"
#include "platform/util/Clock.h"
#include "platform/util/Log.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"

namespace {

using enum CallScreen::Guard;

constexpr CallScreen::KeyRule kKeys[] = {
    {KEY_CODE_UP, KEY_CODE_DOWN, {Enabled}},
    {KEY_CODE_OK, KEY_CODE_OK, {Enabled}},
    {KEY_CODE_CANCEL, KEY_CODE_CANCEL, {BarFirst}},
    {KEY_CODE_VOL_UP, KEY_CODE_VOL_DOWN, {Enabled}},
    {KEY_CODE_HEADSET, KEY_CODE_HEADSET, {Enabled, Announced}},
    {KEY_CODE_FORWARD, KEY_CODE_FORWARD, {Enabled}},
    {KEY_CODE_HANDFREE, KEY_CODE_HANDFREE, {Enabled, Announced}},
    {KEY_CODE_HOOK, KEY_CODE_HOOK, {}},
    {KEY_CODE_HOME, KEY_CODE_HOME, {BarFirst}},
    {KEY_CODE_FUNC_1, KEY_CODE_FUNC_3, {Labelled, Enabled, BarFirst}},
    {KEY_CODE_FUNC_4, KEY_CODE_FUNC_4, {Labelled, BarFirst}},
    {KEY_CODE_TRANSFER, KEY_CODE_TRANSFER, {Enabled}},
    {KEY_CODE_LINE_1, KEY_CODE_LINE_3, {}},
};

constexpr const char* g_pszCurrency[] = {"EUR", "USD", "CNY", "JPY"};

/// Milliseconds that the hold gets to reach the other party before a resume may follow it.
constexpr int kResumeDelay = 500;

constexpr uint32_t kCallTimeTimer = 1;
constexpr uint32_t kCallTimeTicks = 2;

}  // namespace

CHoldDlg::CHoldDlg(int callId) : ConnectedScreen(DLG_ID_HOLD, "CHoldDlg", {kKeys, {Announced}}, &m_DlgData) {
    m_DlgData.nCallID = callId;
}

void CHoldDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    SetSoftKeys({"Trans", "Resume", "Conf", "Cancel"});
    PlaceParty(118);
    PlaceIndex(m_btnIndex);
    PlaceTitle(ICON_HANDSET, "Talking");
    PlaceLockAndRecordIcons();
    Place(m_btnCost, 0, 36, 80);
    m_btnCost.HideWindow(true);
    Place(m_imgHold, 50, 36, kLine);
    m_imgHold.SetIcon(ICON_HOLD);
    Place(m_btnStatus, 62, 36, 96);
    PlaceIncomingLine(kWidth);
    PlaceMessageBox();
    PlaceVolumeBar();

    UpdateDisplay();
    SetTimer(kRefreshTimer, kRefreshTicks);
    m_openedAt = Clock::Uptime();
}

void CHoldDlg::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    if (msg == MSG_SOFTKEY_RESUME && OffersResume())
        OnButtonFunc2();
    else if (msg == MSG_SOFTKEY_CONFERENCE && m_DlgData.nDisplayMode == kModeCanConfer)
        OnButtonFunc3();
    ConnectedScreen::OnMessage(msg, wParam, lParam, data);
}

void CHoldDlg::OnTimer(uint32_t timerId) {
    if (timerId == kRefreshTimer && MayRefresh() && OffersResume())
        m_imgHold.HideWindow(m_imgHold.IsWindowVisible());
    ConnectedScreen::OnTimer(timerId);
}

void CHoldDlg::UpdateDisplay() {
    if (!RefreshParties())
        return;
    if (const char* title = SpecialTitle())
        m_btnTitle.SetWindowText(Translate(title));
    m_DlgData.nDisplayMode = ChooseDisplayMode();
    m_bAocEnable = CSettingControl::GetInstance()->GetAocEnable(m_CallData.account) != 0;
    ResetCtrlPos();
    UpdateCost();
    UpdateLowerLine();
    UpdateSoftKeys();
    UpdateVoiceMode(ReadState(DATA_ID_VOICE_MODE).value_or(kVoiceModeHandset));
    UpdateIcons();
}

int CHoldDlg::ChooseDisplayMode() {
    const bool isHeld = m_CallData.status == kCallHeldByRemote;
    if (m_CallData.protocol == kProtocolNetcast)
        return kModeNetcast;
    if (m_anotherRings)
        return isHeld ? kModeHeldByRemoteCallWaiting : kModeCallWaiting;
    if (IsTransfer())
        return isHeld ? kModeHeldByRemoteConsulting : kModeConsulting;
    if (isHeld)
        return kModeHeldByRemote;
    const auto other = ReadState(DATA_ID_CALL_COUNT) == 2 ? ReadNextCall() : std::nullopt;
    return other && CanJoinConference(*other) ? kModeCanConfer : kModeNormal;
}

void CHoldDlg::UpdateSoftKeys() {
    switch (m_DlgData.nDisplayMode) {
    case kModeCallWaiting:
    case kModeHeldByRemoteCallWaiting:
        return SetSoftKeys({"Trans", "Answer", "Reject", "Cancel"});
    case kModeConsulting:
        return SetSoftKeys({"Trans", "Resume", "", "Cancel"});
    case kModeCanConfer:
        return SetSoftKeys({"Trans", "Resume", "Conf", "Cancel"});
    case kModeHeldByRemote:
        return SetSoftKeys({"", "Hold", "", "Cancel"});
    case kModeHeldByRemoteConsulting:
        return SetSoftKeys({"Trans", "Hold", "", "Cancel"});
    case kModeNetcast:
        return SetSoftKeys({"", "Resume", "", "Cancel"});
    default:
        return SetSoftKeys({"Trans", "Resume", "New", "Cancel"});
    }
}

void CHoldDlg::ResetCtrlPos() {
    m_imgHold.SetWindowPos(m_bAocEnable ? RECT_T{80, 36, 91, 48} : RECT_T{50, 36, 62, 48});
    m_btnStatus.SetWindowPos(m_bAocEnable ? 92 : 62, 36, 131, 48);
    m_btnCost.HideWindow(!m_bAocEnable);
    if (!OffersResume())
        m_imgHold.HideWindow(OffersIncomingCall());
}

void CHoldDlg::UpdateCost() {
    const AOC_INFO_DATA_T& charge = m_CallData.aoc_info;
    if (!m_bAocEnable || charge.currency < 0 || charge.currency >= std::ssize(g_pszCurrency))
        return;
    const std::string cost(TextOf(charge.cost));
    m_btnCost.SetWindowText(Format("cost: %s %s", cost.empty() ? "0.0" : cost.c_str(), g_pszCurrency[charge.currency]));
}

void CHoldDlg::UpdateLowerLine() {
    m_btnStatus.SetWindowText(Translate(m_CallData.status == kCallHeldByRemote ? "Held" : "Hold"));
    m_btnIncoming.HideWindow(!OffersIncomingCall());
    m_btnStatus.HideWindow(OffersIncomingCall());
    m_btnCost.HideWindow(OffersIncomingCall());
}

bool CHoldDlg::OffersIncomingCall() const {
    return m_DlgData.nDisplayMode == kModeCallWaiting || m_DlgData.nDisplayMode == kModeHeldByRemoteCallWaiting;
}

void CHoldDlg::OnKey(KeyCode key) {
    if (key == KEY_CODE_FUNC_2 && IsTooSoonToResume())
        return;
    if (key != KEY_CODE_FORWARD || !ForwardAsTransfer())
        PostKey(key);
}

bool CHoldDlg::IsTooSoonToResume() const {
    const int64_t milliseconds = (Clock::Uptime() - m_openedAt) / 1ms;
    // Strictly inside the delay: a key in the very millisecond of the opening goes through.
    if (milliseconds == 0 || milliseconds >= kResumeDelay)
        return false;
    kt_log_info("CHoldDlg::OnButtonFunc2() resume time interval is %d", static_cast<int>(milliseconds));
    return true;
}

void CHoldDlg_M41::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CHoldDlg::Init(x, y, width, height, dc, post);
    SetTimer(kCallTimeTimer, kCallTimeTicks);
}

void CHoldDlg_M41::OnTimer(uint32_t timerId) {
    if (timerId == kCallTimeTimer) {
        const auto call = ReadCall(GetCurCallID());
        if (!call)
            kt_log_err("CHoldDlg_M41 DATA_ID_CALL_DATA %d failed.", GetCurCallID());
        else if (!IsBoxShown())
            EnforceMaxCallTime(*call);
    }
    CHoldDlg::OnTimer(timerId);
}

void CHoldDlg_M41::UpdateDisplay() {
    CHoldDlg::UpdateDisplay();
    SetSoftKeys({"Cancel", "", "", ""});
}
