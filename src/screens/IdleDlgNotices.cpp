#include "common/DataIds.h"
#include "common/items/Account.h"
#include "common/items/Status.h"
#include "platform/util/Log.h"
#include "screens/IdleDlg.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"

namespace {

/// After so long the screen stops waiting for the time server.
constexpr int kSntpPatienceSeconds = 20;
constexpr int kConnectedByVpn = 1;

/// By `CIdleDlg::StatusRow`.
constexpr IconId kStatusIcons[] = {ICON_NETOFF,  ICON_VPN,     ICON_DND,         ICON_LOCK,
                                   ICON_FORWARD, ICON_HEADSET, ICON_AUTO_ANSWER, ICON_SILENCE};

int ReadStatus(DataId id) {
    char text[kNumberTextSize] = {};
    CWindow::GetData(DLG_ID_IDLE, id, text);
    return ToInt(TextOf(text));
}

bool IsConnectedByVpn() {
    char text[kNumberTextSize] = {};
    CSettingControl::GetInstance()->GetNetConnectType(text);
    return ToInt(TextOf(text)) == kConnectedByVpn;
}

/// Null while there is none.
const char* NetworkTrouble() {
    switch (ReadStatus(DATA_ID_NETWORK_STATUS)) {
    case kNetworkDown:
        return "Network unavil";
    case kNetworkAddressConflict:
        return "IP conflict";
    case kNetworkObtainingAddress:
        return "Obtaining IP...";
    default:
        return nullptr;
    }
}

}  // namespace

int CIdleDlg::ReadNumber(int dataId, const char* name, int question) {
    if (GetData(DLG_ID_NONE, dataId, &question) >= 0)
        return question;
    kt_log_err("CIdleDlg %s failed.", name);
    return 0;
}

void CIdleDlg::UpdateDisplay() {
    m_missedCalls.count = ReadNumber(DATA_ID_MISSED_CALL, "DATA_ID_MISSED_CALL");
    m_forwardedCalls.count = ReadNumber(DATA_ID_FORWARDED_CALL, "DATA_ID_FORWARDED_CALL");
    m_textMessages.Recount(ReadNumber(DATA_ID_UNRRAD_SMS, "DATA_ID_UNRRAD_SMS"));
    m_StatusIcon[kRowNetOff] = false;
    ACCOUNT_INFO_LIST accounts{};
    if (!ReadAccounts(accounts))
        return;
    const VoiceMail voiceMail = CountVoiceMail(accounts);
    HotelingDisplay();
    ChooseNotice(voiceMail.hasNews);

    m_imgMissedCall.HideWindow(!(m_bBlinkOn && m_missedCalls.count > 0));
    m_imgSMS.HideWindow(!(m_bBlinkOn && m_textMessages.count > 0));
    m_imgVoiceMsg.HideWindow(!(m_bBlinkOn && voiceMail.any));
    UpdateStatusRows();
    SetReDraw(true);
    ShowIcon();
}

CIdleDlg::VoiceMail CIdleDlg::CountVoiceMail(const ACCOUNT_INFO_LIST& accounts) {
    VoiceMail voiceMail;
    for (int account = 0; account < kAccountCount; ++account) {
        if (accounts[account].nState != kAccountRegistered)
            continue;
        Tally& messages = m_voiceMessages[account];
        if (MWI_DATA_T mailbox{.nLine = account}; GetData(DLG_ID_NONE, DATA_ID_VOICE_MSG, &mailbox) < 0) {
            kt_log_warn("CIdleDlg DATA_ID_VOICE_MSG failed.");
            messages.count = 0;
        } else {
            const auto& counts = mailbox.counters.counts;  // The server's figures, which may be anything.
            const int64_t waiting = int64_t{counts[MailboxCounters::kNew]} + counts[MailboxCounters::kUrgent];
            messages.Recount(static_cast<int>(std::clamp<int64_t>(waiting, 0, INT32_MAX)));
        }
        voiceMail.any |= messages.count > 0;
        voiceMail.hasNews |= messages.HasNews();
    }
    if (voiceMail.any)
        DateDisplay();
    return voiceMail;
}

