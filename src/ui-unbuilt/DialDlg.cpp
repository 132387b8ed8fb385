#include "ui-unbuilt/DialDlg.h"

#include <algorithm>

#include "calls/CallControl.h"
#include "common/DataIds.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/config/CallLog.h"
#include "platform/util/Log.h"
#include "settings/AccountSetting.h"
#include "ui/Language.h"
#include "ui/ProgrammableKeys.h"
#include "ui/Utf8.h"

namespace {

using enum CallScreen::Guard;

constexpr CallScreen::KeyRule kKeys[] = {
    {KEY_CODE_NUM_1, KEY_CODE_POUND, {NoBox, HidesBar}},
    {KEY_CODE_LEFT, KEY_CODE_RIGHT, {HidesBar}},
    {KEY_CODE_OK, KEY_CODE_OK, {NoBox, HidesBar}},
    {KEY_CODE_CANCEL, KEY_CODE_CANCEL, {HidesBar}},
    {KEY_CODE_MUTE, KEY_CODE_MUTE, {}},
    {KEY_CODE_VOL_UP, KEY_CODE_VOL_DOWN, {NoBox}},
    {KEY_CODE_MSG, KEY_CODE_REDIAL, {}},
    {KEY_CODE_HEADSET, KEY_CODE_HEADSET, {HidesBar, Announced}},
    {KEY_CODE_FORWARD, KEY_CODE_FORWARD, {}},
    {KEY_CODE_HANDFREE, KEY_CODE_HANDFREE, {HidesBar, NoBox}},
    {KEY_CODE_HOOK, KEY_CODE_HOOK, {HidesBar}},
    {KEY_CODE_HOME, KEY_CODE_BOOK, {}},
    {KEY_CODE_FUNC_1, KEY_CODE_FUNC_3, {NoBox}},
    {KEY_CODE_FUNC_4, KEY_CODE_FUNC_4, {}},
    {KEY_CODE_TRANSFER, KEY_CODE_TRANSFER, {NoBox}},
    {KEY_CODE_LINE_1, KEY_CODE_LINE_3, {}},
};

/// The keys that leave the number alone and yet show that the user has not finished.
constexpr KeyCode kKeysThatDefer[] = {
    KEY_CODE_FUNC_2, KEY_CODE_LEFT, KEY_CODE_RIGHT, KEY_CODE_VOL_UP,  KEY_CODE_VOL_DOWN, KEY_CODE_HEADSET,
    KEY_CODE_MUTE,   KEY_CODE_MSG,  KEY_CODE_BOOK,  KEY_CODE_FORWARD, KEY_CODE_TRANSFER,
};

constexpr uint32_t kNoticeTimer = 6;
constexpr uint32_t kNoticeTicks = 10;
constexpr int kNumberFontSize = 18;

}  // namespace

CDialDlg::CDialDlg(const void* request)
    : CallScreen(DLG_ID_DIAL, {kKeys, {HidesBar, Announced, NoBox}},
                 {&m_DialData, sizeof m_DialData, &m_DialData.nDialMode, &m_DialData.nPressedLine}),
      m_DialData(PaddedRecord<DIAL_DATA>(request, sizeof(DIAL_DATA))) {
    SetNumber(m_DialData.szDialNum);
    SetTransCallID(m_DialData.nCallID);
}

void CDialDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    SetSoftKeys({"Send", GetInputTypeName(m_editNumber.GetInputType()), "Delete", "Exit"});
    Place(m_btnDialAccount, 0, 0, 80);
    m_btnDialAccount.SetWindowText(m_DialData.szUserName);
    Place(m_editNumber, 0, 12, kWidth, 36);
    m_editNumber.SetFontSize(kNumberFontSize);
    PlaceVolumeBar();
    PlaceMessageBox();

    const auto voiceMode = ReadState(DATA_ID_VOICE_MODE);
    if (!voiceMode)
        kt_log_err("CDialDlg Get Voice Mode failed.");
    UpdateVoiceMode(voiceMode.value_or(kVoiceModeHandset));

    ReadAutoDialSettings();
    UpdateDisplay();
    OnInputChange();
    m_bNoInput = true;
    SetTimer(kCursorTimer, kCursorTicks);
    ClaimPhone();
    GetCallControl()->SetDialAccoutKey(GetAccountKey());
}

void CDialDlg::ClaimPhone() {
    PostMessage(MSG_CTRL_SET_PHONE_TALKING);
    PostMessage(MSG_CTRL_SET_CURRENT_ACCOUNT, 0, DLG_ID_NONE, &m_DialData.nAccount, sizeof m_DialData.nAccount);
}

void CDialDlg::ReActive(int reason) {
    if (reason == kProvisioningConfirmed) {
        PostMessage(MSG_CTRL_RUN_AUTOP, 0, DLG_ID_BASE_SETTING);
        return;
    }
    HideProgress();
    PostWithRecord(MSG_CTRL_DIAL_OUT, 0);
    ClaimPhone();
    OnInputChange();
}

