#include <algorithm>

#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

/// Digits make up passwords and door codes, so the log does not tell them apart.
constexpr const char* kAnyDigit = "KEY_CODE_NUM_*";
constexpr bool kLockable = true;

struct Key {
    uint32_t code;
    void (KeyHandler::*operation)();
    const char* loggedAs = nullptr;
    bool isLockable = false;
};

constexpr Key kKeyDowns[] = {
    {KEY_CODE_NUM_1, &CDlg::OnButtonNum1, kAnyDigit, kLockable},
    {KEY_CODE_NUM_2, &CDlg::OnButtonNum2, kAnyDigit, kLockable},
    {KEY_CODE_NUM_3, &CDlg::OnButtonNum3, kAnyDigit, kLockable},
    {KEY_CODE_NUM_4, &CDlg::OnButtonNum4, kAnyDigit, kLockable},
    {KEY_CODE_NUM_5, &CDlg::OnButtonNum5, kAnyDigit, kLockable},
    {KEY_CODE_NUM_6, &CDlg::OnButtonNum6, kAnyDigit, kLockable},
    {KEY_CODE_NUM_7, &CDlg::OnButtonNum7, kAnyDigit, kLockable},
    {KEY_CODE_NUM_8, &CDlg::OnButtonNum8, kAnyDigit, kLockable},
    {KEY_CODE_NUM_9, &CDlg::OnButtonNum9, kAnyDigit, kLockable},
    {KEY_CODE_NUM_0, &CDlg::OnButtonNum0, kAnyDigit, kLockable},
    {KEY_CODE_STAR, &CDlg::OnButtonStar, "KEY_CODE_STAR", kLockable},
    {KEY_CODE_POUND, &CDlg::OnButtonPound, "KEY_CODE_POUND", kLockable},
    {KEY_CODE_UP, &CDlg::OnButtonUp, "KEY_CODE_UP"},
    {KEY_CODE_DOWN, &CDlg::OnButtonDown, "KEY_CODE_DOWN"},
    {KEY_CODE_LEFT, &CDlg::OnButtonLeft, "KEY_CODE_LEFT"},
    {KEY_CODE_RIGHT, &CDlg::OnButtonRight, "KEY_CODE_RIGHT"},
    {KEY_CODE_OK, &CDlg::OnButtonOK, "KEY_CODE_OK", kLockable},
    {KEY_CODE_CANCEL, &CDlg::OnButtonCancel, "KEY_CODE_CANCEL", kLockable},
    {KEY_CODE_MUTE, &CDlg::OnButtonMute, "KEY_CODE_MUTE"},
    {KEY_CODE_VOL_UP, &CDlg::OnButtonVolUp, "KEY_CODE_VOL_UP"},
    {KEY_CODE_VOL_DOWN, &CDlg::OnButtonVolDown, "KEY_CODE_VOL_DOWN"},
    {KEY_CODE_MSG, &CDlg::OnButtonMessage, "KEY_CODE_MSG"},
    {KEY_CODE_REDIAL, &CDlg::OnButtonRedial, "KEY_CODE_REDIAL"},
    {KEY_CODE_HEADSET, &CDlg::OnButtonHeadset, "KEY_CODE_HEADSET"},
    {KEY_CODE_FORWARD, &CDlg::OnButtonForward, "KEY_CODE_FORWARD"},
    {KEY_CODE_HANDFREE, &CDlg::OnButtonHandfree, "KEY_CODE_HANDFREE"},
    {KEY_CODE_HOOK, &CDlg::OnHookDown, "KEY_CODE_HOOK"},
    {KEY_CODE_HOME, &CDlg::OnButtonHome, "KEY_CODE_HOME", kLockable},
    {KEY_CODE_BOOK, &CDlg::OnButtonBook, "KEY_CODE_BOOK"},
    {KEY_CODE_FUNC_1, &CDlg::OnButtonFunc1, "KEY_CODE_FUNC_1"},
    {KEY_CODE_FUNC_2, &CDlg::OnButtonFunc2},
    {KEY_CODE_FUNC_3, &CDlg::OnButtonFunc3, "KEY_CODE_FUNC_3"},
    {KEY_CODE_FUNC_4, &CDlg::OnButtonFunc4, "KEY_CODE_FUNC_4"},
    {KEY_CODE_LINE_1, &CDlg::OnButtonLine1, "KEY_CODE_LINE_1"},
    {KEY_CODE_LINE_2, &CDlg::OnButtonLine2, "KEY_CODE_LINE_2"},
    {KEY_CODE_LINE_3, &CDlg::OnButtonLine3, "KEY_CODE_LINE_3"},
    {KEY_CODE_PROG_HOME, &CDlg::OnProgramableHomeDown},
    {KEY_CODE_PROG_FWD, &CDlg::OnProgramableFwdDown},
    {KEY_CODE_PROG_UP, &CDlg::OnProgramableUpDown},
    {KEY_CODE_PROG_DOWN, &CDlg::OnProgramableDownDown},
    {KEY_CODE_PROG_LEFT, &CDlg::OnProgramableLeftDown},
    {KEY_CODE_PROG_RIGHT, &CDlg::OnProgramableRightDown},
    {KEY_CODE_PROG_OK, &CDlg::OnProgramableOKDown},
    {KEY_CODE_PROG_CANCEL, &CDlg::OnProgramableCancelDown},
    {KEY_CODE_PROG_FUNC_1, &CDlg::OnProgramableFunc1Down},
    {KEY_CODE_PROG_FUNC_2, &CDlg::OnProgramableFunc2Down},
    {KEY_CODE_PROG_FUNC_3, &CDlg::OnProgramableFunc3Down},
    {KEY_CODE_PROG_FUNC_4, &CDlg::OnProgramableFunc4Down},
    {KEY_CODE_PROG_LINE_1, &CDlg::OnProgramableLine1Down},
    {KEY_CODE_PROG_LINE_2, &CDlg::OnProgramableLine2Down},
    {KEY_CODE_PROG_LINE_3, &CDlg::OnProgramableLine3Down},
    {KEY_CODE_RF_1, &CDlg::OnButtonRF1Down},
    {KEY_CODE_LEARN_RF, &CDlg::OnButtonLearnRF},
    {KEY_CODE_RF_2, &CDlg::OnButtonRF2Down},
};

