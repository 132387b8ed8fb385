#include <algorithm>

#include "common/DataIds.h"
#include "common/items/Screens.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "screens/CallScreen.h"
#include "settings/SettingControl.h"
#include "ui/ProgrammableKeys.h"

void CallScreen::OnKeyDown(KeyCode key) {
    const auto rule = std::ranges::find_if(
        m_rules.down, [key](const KeyRule& each) { return key >= each.first && key <= each.last; });
    if (rule == m_rules.down.end())
        return CDlg::OnKeyDown(key);
    if (!Passes(key, rule->guards))
        return;
    if (key < KEY_CODE_LINE_1 || key > KEY_CODE_LINE_3)
        OnKey(key);
    else if (OnFeatureKey(static_cast<int>(key)) < 0)
        OnLineKeyFeature(static_cast<int>(key));
}

void CallScreen::OnKeyUp(KeyCode key) {
    if (key == KEY_CODE_HOOK && Passes(key, m_rules.hookUp))
        PostWithRecord(MSG_CTRL_DIALOG_KEY_UP, key);
}

bool CallScreen::Passes(KeyCode key, const Guards& guards) {
    return std::ranges::all_of(guards, [this, key](Guard guard) { return Passes(key, guard); });
}

bool CallScreen::Passes(KeyCode key, Guard guard) {
    switch (guard) {
    case Guard::None:
        break;
    case Guard::Unlocked:
        return !CheckKeypadLock();
    case Guard::Labelled:
        return !OrEmpty(GetButtonFuncText(static_cast<int>(key - KEY_CODE_FUNC_1))).empty();
    case Guard::Enabled:
        return IsBtnEnabled();
    case Guard::NoBox:
        return !IsBoxShown();
    case Guard::ClosesBox:
        if (!IsBoxShown())
            break;
        HideMessageBox();
        return false;
    case Guard::HidesBar:
        HideProgress();
        break;
    case Guard::BarFirst:
        RefreshWithoutBar();
        break;
    case Guard::BarOnly:
        return !RefreshWithoutBar();
    case Guard::Announced:
        key == KEY_CODE_HOOK ? CDlg::OnKeyUp(key) : CDlg::OnKeyDown(key);
        break;
    }
    return true;
}

bool CallScreen::RefreshWithoutBar() {
    if (!IsBarMode())
        return false;
    HideProgress();
    UpdateDisplay();
    return true;
}

bool CallScreen::CheckKeypadLock() const {
    if (item::kKeypadLocked.Get() != 1)
        return false;
    PostMessage(MSG_UI_KEYPAD_LOCKED);
    return true;
}

void CallScreen::PostKey(uint32_t key) const {
    PostWithRecord(MSG_CTRL_DIALOG_KEY_DOWN, key);
}

void CallScreen::PostWithRecord(uint32_t msg, uint32_t wParam) const {
    PostMessage(msg, wParam, GetDlgID(), m_context.record, m_context.size);
}

bool CallScreen::ForwardAsTransfer() {
    if (!CSettingControl::GetInstance()->GetFwdAsTransEnabled() || !SoftKeyReads(0, "Trans"))
        return false;
    OnButtonFunc1();
    return true;
}

CallScreen::LineKey CallScreen::ReadLineKey(int key) {
    LineKey result{.code = static_cast<KeyCode>(key)};
    SETTING_DATA_T request{key, &result.setting};
    GetData(DLG_ID_LINE_KEY, DATA_ID_LINEKEY_SETTING, &request);
    result.type = ToInt(TextOf(result.setting.type));
    return result;
}

int CallScreen::RunLineKey(const LineKey& key) {
    switch (key.type) {
    case kKeyTypeAccount:
        if (GetDlgID() != DLG_ID_DIAL)
            RefreshWithoutBar();
        *m_context.lineAccount = ProgrammableKeys::AccountOf(static_cast<int>(key.code), key.setting);
        PostKey(key.code);
        return 0;
    case kKeyTypeSpeedDial:
    case kKeyTypeBlf:
    case kKeyTypeBlfList:
    case kKeyTypePaging:
        return -1;
    default:
        return 0;
    }
}
