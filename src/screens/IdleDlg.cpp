#include "screens/IdleDlg.h"

#include <optional>

#include "callfeatures/BLFControl.h"
#include "common/DataIds.h"
#include "common/items/Phone.h"
#include "common/items/Provisioning.h"
#include "common/items/Screens.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "platform/util/Time.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"
#include "ui/ProgrammableKeys.h"

namespace {

constexpr int kClockFontSize = 18;
constexpr int kUnderlinedLabels = 1;
constexpr int kFirstVolumeShown = 10;
constexpr int kBlinkTicks = 5;

/// Nothing when the key has no label of its own and neither its type nor its default type has a name.
std::optional<std::string> SoftKeyLabel(int keyId) {
    const GENERAL_PROGRAMABLE_KEY_STR_T key = kSoftKeys.Record(keyId);
    if (!TextOf(key.label).empty())
        return std::string(TextOf(key.label));
    const KeyTypeList types = kSoftKeys.AllowedTypes();
    if (!types) {
        kt_log_err("Get softkey list failed.");
        return std::nullopt;
    }
    const char* name = ProgrammableKeys::NameOf(types, ToInt(TextOf(key.type)));
    if (!name)
        name = ProgrammableKeys::NameOf(types, ProgrammableKeys::Defaults(keyId).type);
    return name ? std::optional<std::string>(name) : std::nullopt;
}

}  // namespace

CIdleDlg::CIdleDlg() : CDlg(DLG_ID_IDLE) {
    MarkKeypadLocked(false);
}

void CIdleDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    AddIcon(m_imgStatus[0], {0, 38, 12, 12}, ICON_NONE);
    AddIcon(m_imgStatus[1], {0, 24, 12, 11}, ICON_NONE);
    AddIcon(m_imgStatus[2], {0, 12, 12, 12}, ICON_NONE);
    AddLineKeyLabels();
    AddIcon(m_imgSMS, {16, 39, 12, 11}, ICON_SMS);
    AddIcon(m_imgVoiceMsg, {30, 39, 12, 11}, ICON_MWI);
    AddIcon(m_imgMissedCall, {44, 39, 12, 11}, ICON_LOST_CALL);
    AddClockAndDate();
    Add(m_btnNotice, {13, 18, 76, 12}, kAlignCentre);
    Add(m_btnCurAccount, {0, 0, 78, 12});
    AddOverlays();

    ResetWindowText();
    UpdateTimeDateFormat();
    UpdateTime();
    UpdateDate();
    SetStartTimeStamp();
    UpdateDisplay();
    SetTimer(kRefreshTimer, kRefreshTicks);
    SetTimer(kClockTimer, kClockTicks);
}

void CIdleDlg::Add(CWindow& widget, const Place& place, int alignment, int fontSize) {
    widget.Init(place.x, place.y, place.width, place.height, m_dc, m_post);
    widget.SetAlign(alignment);
    widget.SetFontSize(fontSize);
    AddCtrl(&widget);
}

void CIdleDlg::AddIcon(CImg& image, const Place& place, int icon) {
    Add(image, place);
    image.SetIcon(icon);
    image.HideWindow(true);
}

/// Where they lie is left to a model that has line keys beside its display.
void CIdleDlg::AddLineKeyLabels() {
    const bool underlined = CSettingControl::GetInstance()->GetAccountLabelType() == kUnderlinedLabels;
    for (CImgButton& label : m_btnAccount) {
        label.SetIconAlign(kAlignRight);
        label.SetOverMode(kOverflowRoll);
        label.EnableUnderLine(underlined);
        label.EnableFrame(!underlined);
        AddCtrl(&label);
    }
}

void CIdleDlg::AddClockAndDate() {
    constexpr Place kDatePlace{18, 27, 57, 12};
    Add(m_btnTime, {13, 12, 74, 14}, kAlignCentre, kClockFontSize);
    Add(m_btnNoon, {69, 17, 16, 11});
    m_btnNoon.HideWindow(true);
    Add(m_btnDate, kDatePlace, kAlignCentre);
    m_btnDate.HideWindow(true);
    Add(m_btnWeek, kDatePlace, kAlignCentre);
}

void CIdleDlg::AddOverlays() {
    Add(m_progVolume, {16, 39, 90, 11});
    m_progVolume.SetRange(0, kMaxVolume);
    m_progVolume.SetPos(kFirstVolumeShown);
    m_progVolume.EnableSepLine(true);
    m_progVolume.HideWindow(true);
    Add(m_boxMessage, {0, 13, m_width, 34});
    m_boxMessage.EnableFrame(true);
    m_boxMessage.HideWindow(true);
}

void CIdleDlg::ResetWindowText() {
    for (int keyId = KEY_CODE_FUNC_1; CBtn & key : m_softKeys) {
        if (const auto label = SoftKeyLabel(keyId++))
            key.SetWindowText(Translate(label->c_str()));
    }
    HotelingDisplay();
}

void CIdleDlg::ReActive(int reason) {
    m_nLongPressKey = 0;
    m_nKeypadIdleCount = 0;
    if (reason == kKeypadUnlocked) {
        MarkKeypadLocked(false);
    } else if (reason == kResetConfirmed) {
        PostMessage(MSG_CTRL_FACTORY_RESET, 0, GetDlgID());
    } else {
        if (reason == kProvisioningConfirmed)
            PostMessage(MSG_CTRL_RUN_AUTOP, 0, GetDlgID());
        Refresh();
    }
}

