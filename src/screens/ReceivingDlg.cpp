#include "screens/ReceivingDlg.h"

#include "calls/CallControl.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/config/CallLog.h"
#include "platform/util/Log.h"
#include "settings/DownloadTask.h"
#include "settings/FeatureControl.h"
#include "ui/InputType.h"
#include "ui/Language.h"
#include "ui/ProgrammableKeys.h"
#include "ui/Utf8.h"

namespace {

using enum CallScreen::Guard;

constexpr CallScreen::KeyRule kKeys[] = {
    {KEY_CODE_NUM_1, KEY_CODE_POUND, {Enabled, HidesBar}},
    {KEY_CODE_UP, KEY_CODE_DOWN, {Unlocked}},
    {KEY_CODE_LEFT, KEY_CODE_RIGHT, {Enabled, HidesBar}},
    {KEY_CODE_OK, KEY_CODE_OK, {Unlocked, BarOnly}},
    {KEY_CODE_CANCEL, KEY_CODE_CANCEL, {Unlocked, ClosesBox, BarOnly}},
    {KEY_CODE_VOL_UP, KEY_CODE_VOL_DOWN, {Unlocked}},
    {KEY_CODE_HEADSET, KEY_CODE_HEADSET, {Unlocked, Announced}},
    {KEY_CODE_FORWARD, KEY_CODE_FORWARD, {Unlocked, BarOnly}},
    {KEY_CODE_HANDFREE, KEY_CODE_HANDFREE, {Unlocked, Announced}},
    {KEY_CODE_HOOK, KEY_CODE_HOOK, {Unlocked}},
    {KEY_CODE_HOME, KEY_CODE_HOME, {Unlocked, BarFirst}},
    {KEY_CODE_FUNC_1, KEY_CODE_FUNC_1, {Unlocked, Labelled, ClosesBox, BarOnly}},
    {KEY_CODE_FUNC_2, KEY_CODE_FUNC_4, {Unlocked, Labelled, NoBox, BarOnly}},
    {KEY_CODE_LINE_1, KEY_CODE_LINE_3, {Unlocked}},
};

constexpr uint32_t kRingtoneTimer = 23;
constexpr int kMaxRingtoneChecks = 6;
constexpr uint32_t kNoticeTicks = 10;

}  // namespace

CReceivingDlg::CReceivingDlg(int callId)
    : CallScreen(DLG_ID_RECEIVING, {kKeys, {Unlocked, Announced}},
                 {&m_DlgData, sizeof m_DlgData, &m_DlgData.nDisplayMode, &m_DlgData.nAccountID}) {
    m_DlgData.nCallID = callId;
}

void CReceivingDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    UpdateSoftkeyText();
    PlaceTitle(ICON_RECV_CALL, "Incoming");
    PlaceIndex(m_btnIndex);
    Place(m_btnNumber, 0, 24, 120, 24);
    Place(m_btnName, 0, 12, kWidth);
    Place(m_btnVia, 0, 36, kWidth);
    Place(m_btnFwdLabel, 0, 36, 50);
    m_btnFwdLabel.SetWindowText(Translate("Forward To:"));
    Place(m_editFwd, 50, 36, 82);
    PlaceMessageBox();
    PlaceVolumeBar(100);
    UpdateLowerLine();

    UpdateDisplay();
    SetTimer(kRefreshTimer, kRefreshTicks);
    SetTimer(kCursorTimer, kCursorTicks);
    if (m_hasRemoteRingtone)
        SetTimer(kRingtoneTimer, kTicksPerSecond);
}

void CReceivingDlg::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    if (msg == MSG_INFO_CALL_CHANGED)
        m_DlgData.nCallID = static_cast<int>(lParam);
    CallScreen::OnMessage(msg, wParam, lParam, data);
}

void CReceivingDlg::OnTimer(uint32_t timerId) {
    if (timerId == kCursorTimer && !IsBoxShown() && !IsBarMode())
        m_editFwd.ShowCursor(!m_editFwd.IsCursorVisible());
    else if (timerId == kRefreshTimer && !IsBoxShown())
        UpdateDisplay();
    else if (timerId == kRingtoneTimer)
        PollRemoteRingtone();
    CallScreen::OnTimer(timerId);
}

void CReceivingDlg::PollRemoteRingtone() {
    const auto state = static_cast<DownloadStatus>(GetCallControl()->GetRemoteRingtoneValue(m_DlgData.nCallID));
    const bool isTooLate = ++m_nRingtoneChecks >= kMaxRingtoneChecks;
    if (state == DownloadStatus::Running && !isTooLate)
        return;
    KillTimer(kRingtoneTimer);
    PostWithRecord(MSG_CTRL_USE_REMOTE_RINGTONE, state == DownloadStatus::Done && !isTooLate);
}

std::optional<CALL_DATA> CReceivingDlg::ReadOwnCall() const {
    const auto call = ReadCall(m_DlgData.nCallID);
    if (!call) {
        PostMessage(MSG_CTRL_STOP_RING);
        PostMessage(MSG_CTRL_ACTIVE_FIRST_CALL);
    }
    return call;
}

void CReceivingDlg::UpdateDisplay() {
    const auto call = ReadOwnCall();
    if (!call)
        return;
    if (call->history_type == kHistoryRecall)
        m_DlgData.nDisplayMode = kModeRecall;
    m_hasRemoteRingtone = TextOf(call->ringtone).starts_with(kRemoteRingPrefix);
    ShowCaller(*call);
    m_btnTitle.SetWindowText(Translate(m_DlgData.nDisplayMode == kModeRecall ? "Recall" : "Incoming"));
    UpdateLowerLine();
    UpdateSoftkeyText();
}

