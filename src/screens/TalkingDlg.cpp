/*
 * Runs the screen of an answered call: its duration, soft keys, digit echo and the icons for its
 * state. UpdateDisplay refreshes the parties, lets ChooseDisplayMode pick a mode and labels the
 * soft keys from it; OnMessage checks the same mode before it lets a message press a key. Two
 * timers keep the screen current, one for the duration and one for the refresh. ReActive reads the
 * call again and leads away from the screen when the call is gone or held.
 */
#include "screens/TalkingDlg.h"

#include "calls/CallControl.h"
#include "common/DataIds.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "ui/Language.h"
#include "ui/UIManage.h"
#include "ui/Utf8.h"

namespace {

using enum CallScreen::Guard;

// The digits and the programmable line keys are the rows without Unlocked. A row covers a run of
// key codes, so its reach depends on their order.
constexpr CallScreen::KeyRule kKeys[] = {
    {KEY_CODE_NUM_1, KEY_CODE_POUND, {Enabled}},
    {KEY_CODE_UP, KEY_CODE_DOWN, {Unlocked, Enabled}},
    {KEY_CODE_OK, KEY_CODE_OK, {Unlocked, Enabled}},
    {KEY_CODE_CANCEL, KEY_CODE_CANCEL, {Unlocked, BarFirst}},
    {KEY_CODE_MUTE, KEY_CODE_VOL_DOWN, {Unlocked, Enabled}},
    {KEY_CODE_HEADSET, KEY_CODE_HEADSET, {Unlocked, Enabled, Announced}},
    {KEY_CODE_FORWARD, KEY_CODE_FORWARD, {Unlocked, Enabled}},
    {KEY_CODE_HANDFREE, KEY_CODE_HANDFREE, {Unlocked, Enabled, Announced}},
    {KEY_CODE_HOOK, KEY_CODE_HOOK, {Unlocked}},
    {KEY_CODE_HOME, KEY_CODE_HOME, {Unlocked, BarFirst}},
    {KEY_CODE_FUNC_1, KEY_CODE_FUNC_3, {Unlocked, Labelled, Enabled, BarFirst}},
    {KEY_CODE_FUNC_4, KEY_CODE_FUNC_4, {Unlocked, Labelled, BarFirst}},
    {KEY_CODE_TRANSFER, KEY_CODE_TRANSFER, {Unlocked, BarFirst}},
    {KEY_CODE_LINE_1, KEY_CODE_LINE_3, {Unlocked}},
    {KEY_CODE_PROG_LINE_1, KEY_CODE_PROG_LINE_3, {Enabled}},
};

constexpr uint32_t kDurationTimer = 8;
constexpr uint32_t kEchoTicks = 10 * kTicksPerSecond;
constexpr size_t kMaxEchoLength = 63;

}  // namespace

CTalkingDlg::CTalkingDlg(int callId)
    : ConnectedScreen(DLG_ID_TALKING, "CTalkingDlg", {kKeys, {Unlocked, Announced}}, &m_DlgData) {
    m_DlgData.nCallID = callId;
}

void CTalkingDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    PlaceParty(118);
    Place(m_imgMute, 120, 36, kLine);
    m_imgMute.SetIcon(ICON_MUTE);
    m_imgMute.HideWindow(true);
    PlaceTitle(ICON_HANDSET, "Talking");
    PlaceLockAndRecordIcons();
    PlaceIndex(m_btnIndex);
    Place(m_btnSpare, 0, 36, 80);
    m_btnSpare.HideWindow(true);
    Place(m_btnDuration, 32, 36, 68);
    m_btnDuration.SetAlign(kAlignCentre);
    PlaceIncomingLine(120);
    PlaceMessageBox();
    m_editMessage.ShowCursor(false);
    PlaceVolumeBar();

    // Comes after the placing, since it writes into the controls.
    UpdateDisplay();
    UpdateDuration();
    StartTimers();
}

void CTalkingDlg::StartTimers() {
    // Fires far more often than once a second; UpdateDuration skips the ticks on which the second
    // is unchanged.
    SetTimer(kDurationTimer, 1);
    SetTimer(kRefreshTimer, kRefreshTicks);
}

