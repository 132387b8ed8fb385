#include "screens/PartyScreen.h"

#include <algorithm>

#include "common/DataIds.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"

void PartyScreen::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    const auto* text = static_cast<const char*>(data);
    if (msg == MSG_INFO_VOICE_MODE) {
        UpdateVoiceMode(static_cast<int>(wParam));
    } else if (msg == MSG_INFO_SHOW_MSGBOX) {
        HideProgress();
        if (text)
            ShowMessageBox(text, wParam);
    } else if (msg == MSG_INFO_CALL_ENDED) {
        if (text && static_cast<int>(lParam) == GetCurCallID())
            OnCallEnded(text, wParam);
    } else {
        CallScreen::OnMessage(msg, wParam, lParam, data);
    }
}

void PartyScreen::OnTimer(uint32_t timerId) {
    if (timerId == kRefreshTimer && MayRefresh())
        UpdateDisplay();
    CallScreen::OnTimer(timerId);
}

void PartyScreen::Exit() {
    PostMessage(MSG_CTRL_STOP_TONE);
}

void PartyScreen::PlaceParty(int numberWidth) {
    Place(m_btnName, 14, 12, 118);
    Place(m_imgPeople, 0, 18, kLine);
    Place(m_btnNumber, 14, 24, numberWidth);
    m_imgPeople.SetIcon(ICON_TALKING_PEOPLE);
}

void PartyScreen::PlaceIncomingLine(int width) {
    Place(m_btnIncoming, 0, 36, width);
    m_btnIncoming.SetAlign(kAlignCentre);
    m_btnIncoming.HideWindow(true);
}

bool PartyScreen::RefreshParties() {
    *m_calls.incoming = std::max(ReadState(DATA_ID_FIRST_INCOMING_CALL_ID).value_or(0), 0);
    const auto incoming = *m_calls.incoming > 0 ? ReadCall(*m_calls.incoming) : std::nullopt;
    const auto call = ReadCall(GetCurCallID());
    m_CallData = call.value_or(CALL_DATA{});
    if (!call) {
        PostMessage(MSG_CTRL_ACTIVE_FIRST_CALL);
        return false;
    }
    m_anotherRings = incoming && incoming->status == kCallRinging;
    if (m_anotherRings)
        m_btnIncoming.SetWindowText(Format(TranslateFormat("incoming from %s"), CallerOf(*incoming)));
    m_btnName.SetWindowText(CallerOf(m_CallData));
    m_btnNumber.SetWindowText(m_CallData.remote_username);
    ShowIndex(m_btnIndex, m_CallData);
    return true;
}

void PartyScreen::ReadVoiceModeInto(int32_t& voiceMode) const {
    if (const auto present = ReadState(DATA_ID_VOICE_MODE))
        voiceMode = *present;
    else
        kt_log_err("%s Get Voice Mode failed.", m_name);
}

void PartyScreen::OnCallEnded(const char* notice, uint32_t ticks) {
    m_bCallFailed = true;
    ShowMessageBox(notice, ticks);
    for (CBtn& key : std::span(m_softKeys).first<kSoftKeyCount - 1>())
        key.SetWindowText("");
}

void PartyScreen::OnBoxExpired() {
    HideMessageBox();
    if (m_bCallFailed)
        PostMessage(MSG_CTRL_ACTIVE_FIRST_CALL);
}

void PartyScreen::HangUpByPushButton() const {
    if (!CSettingControl::GetInstance()->GetCanHangUp())
        return;
    kt_log_debug("%s_M41 %s", m_name, "OnButtonFunc1");
    PostKey(KEY_CODE_FUNC_4);
}

void ConnectedScreen::OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    if (msg == MSG_INFO_VOICE_MODE || msg == MSG_INFO_HIDE_MSGBOX)
        HideProgress();
    if (msg == MSG_INFO_CALL_CHANGED && static_cast<int>(lParam) != GetCurCallID())
        PostMessage(MSG_CTRL_ACTIVE_FIRST_CALL);
    if (msg == MSG_INFO_UPDATE_CALL_RECORD_ICON) {
        UpdateCallRecordIcon();
        kt_log_debug("MSG_INFO_UPDATE_CALL_RECORD_ICON state = %d", static_cast<int>(wParam));
    }
    PartyScreen::OnMessage(msg, wParam, lParam, data);
}

void ConnectedScreen::UpdateCallRecordIcon() {
    const auto state = ReadState(DATA_ID_CALL_RECORDING_STATE, GetCurCallID());
    if (!state)
        kt_log_err("%s DATA_ID_CALL_RECORDING_STATE failed.", m_name);
    else if (*state == 0 || *state == 1)
        m_imgRecord.HideWindow(*state == 0);
    SetReDraw(true);
}

void ConnectedScreen::PlaceLockAndRecordIcons() {
    for (const auto& [image, icon] : {std::pair(&m_imgLock, ICON_LOCK), std::pair(&m_imgRecord, ICON_RECORDING)}) {
        Place(*image, 88, 0, kLine);
        image->EnableReverse(true);
        image->SetIcon(icon);
    }
    UpdateCallRecordIcon();
}

void ConnectedScreen::UpdateIcons() {
    m_imgLock.HideWindow(m_CallData.locked == 0);
    UpdateCallRecordIcon();
}

const char* ConnectedScreen::SpecialTitle() const {
    if (IsTransfer())
        return "Transferring";
    return m_CallData.flags & kCallFlagNetworkConference ? "Network Conference" : nullptr;
}

std::optional<CALL_DATA> ConnectedScreen::ReadNextCall() {
    CALL_DATA next{.cid = GetCurCallID()};
    if (GetData(DLG_ID_NONE, DATA_ID_NEXT_CALL, &next) < 0)
        return std::nullopt;
    return next;
}

bool ConnectedScreen::CanJoinConference(const CALL_DATA& other) {
    return other.cid > 0 && (other.status == kCallTalking || other.status == kCallHeld) && other.transfer_cid == 0 &&
           !other.IsInConference();
}

int ConnectedScreen::RunConnectedLineKey(const LineKey& key) {
    if (key.type == kKeyTypeRecord) {
        const int mode = ToInt(TextOf(key.setting.param1));
        CSettingControl::GetInstance()->FeatureCallRecord(GetCurCallID(), mode, key.setting.param3, 0);
    } else if (key.type == kKeyTypeTransfer) {
        OnButtonTransfer();
    }
    return RunLineKey(key);
}

void ConnectedScreen::OnCallEnded(const char* notice, uint32_t ticks) {
    PartyScreen::OnCallEnded(notice, ticks);
    PostMessage(MSG_CTRL_CALL_FAILED_TONE);
}

void ConnectedScreen::EnforceMaxCallTime(const CALL_DATA& call) const {
    const int64_t limit = int64_t{CSettingControl::GetInstance()->GetMaxCallTime()} * kSecondsPerMinute;
    if (call.status != kCallNone && call.SecondsSinceStart() > limit)
        PostKey(KEY_CODE_FUNC_4);
}
