/*
 * Drives the screen of a call that has been placed and not yet answered. UpdateDisplay is its
 * centre: it works out a display mode from whether another call rings and whether this one is a
 * transfer, stores it in m_DlgData and labels the soft keys to match. OnMessage later reads that
 * mode to judge whether a soft key message fits. Keys arrive in OnKey, which reroutes a few and
 * posts the rest.
 */
#include "screens/SendingDlg.h"

#include "callfeatures/CallCompControl.h"
#include "calls/CallControl.h"
#include "common/DataIds.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "settings/FeatureControl.h"
#include "ui/Language.h"

namespace {

using enum CallScreen::Guard;

constexpr CallScreen::KeyRule kKeys[] = {
    {KEY_CODE_NUM_1, KEY_CODE_NUM_0, {Enabled}},
    {KEY_CODE_POUND, KEY_CODE_DOWN, {Enabled}},
    {KEY_CODE_OK, KEY_CODE_OK, {Enabled}},
    {KEY_CODE_CANCEL, KEY_CODE_CANCEL, {BarFirst}},
    {KEY_CODE_VOL_UP, KEY_CODE_VOL_DOWN, {Enabled}},
    {KEY_CODE_HEADSET, KEY_CODE_HEADSET, {Enabled, Announced}},
    {KEY_CODE_FORWARD, KEY_CODE_FORWARD, {}},
    {KEY_CODE_HANDFREE, KEY_CODE_HANDFREE, {Enabled, Announced}},
    {KEY_CODE_HOOK, KEY_CODE_HOOK, {}},
    {KEY_CODE_HOME, KEY_CODE_HOME, {BarFirst}},
    {KEY_CODE_FUNC_1, KEY_CODE_FUNC_3, {Enabled, BarFirst}},
    {KEY_CODE_FUNC_4, KEY_CODE_FUNC_4, {BarFirst}},
    {KEY_CODE_TRANSFER, KEY_CODE_TRANSFER, {Enabled}},
    {KEY_CODE_LINE_1, KEY_CODE_LINE_3, {}},
};

}  // namespace

// The initialiser of m_DlgData runs after the base constructor, which gets only its address, so
// the call id has to be set in the body.
CSendingDlg::CSendingDlg(int callId) : PartyScreen(DLG_ID_SENDING, "CSendingDlg", {kKeys, {Announced}}, &m_DlgData) {
    m_DlgData.nCallID = callId;
}

void CSendingDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    PlaceTitle(ICON_HANDSET, "Connecting");
    PlaceIncomingLine(kWidth);
    PlaceIndex(m_btnIndex);
    PlaceVolumeBar();
    PlaceParty(106);
    PlaceMessageBox();
    UpdateDisplay();
    SetTimer(kRefreshTimer, kRefreshTicks);
}

// Zeroes the redial count, so that it does not outlast this screen.
void CSendingDlg::Exit() {
    PartyScreen::Exit();
    GetCallControl()->SetAutoRedialCount(0);
}

void CSendingDlg::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    if (msg == MSG_INFO_SHOW_MSGBOX && wParam == 0)
        HideMessageBox();
    // The first soft key reads "Trans" in this mode alone; with another call ringing it reads
    // "Answer", and a transfer message must not press that.
    if (msg == MSG_SOFTKEY_TRANSFER && m_DlgData.nDisplayMode == kModeDialingConsultation)
        OnButtonFunc1();
    PartyScreen::OnMessage(msg, wParam, lParam, data);
}

void CSendingDlg::UpdateDisplay() {
    if (!RefreshParties())
        return;
    if (IsTransfer())
        m_btnTitle.SetWindowText(Translate("Transferring"));
    // A voice mode that cannot be read counts as the handset.
    UpdateVoiceMode(ReadState(DATA_ID_VOICE_MODE).value_or(kVoiceModeHandset));
    m_btnIncoming.HideWindow(!m_anotherRings);
    if (m_anotherRings) {
        m_DlgData.nDisplayMode = IsTransfer() ? kModeConsultingCallWaiting : kModeCallWaiting;
        SetSoftKeys({"Answer", "", "Reject", "Cancel"});
    } else {
        m_DlgData.nDisplayMode = IsTransfer() ? kModeDialingConsultation : kModeNormal;
        SetSoftKeys({IsTransfer() ? "Trans" : "", "", "", "Cancel"});
    }
}

void CSendingDlg::ShowMessageBox(const char* text, uint32_t ticks) {
    PartyScreen::ShowMessageBox(text, ticks);
    // The failure is known by its exact English text, so rewording either message elsewhere would
    // silence the tone.
    if (OrEmpty(text) == "Busy Here" || OrEmpty(text) == "Global Failed")
        PostMessage(MSG_CTRL_CALL_FAILED_TONE);
}

void CSendingDlg::OnKey(KeyCode key) {
    // Taken before the key is posted, so it is the mode in which the key was pressed.
    if (key == KEY_CODE_HANDFREE)
        ReadVoiceModeInto(m_DlgData.nVoiceMode);

    if (IsDialKey(key))
        PostMessageDtmf(key);
    else if (key == KEY_CODE_FORWARD)
        ForwardAsTransfer();
    else if (key == KEY_CODE_FUNC_2 || key == KEY_CODE_FUNC_3)  // The handler has these two the other way round.
        PostKey(key == KEY_CODE_FUNC_2 ? KEY_CODE_FUNC_3 : KEY_CODE_FUNC_2);
    else
        PostKey(key);
}

// Without early DTMF a digit typed before the answer is dropped.
void CSendingDlg::PostMessageDtmf(KeyCode key) const {
    if (CFeatureControl::GetInstance()->GetEarlyDTMFStatus())
        PostKey(key);
}

void CSendingDlg::OnBoxExpired() {
    PartyScreen::OnBoxExpired();
    if (m_bCallFailed)
        CCallCompControl::GetInstance()->OnFailedCall(m_DlgData.nCallID);
}

void CSendingDlg_M41::UpdateDisplay() {
    CSendingDlg::UpdateDisplay();
    // Replaces the labels that the base has just set; the display mode stays as the base chose it.
    SetSoftKeys({"Cancel", "", "", ""});
}