// Has three outcomes: a call that is gone makes the controller activate the first one left, a held
// call opens the hold screen, and any other stays here. The reason makes no difference.
void CTalkingDlg::ReActive(int /*reason*/) {
    HideMessageBox();
    HideProgress();
    const auto call = ReadCall(m_DlgData.nCallID);
    m_CallData = call.value_or(CALL_DATA{});
    if (!call)
        PostMessage(MSG_CTRL_ACTIVE_FIRST_CALL);
    else if (call->status == kCallHeld)
        GetUIManage()->OpenHold(m_DlgData.nCallID);
}

void CTalkingDlg::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    ConnectedScreen::OnMessage(msg, wParam, lParam, data);
    // Read after the base has handled the message, so that a mode changed there counts.
    const int mode = m_DlgData.nDisplayMode;
    if (msg == MSG_INFO_MUTE_CHANGED || msg == MSG_INFO_VOICE_MODE) {
        HideProgress();
        UpdateDisplay();
    } else if (msg == MSG_INFO_HIDE_MSGBOX && !m_bCallFailed) {
        // The box of a failed call is not taken down by this message.
        HideMessageBox();
    } else if (msg == MSG_SOFTKEY_TRANSFER && mode != kModeCallWaiting) {
        OnButtonFunc1();
    } else if (msg == MSG_SOFTKEY_HOLD && mode != kModeCallWaiting) {
        // In kModeCallWaiting the second key reads "Answer", so a hold message must not press it.
        // Likewise the third key reads "Conf" only in kModeCanConfer.
        OnButtonFunc2();
    } else if (msg == MSG_SOFTKEY_CONFERENCE && mode == kModeCanConfer) {
        OnButtonFunc3();
    }
}

void CTalkingDlg::OnTimer(uint32_t timerId) {
    if (timerId == kDurationTimer && !IsBarMode())
        UpdateDuration();
    ConnectedScreen::OnTimer(timerId);
}

void CTalkingDlg::OnBoxExpired() {
    // The call may have ended or been held while the box was up, so it is read again here.
    ReActive(0);
    ConnectedScreen::OnBoxExpired();
}

void CTalkingDlg::OnFunctionBlindTransfer(const char* number) {
    GetCallControl()->BlindTransfer(OrEmpty(number));
}

void CTalkingDlg::UpdateDisplay() {
    if (!RefreshParties())
        return;
    m_btnTitle.SetWindowText(Translate(SpecialTitle() ? SpecialTitle() : "Talking"));
    m_DlgData.nDisplayMode = ChooseDisplayMode();
    m_btnSpare.HideWindow(m_anotherRings);
    // The duration and the line of the incoming call are shown in turn, never together.
    m_btnDuration.HideWindow(m_anotherRings);
    m_btnIncoming.HideWindow(!m_anotherRings);
    UpdateSoftKeys();

    const auto voiceMode = ReadState(DATA_ID_VOICE_MODE);
    if (!voiceMode)
        kt_log_err("CTalkingDlg DATA_ID_VOICE_MODE failed.");
    UpdateVoiceMode(voiceMode.value_or(kVoiceModeHandset));
    m_imgMute.HideWindow(m_CallData.mute == 0);
    UpdateIcons();
}

// The order of the tests is their priority: a ringing call outranks netcast, which outranks a
// transfer, and the count of calls matters last. One call, or a count that cannot be read, gives
// kModeNormal and three give kModeSeveralCalls. Two give kModeCanConfer only if the other one can
// join.
int CTalkingDlg::ChooseDisplayMode() {
    if (m_anotherRings)
        return IsTransfer() ? kModeConsultingCallWaiting : kModeCallWaiting;
    if (m_CallData.protocol == kProtocolNetcast)
        return kModeNetcast;
    if (IsTransfer())
        return kModeConsulting;
    const int callCount = ReadState(DATA_ID_CALL_COUNT).value_or(0);
    if (callCount != 2)
        return callCount > 2 ? kModeSeveralCalls : kModeNormal;
    const auto other = ReadNextCall();
    if (!other)
        kt_log_err("CTalkingDlg DATA_ID_NEXT_CALL failed.");
    return other && CanJoinConference(*other) ? kModeCanConfer : kModeSeveralCalls;
}