void CReceivingDlg::ShowCaller(const CALL_DATA& call) {
    m_btnName.SetWindowText(Format(TranslateFormat("Name: %s"), CallerOf(call)));
    m_btnNumber.SetWindowText(Format(TranslateFormat("Number: %s"), call.remote_username));
    if (const std::string via(call.via[0] ? TextOf(call.via) : TextOf(call.dialed_number)); !via.empty())
        m_btnVia.SetWindowText(Format(TranslateFormat("Via: %s"), via.c_str()));
    ShowIndex(m_btnIndex, call);
}

void CReceivingDlg::UpdateLowerLine() {
    m_progVolume.HideWindow(!IsBarMode());
    m_btnFwdLabel.HideWindow(!IsEnteringNumber());
    m_editFwd.HideWindow(!IsEnteringNumber());
    m_btnVia.HideWindow(IsBarMode() || IsEnteringNumber());
    SetReDraw(true);
}

void CReceivingDlg::UpdateSoftkeyText() {
    if (IsEnteringNumber())
        SetSoftKeys({"Back", GetInputTypeName(m_editFwd.GetInputType()), "Delete", "OK"});
    else
        SetSoftKeys({"Answer", m_DlgData.nDisplayMode == kModeRecall ? "" : "Fwd", "Silence", "Reject"});
}

void CReceivingDlg::ShowMessageBox(const char* text, uint32_t ticks) {
    CallScreen::ShowMessageBox(text, ticks);
    if (IsEnteringNumber())
        SetSoftKeys({"Back", "", "", ""});
}

void CReceivingDlg::HideMessageBox() {
    CallScreen::HideMessageBox();
    if (IsEnteringNumber())
        UpdateSoftkeyText();
}

void CReceivingDlg::HideProgress() {
    const bool wasBarMode = IsBarMode();
    CallScreen::HideProgress();
    if (wasBarMode)
        UpdateSoftkeyText();
}

int CReceivingDlg::OnFeatureReceiving(int key) {
    LineKey lineKey = ReadLineKey(key);
    if (const KeyTypeList allowed = kLineKeys.AllowedTypes(); !allowed)
        kt_log_err("Function: %s GetLinekeyList Failed!No Type Checked", __func__);
    else if (!ProgrammableKeys::Allows(allowed, lineKey.type))
        lineKey.type = ProgrammableKeys::Defaults(key).type;
    return RunLineKey(lineKey);
}

void CReceivingDlg::OnKey(KeyCode key) {
    if (IsEnteringNumber() && OnEntryKey(key))
        return;
    if (IsDialKey(key))
        PostMessageDtmf(CharacterOfKey(key), key);
    else if (key == KEY_CODE_LEFT)
        m_editFwd.OnLeft();
    else if (key == KEY_CODE_RIGHT)
        m_editFwd.OnRight();
    else if (key == KEY_CODE_FUNC_2 || key == KEY_CODE_FORWARD)
        StartEntry();
    else
        PostKey(key);
}

void CReceivingDlg::PostMessageDtmf(char character, KeyCode key) {
    m_editFwd.AddChar(character);
    if (CFeatureControl::GetInstance()->GetEarlyDTMFStatus())
        PostKey(key);
}

bool CReceivingDlg::OnEntryKey(KeyCode key) {
    if (key == KEY_CODE_OK || key == KEY_CODE_FUNC_4) {
        ConfirmEntry();
    } else if (key == KEY_CODE_CANCEL || key == KEY_CODE_FUNC_1) {
        LeaveEntry();
    } else if (key == KEY_CODE_FUNC_2) {
        m_editFwd.SetInputType((m_editFwd.GetInputType() + 1) % kInputTypeCount);
        UpdateSoftkeyText();
    } else if (key == KEY_CODE_FUNC_3) {
        m_editFwd.DelChar();
    } else {
        return key == KEY_CODE_FORWARD;
    }
    return true;
}

void CReceivingDlg::StartEntry() {
    m_DlgData.nDisplayMode = kModeForwardEntry;
    UpdateSoftkeyText();
    const auto call = ReadOwnCall();
    if (!call)
        return;
    FORWARD_DATA rule{};
    CFeatureControl::GetInstance()->GetAlwaysFWDDataByMode(&rule, call->account);
    const char* target = rule.szTarget[0] ? Translate(rule.szTarget) : "";
    m_editFwd.SetEditText(target, UTF8StrLen(target));
    UpdateLowerLine();
}

void CReceivingDlg::ConfirmEntry() {
    if (const std::string number = m_editFwd.GetEditText(); number.empty())
        ShowMessageBox("Forward to: number can not be empty!", kNoticeTicks);
    else
        GetCallControl()->OnAlwaysFwd(m_DlgData.nCallID, number);
}

void CReceivingDlg::LeaveEntry() {
    m_DlgData.nDisplayMode = kModeNormal;
    UpdateDisplay();
}

void CReceivingDlg_M41::UpdateDisplay() {
    CReceivingDlg::UpdateDisplay();
    SetSoftKeys({"PickUp", "", "", ""});
}

void CReceivingDlg_M41::OnButtonFunc1() {
    if (Passes(KEY_CODE_FUNC_1, {Unlocked, Labelled, ClosesBox}))
        PostKey(KEY_CODE_FUNC_1);
}

void CReceivingDlg_M41::OnButtonFunc4() {
    if (Passes(KEY_CODE_FUNC_4, {Unlocked, ClosesBox}))
        PostKey(KEY_CODE_CANCEL);
}