constexpr Key kKeyUps[] = {
    {KEY_CODE_POUND, &CDlg::OnButtonPoundUp},
    {KEY_CODE_OK, &CDlg::OnButtonOKUp},
    {KEY_CODE_CANCEL, &CDlg::OnButtonCancelUp, "KEY_CODE_CANCEL"},
    {KEY_CODE_HOOK, &CDlg::OnHookUp, "KEY_CODE_HOOK"},
    {KEY_CODE_HOME, &CDlg::OnButtonHomeUp, "KEY_CODE_HOME"},
};

const Key* Find(std::span<const Key> keys, uint32_t code) {
    const auto key = std::ranges::find(keys, code, &Key::code);
    return key == keys.end() ? nullptr : &*key;
}

}  // namespace

void CUIManage::OnButton(uint32_t keyCode) {
    const Key* key = Find(kKeyDowns, keyCode);
    KeyHandler* dialog = Top();
    if (!key || !dialog || (key->isLockable && m_keypadLocked))
        return;
    if (key->loggedAs)
        kt_log_info("OnButtonDown  %s", key->loggedAs);
    (dialog->*key->operation)();
    if (key->loggedAs)
        (keyCode == KEY_CODE_FUNC_1 ? kt_log_info : kt_log_debug)("OnButtonDown  %s OK.", key->loggedAs);
}

void CUIManage::OnKeyUp(uint32_t keyCode) {
    const Key* key = Find(kKeyUps, keyCode);
    KeyHandler* dialog = Top();
    if (!key || !dialog)
        return;
    if (key->loggedAs)
        kt_log_info("OnButtonUp  %s", key->loggedAs);
    (dialog->*key->operation)();
}
