/*
 * Shows the screens of the keypad and echo checks and reports to those checks what the user does.
 * The keypad screen walks through a fixed table, moving on only when the expected key arrives. The
 * echo screen starts the echo on opening, stops it when the handset goes down, and follows the
 * voice mode messages to show the current path.
 */
#include "screens/TestDlgs.h"

#include "calls/CallControl.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "screens/FactoryTests.h"
#include "ui/Language.h"
#include "ui/UIManage.h"

namespace {

// The order of the rows is the order in which the keys are asked for; m_step is an index into
// them.
constexpr struct Step {
    KeyCode key;
    const char* prompt;
} kSteps[] = {
    {KEY_CODE_LINE_1, "Press LineKey 1"},
    {KEY_CODE_LINE_2, "Press LineKey 2"},
    {KEY_CODE_LINE_3, "Press LineKey 3"},
    {KEY_CODE_MSG, "Press Message"},
    {KEY_CODE_FUNC_1, "Press SoftKey 1"},
    {KEY_CODE_FUNC_2, "Press SoftKey 2"},
    {KEY_CODE_FUNC_3, "Press SoftKey 3"},
    {KEY_CODE_FUNC_4, "Press SoftKey 4"},
    {KEY_CODE_UP, "Press UP"},
    {KEY_CODE_DOWN, "Press DOWN"},
    {KEY_CODE_LEFT, "Press LEFT"},
    {KEY_CODE_RIGHT, "Press RIGHT"},
    {KEY_CODE_OK, "Press OK"},
    {KEY_CODE_CANCEL, "Press Cancel"},
    {KEY_CODE_NUM_1, "Press NUM 1"},
    {KEY_CODE_NUM_2, "Press NUM 2"},
    {KEY_CODE_NUM_3, "Press NUM 3"},
    {KEY_CODE_NUM_4, "Press NUM 4"},
    {KEY_CODE_NUM_5, "Press NUM 5"},
    {KEY_CODE_NUM_6, "Press NUM 6"},
    {KEY_CODE_NUM_7, "Press NUM 7"},
    {KEY_CODE_NUM_8, "Press NUM 8"},
    {KEY_CODE_NUM_9, "Press NUM 9"},
    {KEY_CODE_STAR, "Press *"},
    {KEY_CODE_NUM_0, "Press NUM 0"},
    {KEY_CODE_POUND, "Press #"},
    {KEY_CODE_HOME, "Press Home"},
    {KEY_CODE_BOOK, "Press Book"},
    {KEY_CODE_HEADSET, "Press Headset"},
    {KEY_CODE_FORWARD, "Press Foward"},
    {KEY_CODE_REDIAL, "Press Redial"},
    {KEY_CODE_MUTE, "Press Mute"},
    {KEY_CODE_VOL_DOWN, "Press Vol Down"},
    {KEY_CODE_VOL_UP, "Press Vol Up"},
    {KEY_CODE_HANDFREE, "Press Handfree"},
};

}  // namespace

void CTestDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    // Done after the base's Init, which sets up the dialog.
    for (CBtn& key : m_softKeys)
        key.HideWindow(true);
}

void CTestDlg::Leave() {
    LeaveCheckScreen(GetDlgID(), GetUIManage()->GetCurDlgID());
}

void CKpadTestDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CTestDlg::Init(x, y, width, height, dc, post);
    m_prompt.Init(0, 24, width, 24, dc, post);
    m_prompt.SetAlign(kAlignCentre);
    m_prompt.SetWindowText(kSteps[m_step].prompt);
    AddCtrl(&m_prompt);
}

void CKpadTestDlg::OnKeyDown(KeyCode key) {
    // The hook is no step of the table, so it keeps its ordinary handling.
    if (key == KEY_CODE_HOOK)
        return CDlg::OnKeyDown(key);
    // A wrong key changes nothing and is not reported; the prompt stays.
    if (key != kSteps[m_step].key)
        return;
    // With 35 rows the index stops at 34, so it never runs past the table, and further presses of
    // the last key are still reported.
    m_step = std::min(m_step + 1, std::size(kSteps) - 1);  // The last key may be pressed again.
    m_prompt.SetWindowText(kSteps[m_step].prompt);
    // Passes `key`, because m_step already points at the next row.
    TellCheck(MSG_CTRL_DIALOG_KEY_DOWN, key);
}

void CEchoTestDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CTestDlg::Init(x, y, width, height, dc, post);
    m_path.Init(20, 24, 92, 24, dc, post);
    AddCtrl(&m_path);
    TellCheck(MSG_CTRL_TEST_ECHO, true);  // Chooses the path.
    // Shows the mode in force now; later changes come through OnMessage.
    UpdateVoiceMode(CCallControl::GetVoiceMode());
}

// The base is not called, so other messages have no effect on this screen.
void CEchoTestDlg::OnMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, const void* /*data*/) {
    if (msg == MSG_INFO_VOICE_MODE)
        UpdateVoiceMode(static_cast<int>(wParam));
}

// Only reports the key. The label changes when a voice mode message comes back, so it does not run
// ahead of the real path.
void CEchoTestDlg::OnButtonHeadset() {
    TellCheck(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_HEADSET);
}

void CEchoTestDlg::OnButtonHandfree() {
    TellCheck(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_HANDFREE);
}

void CEchoTestDlg::OnHookUp() {
    TellCheck(MSG_CTRL_DIALOG_KEY_UP, KEY_CODE_HOOK);
}

void CEchoTestDlg::OnHookDown() {
    // The echo is stopped before the check hears of the hook.
    TellCheck(MSG_CTRL_TEST_ECHO, false);
    TellCheck(MSG_CTRL_DIALOG_KEY_DOWN, KEY_CODE_HOOK);
}

void CEchoTestDlg::UpdateVoiceMode(int mode) {
    if (mode == kVoiceModeHeadset)
        return ShowPath(ICON_HEADSET, "Headset echo");
    if (mode == kVoiceModeHandset)
        return ShowPath(ICON_HANDSET, "Handset echo");
    // Any mode other than the three with a label is turned into hands-free, which is shown at
    // once. The request is skipped if hands-free is already on, so that its own notice does not
    // cause another.
    if (mode != kVoiceModeHandsFree)
        TellCheck(MSG_CTRL_REQUEST_VOICE_MODE, kVoiceModeHandsFree);
    ShowPath(ICON_HANDFREE, "Handfree echo");
}

void CEchoTestDlg::ShowPath(IconId icon, const char* english) {
    m_path.SetIcon(icon);
    m_path.SetWindowText(Translate(english));
}