void CDialDlg::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    const auto* text = static_cast<const char*>(data);
    if (msg == MSG_INFO_VOICE_MODE) {
        UpdateVoiceMode(static_cast<int>(wParam));
    } else if (msg == MSG_INFO_SHOW_MSGBOX && text) {
        ShowMessageBox(text, 0);
        SetTimer(kNoticeTimer, kNoticeTicks);
    } else if (msg == MSG_INFO_SHOW_MSGBOX && wParam == 0) {
        HideMessageBox();
    } else if (msg == MSG_INFO_DIAL_NUMBER && text) {
        GetCallControl()->DialOut(static_cast<int>(lParam), text, kCallFlagListed, 0);
    } else if (msg == MSG_SOFTKEY_TRANSFER && m_DialData.nDialMode == kModeDialTransfer) {
        OnButtonFunc1();
    }
    CallScreen::OnMessage(msg, wParam, lParam, data);
}

void CDialDlg::OnTimer(uint32_t timerId) {
    if (timerId == kNoticeTimer) {
        KillTimer(kNoticeTimer);
        HideMessageBox();
        PostMessage(MSG_CTRL_CLOSE_DIAL, 0, DLG_ID_DIAL);
        return;
    }
    if (timerId == kCursorTimer) {
        m_editNumber.ShowCursor(!m_editNumber.IsCursorVisible());
        UpdateDisplay();
    }
    CallScreen::OnTimer(timerId);
    CheckDialNow();
    if (m_bNoInput)
        CheckHotLine();
}

void CDialDlg::UpdateDisplay() {
    HotelingDisplay();
    if (const auto call = ReadCall(m_DialData.nCallID); !call || call->status == kCallNone) {
        m_DialData.nCallID = 0;
        SetTransCallID(0);
    }
    const bool isTransfer = m_DialData.nCallID > 0;
    if (!IsBarMode())
        m_DialData.nDialMode = isTransfer ? kModeDialTransfer : kModeNormal;
    m_softKeys[0].SetWindowText(Translate(isTransfer ? "Trans" : "Send"));
    // Both lie over the editor, which paints at every blink.
    m_progVolume.SetReDraw(true);
    m_boxMessage.SetReDraw(true);
}

void CDialDlg::HotelingDisplay() {
    CAccountControl& accounts = *CAccountControl::GetInstance();
    HOTELING_STATUS_T status{};
    if (accounts.GetHotelingEnable(GetAccountID()) > 0)
        accounts.GetHotelingStatus(GetAccountID(), &status);
    if (status.szGuestUser[0])
        m_btnDialAccount.SetWindowText(status.szGuestUser);
}

void CDialDlg::SetNumber(const char* number) {
    m_editNumber.SetEditText(number, UTF8StrLen(number));
}

void CDialDlg::OnInputChange() {
    CopyText(m_DialData.szDialNum, m_editNumber.GetEditText());
    m_softKeys[2].SetWindowText(Translate(m_DialData.szDialNum[0] ? "Delete" : "Select"));
    DialSetTimer();
    m_bNoInput = false;
}

void CDialDlg::OnKey(KeyCode key) {
    if (std::ranges::count(kKeysThatDefer, key) > 0)
        DialSetTimer();
    if (OnLocalKey(key))
        return;
    if (EditNumber(key))
        OnInputChange();
    PostKey(key);
}

bool CDialDlg::EditNumber(KeyCode key) {
    if (IsDialKey(key))
        m_editNumber.AddChar(CharacterOfKey(key));
    else if (key == KEY_CODE_FUNC_3)
        m_editNumber.DelChar();
    else if (key == KEY_CODE_REDIAL)
        RecallLastNumber();
    else
        return false;
    return true;
}

bool CDialDlg::OnLocalKey(KeyCode key) {
    if (key == KEY_CODE_FUNC_2) {
        m_editNumber.SetInputType((m_editNumber.GetInputType() + 1) % kInputTypeCount);
        m_softKeys[1].SetWindowText(GetInputTypeName(m_editNumber.GetInputType()));
    } else if (key == KEY_CODE_FUNC_3 && !m_DialData.szDialNum[0]) {
        PostMessage(MSG_UI_OPEN_DIAL_MENU);
        PostMessage(MSG_CTRL_STOP_TONE_AND_REFRESH);
    } else if (key == KEY_CODE_LEFT) {
        m_editNumber.OnLeft();
    } else if (key == KEY_CODE_RIGHT) {
        m_editNumber.OnRight();
    } else if (key == KEY_CODE_FORWARD) {
        ForwardAsTransfer();
    } else {
        return key == KEY_CODE_MUTE || key == KEY_CODE_MSG || key == KEY_CODE_BOOK;
    }
    return true;
}

void CDialDlg::RecallLastNumber() {
    HISTORY_SUMMARY_GET log;
    GetData(DLG_ID_HISTORY, DATA_ID_HISTORY_LIST, &log);
    const auto last = std::find_if(log.entries.rbegin(), log.entries.rend(),
                                   [](const HISTORY_DATA& entry) { return entry.nType == kHistoryDialled; });
    if (last != log.entries.rend())
        SetNumber(last->szRemoteNumber);
}

int CDialDlg::OnFeatureDial(int key) {
    DialSetTimer();
    LineKey lineKey = ReadLineKey(key);
    if (lineKey.type <= kKeyTypeNone)
        lineKey.type = ProgrammableKeys::Defaults(key).type;
    return RunLineKey(lineKey);
}