void CIdleDlg::Refresh() {
    for (const TimerId longPress : {kProvisioningKeyTimer, kResetKeyTimer, kHeldKeyTimer, kLockKeyTimer})
        KillTimer(longPress);  // The key has come up on another screen.
    HideProgress();
    HideMessageBox();
    UpdateTimeDateFormat();
    UpdateDisplay();
    UpdateTime();
    UpdateDate();
    UpdateDateLanguage();
    SetReDraw(true);
    if (CBLFControl::GetInstance()->IsBLFPickUpRequired()) {
        kt_log_debug("Back to idle blf pick up ui required FOR REACTIVE");
        PostMessage(MSG_UI_BLF_PICKUP);
    }
}

void CIdleDlg::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    switch (msg) {
    case MSG_INFO_ACCOUNT_INFO:
        return UpdateAccount(false);
    case MSG_INFO_SHOW_MSGBOX:
        if (wParam == 0)
            HideMessageBox();
        if (data)
            ShowMessageBox(static_cast<const char*>(data), wParam);
        return;
    case MSG_INFO_SHOW_PROGRESS:
        return ShowProgress(static_cast<int>(wParam), lParam);
    case MSG_INFO_DND_CHANGED:
    case MSG_INFO_FORWARD_CHANGED:
        UpdateDisplay();
        return SetReDraw(true);
    case MSG_INFO_HEADSET_MODE:
        UpdateHeadsetMode(static_cast<int>(wParam));
        return HideProgress();
    case MSG_INFO_DEFAULT_ACCOUNT:
        UpdateAccount(true);
        return UpdateDisplay();
    case MSG_INFO_BLF_CHANGED:
        UpdateBLF();
        return SetReDraw(true);
    case MSG_INFO_BLF_PICKUP:
        PostMessage(MSG_UI_BLF_PICKUP);
        return;
    case MSG_INFO_HOTELING_STATUS:
        return UpdateDisplay();
    case MSG_INFO_DATE_LANGUAGE:
        return UpdateDateLanguage();
    case MSG_SOFTKEY_DND_ON:
    case MSG_SOFTKEY_DND_OFF:
        CSettingControl::GetInstance()->FeatureDnd();
        return;
    }
}

void CIdleDlg::OnTimer(uint32_t timerId) {
    switch (timerId) {
    case kRefreshTimer:
        OnRefreshTimer();
        break;
    case kBlinkTimer:
        Blink();
        UpdateDisplay();
        break;
    case kMessageBoxTimer:
        HideMessageBox();
        break;
    case kVolumeBarTimer:
        HideProgress();
        break;
    case kClockTimer:
        UpdateTime();
        RollDate();
        break;
    case kResetKeyTimer:
        if (CSettingControl::GetInstance()->GetQuickResetMode() != 0)
            PostMessage(MSG_UI_CONFIRM_FACTORY_RESET);
        break;
    case kProvisioningKeyTimer:
        AskToProvision();
        break;
    case kLockKeyTimer:
        m_bLockRequest = m_bPoundLongPress = true;
        SetKeypadLock();
        break;
    case kHeldKeyTimer:
        PostMessage(IsLineKey(m_nLongPressKey) ? MSG_UI_LINEKEY_SETTING : MSG_UI_DSSKEY_SETTING, m_nLongPressKey);
        break;
    }
    CDlg::OnTimer(timerId);
}

void CIdleDlg::OnRefreshTimer() {
    m_nBlinkCount += kRefreshTicks;
    if (m_nBlinkCount >= kBlinkTicks) {
        m_nBlinkCount = 0;
        Blink();
        UpdateTimeDateFormat();
        UpdateDisplay();
        if (!m_boxMessage.IsWindowVisible())
            UpdateDate();
    }
    if (!m_boxMessage.IsWindowVisible())
        UpdateTime();
    LabelRoll();
    SetKeypadLock();
}

void CIdleDlg::Blink() {
    m_bBlinkOn = !m_bBlinkOn;
    UpdateAccount(false);
}

void CIdleDlg::AskToProvision() const {
    PostMessage(MSG_UI_CONFIRM_PROVISIONING, item::kAutopMode.Get() == 0);
}

void CIdleDlg::ShowMessageBox(const char* english, uint32_t ticks) {
    m_boxMessage.SetWindowText(Translate(english));
    m_boxMessage.SetAlign(kAlignCentre);
    m_boxMessage.HideWindow(false);
    SetTimer(kMessageBoxTimer, ticks);
}

void CIdleDlg::HideMessageBox() {
    KillTimer(kMessageBoxTimer);
    m_boxMessage.HideWindow(true);
    UpdateDisplay();
    ResetWindowText();
}

void CIdleDlg::ShowProgress(int volume, uint32_t ticks) {
    m_progVolume.SetPos(volume);
    m_btnNotice.HideWindow(true);
    m_progVolume.HideWindow(false);
    SetTimer(kVolumeBarTimer, ticks);
    UpdateDisplay();
}

void CIdleDlg::HideProgress() {
    if (m_IdleData.nDisplayMode != kIdleVolumeBar)
        return;
    KillTimer(kVolumeBarTimer);
    m_progVolume.HideWindow(true);
    SetReDraw(true);
    UpdateDisplay();
    PostMessage(MSG_CTRL_SILENCE, 0, GetDlgID());
}

void CIdleDlg::SetStartTimeStamp() {
    m_nStartUpTime = kt_get_uptime_seconds();
    kt_log_debug("IsUpTimeExceed %d", m_nStartUpTime);
}

int CIdleDlg::GetTimeDifference() const {
    return kt_get_uptime_seconds() - m_nStartUpTime;
}