void CIdleDlg::ChooseNotice(bool hasNewVoiceMail) {
    if (m_progVolume.IsWindowVisible()) {
        m_IdleData.nDisplayMode = kIdleVolumeBar;
    } else if (const char* trouble = NetworkTrouble()) {
        ShowNotice(kIdleNormal, Translate(trouble));
        m_StatusIcon[kRowNetOff] = true;
    } else if (m_missedCalls.HasNews()) {
        ShowNotice(kIdleMissedCall, Format(TranslateFormat("%d Missed Call"), m_missedCalls.count));
    } else if (m_forwardedCalls.HasNews()) {
        ShowNotice(kIdleForwardedCall, Format(TranslateFormat("%d Forwarded Call"), m_forwardedCalls.count));
    } else if (hasNewVoiceMail) {
        ShowNotice(kIdleVoiceMail, Translate("Voice Message"));
    } else if (m_textMessages.HasNews()) {
        ShowNotice(kIdleTextMessage, Format(TranslateFormat("%d Text Message"), m_textMessages.count));
    } else if (ReadStatus(DATA_ID_SNTP_STATUS) != 0) {
        ShowClock();
    } else {
        ShowNotice(kIdleNormal, Translate("SNTP sync..."));
        if (GetTimeDifference() >= kSntpPatienceSeconds)
            item::kSntpStatus.Set("1");
    }
}

void CIdleDlg::ShowNotice(IdleDisplayMode mode, const std::string& text) {
    if (mode == kIdleNormal)
        ResetWindowText();
    else
        SetSoftKeys({"Exit", "", "", "View"});
    m_btnNotice.SetWindowText(text);
    m_btnNotice.HideWindow(false);
    HideTimeWindow(true);
    m_btnDate.HideWindow(true);
    m_btnWeek.HideWindow(true);
    m_IdleData.nDisplayMode = mode;
}

void CIdleDlg::ShowClock() {
    m_missedCalls.Acknowledge();
    m_forwardedCalls.Acknowledge();
    ResetWindowText();
    m_softKeys[1].HideWindow(false);
    m_softKeys[2].HideWindow(false);
    m_btnNotice.HideWindow(true);
    HideTimeWindow(false);
    DateDisplay();
    m_StatusIcon[kRowVpn] = IsConnectedByVpn();
    m_IdleData.nDisplayMode = kIdleNormal;
}

void CIdleDlg::UpdateStatusRows() {
    m_StatusIcon[kRowSilence] = ReadNumber(DATA_ID_RING_VOLUME, "DATA_ID_RING_VOLUME") == 0;
    m_StatusIcon[kRowDnd] = ReadNumber(DATA_ID_DND_MODE, "DATA_ID_DND_MODE") != 0;
    m_StatusIcon[kRowForward] = ReadNumber(DATA_ID_FWD_MODE, "DATA_ID_FWD_MODE") != 0;
    const int autoAnswer = ReadNumber(DATA_ID_AUTOANSWER_MODE, "DATA_ID_AUTOANSWER_MODE", CurrentAccount());
    m_StatusIcon[kRowAutoAnswer] = autoAnswer == 1 && m_btnCurAccount.IsWindowVisible();
    UpdateHeadsetMode(ReadNumber(DATA_ID_HEADSET_MODE, "DATA_ID_HEADSET_MODE"));
}

void CIdleDlg::ShowIcon() {
    static_assert(std::size(kStatusIcons) == kStatusRowCount);
    for (CImg& slot : m_imgStatus)
        slot.HideWindow(true);
    auto slot = m_imgStatus.begin();
    for (int row = 0; row < kStatusRowCount && slot != m_imgStatus.end(); ++row) {
        if (!m_StatusIcon[row])
            continue;
        slot->SetIcon(kStatusIcons[row]);
        slot->HideWindow(row == kRowNetOff && !m_bBlinkOn);
        ++slot;
    }
}
