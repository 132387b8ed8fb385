#include "screens/CallScreen.h"

#include "common/DataIds.h"
#include "common/items/Phone.h"
#include "common/messages/Screen.h"
#include "ui/Language.h"

namespace {

constexpr int kBarMargin = 10;
constexpr int kInitialVolume = 10;

}  // namespace

void CallScreen::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* /*data*/) {
    if (msg == MSG_INFO_SHOW_PROGRESS)
        ShowProgress(static_cast<int>(wParam), lParam);
    else if (msg == MSG_SOFTKEY_CANCEL)
        OnButtonFunc4();
}

void CallScreen::OnTimer(uint32_t timerId) {
    if (timerId == kBoxTimer)
        OnBoxExpired();
    else if (timerId == kBarTimer)
        HideProgress();
    CDlg::OnTimer(timerId);
}

void CallScreen::UpdateVoiceMode(int voiceMode) {
    if (voiceMode >= kVoiceModeHandsFree && voiceMode <= kVoiceModeOtherHandsFree)
        m_btnTitle.SetIcon(ICON_HANDFREE);
    else
        m_btnTitle.SetIcon(voiceMode == kVoiceModeHeadset ? ICON_HEADSET : ICON_HANDSET);
}

void CallScreen::ShowMessageBox(const char* text, uint32_t ticks) {
    SetBoxText(Translate(text));
    MessageBox().HideWindow(false);
    SetTimer(kBoxTimer, ticks);
}

void CallScreen::HideMessageBox() {
    KillTimer(kBoxTimer);
    MessageBox().HideWindow(true);
    SetReDraw(true);
}

void CallScreen::ShowProgress(int volume, uint32_t ticks) {
    m_progVolume.SetPos(volume);
    m_progVolume.HideWindow(false);
    SetTimer(kBarTimer, ticks);
    *m_context.displayMode = kModeVolumeBar;
}

void CallScreen::HideProgress() {
    KillTimer(kBarTimer);
    m_progVolume.HideWindow(true);
    if (IsBarMode()) {
        *m_context.displayMode = kModeNormal;
        SetReDraw(true);
    }
}

std::optional<CALL_DATA> CallScreen::ReadCall(int callId) {
    CALL_DATA call{.cid = callId};
    if (GetData(DLG_ID_NONE, DATA_ID_CALL_DATA, &call) < 0)
        return std::nullopt;
    return call;
}

std::optional<int> CallScreen::ReadState(int dataId, int question) {
    int value = question;
    if (GetData(DLG_ID_NONE, dataId, &value) < 0)
        return std::nullopt;
    return value;
}

const char* CallScreen::CallerOf(const CALL_DATA& call) {
    return call.remote_displayname[0] ? call.remote_displayname : call.remote_username;
}

void CallScreen::PlaceTitle(int icon, const char* english) {
    Place(m_btnTitle, 0, 0, 100);
    m_btnTitle.EnableReverse(true);
    m_btnTitle.SetIcon(icon);
    m_btnTitle.SetWindowText(Translate(english));
}

void CallScreen::PlaceIndex(CBtn& index) {
    Place(index, 100, 0, 32);
    index.SetAlign(kAlignCentre);
    index.EnableReverse(true);
}

void CallScreen::PlaceMessageBox() {
    Place(MessageBox(), 0, 13, kWidth, 37);
    MessageBox().EnableFrame(true);
    MessageBox().HideWindow(true);
}

void CallScreen::PlaceVolumeBar(int width) {
    Place(m_progVolume, kBarMargin, 36, width);
    m_progVolume.EnableSepLine(true);
    m_progVolume.SetRange(0, kMaxVolume);
    m_progVolume.SetPos(kInitialVolume);
    m_progVolume.HideWindow(true);
}

void CallScreen::PlaceVolumeBar() {
    PlaceVolumeBar(m_width - 2 * kBarMargin);
}

void CallScreen::ShowIndex(CBtn& index, const CALL_DATA& call) {
    index.SetWindowText(Format("%d/%d", call.position, ReadState(DATA_ID_CALL_COUNT).value_or(0)));
}