void CTalkingDlg::UpdateSoftKeys() {
    switch (m_DlgData.nDisplayMode) {
    case kModeCallWaiting:
    case kModeConsultingCallWaiting:
        // "Trans" keeps the first key here, so "Answer" is on the second, unlike on the sending
        // screen.
        return SetSoftKeys({"Trans", "Answer", "Reject", "Cancel"});
    case kModeConsulting:
        return SetSoftKeys({"Trans", "Hold", "", "Cancel"});
    case kModeCanConfer:
        return SetSoftKeys({"Trans", "Hold", "Conf", "Cancel"});
    case kModeNetcast:
        return SetSoftKeys({"", "Hold", "", "Cancel"});
    default:
        // Serves kModeNormal and kModeSeveralCalls.
        return SetSoftKeys({"Trans", "Hold", "New", "Cancel"});
    }
}

void CTalkingDlg::UpdateDuration() {
    const int seconds = m_CallData.SecondsSinceStart();
    // m_secondShown starts out empty, which equals no number, so that second 0 is drawn too.
    if (m_CallData.status == kCallNone || m_secondShown == seconds)
        return;
    m_secondShown = seconds;
    m_btnDuration.SetWindowText(CallDurationText(seconds));
    MessageBox().SetReDraw(true);  // It lies over the duration.
}

void CTalkingDlg::CheckMaxCallTime() {
    // A failed call is not read, and so has no limit enforced.
    if (const auto call = m_bCallFailed ? std::nullopt : ReadCall(m_DlgData.nCallID))
        EnforceMaxCallTime(*call);
}

void CTalkingDlg::ResetCtrlPos() {
    // The rectangles give left, top, right and bottom. The narrow one, 32 to 100, matches the
    // width of 68 from Init; the wide layout starts at 80, where the spare button, 80 wide from 0,
    // ends.
    m_btnDuration.SetWindowPos(m_bWideDuration ? RECT_T{80, 36, 120, 48} : RECT_T{32, 36, 100, 48});
    m_btnSpare.HideWindow(!m_bWideDuration || m_DlgData.nDisplayMode == kModeCallWaiting);
}

void CTalkingDlg::OnKey(KeyCode key) {
    // Only echoes the digit; sending it is left to PostKey below.
    if (IsDialKey(key))
        AddDtmf(CharacterOfKey(key));
    else if (key == KEY_CODE_HANDFREE)
        ReadVoiceModeInto(m_DlgData.nVoiceMode);

    if (key == KEY_CODE_FORWARD)
        ForwardAsTransfer();
    else
        PostKey(key);
}

// A DTMF key plays its stored characters one by one, echoing and sending each as if typed. Other
// types go to the base.
int CTalkingDlg::OnFeatureTalking(int key) {
    const LineKey lineKey = ReadLineKey(key);
    if (lineKey.type != kKeyTypeDtmf)
        return RunConnectedLineKey(lineKey);
    for (const char character : TextOf(lineKey.setting.param1)) {
        AddDtmf(character);
        SendDtmf(character);
    }
    return 0;
}

void CTalkingDlg::AddDtmf(char character) {
    HideProgress();
    // At 63 characters the oldest gives way, so the box shows the latest 63. The text is kept when
    // the box expires, and the next digit brings the earlier ones back.
    if (m_szDtmf.size() == kMaxEchoLength)
        m_szDtmf.erase(0, 1);
    m_szDtmf += character;
    ShowMessageBox(m_szDtmf.c_str(), kEchoTicks);
}

// Turns a character back into a key. 'C' is two past 'A' and gives kKeyDtmfA + 2; the others are
// found by walking the dial keys, whose codes must follow one another from KEY_CODE_NUM_1. A
// character that matches none sends nothing.
void CTalkingDlg::SendDtmf(char character) const {
    if (character >= 'A' && character <= 'D')
        PostKey(kKeyDtmfA + (character - 'A'));
    for (uint32_t key = KEY_CODE_NUM_1; IsDialKey(key); ++key) {
        if (CharacterOfKey(key) == character)
            PostKey(key);
    }
}

void CTalkingDlg::SetBoxText(const char* text) {
    m_editMessage.SetEditText(text, UTF8StrLen(text));
}

void CTalkingDlg_M41::UpdateDisplay() {
    CTalkingDlg::UpdateDisplay();
    // The base runs first, as it would otherwise overwrite these labels.
    SetSoftKeys({"Cancel", "", "", "Cancel"});
}

void CTalkingDlg_M41::UpdateDuration() {
    CTalkingDlg::UpdateDuration();
    // Runs even when the base returns early on an unchanged second. OnTimer holds it back in bar
    // mode, together with the duration.
    CheckMaxCallTime();
}
