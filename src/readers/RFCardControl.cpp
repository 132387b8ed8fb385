#include "readers/RFCardControl.h"

#include <algorithm>

#include "access/AuthenticationControl.h"
#include "access/ICKeyControl.h"
#include "common/ActionUrlEvents.h"
#include "common/CallEnds.h"
#include "common/Message.h"
#include "common/items/Readers.h"
#include "common/items/Status.h"
#include "common/messages/Door.h"
#include "core/DoorControl.h"
#include "events/ActionUrlControl.h"
#include "events/EventLogControl.h"
#include "events/EventTriggerRuleControl.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "platform/util/SharedMemory.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "readers/ReaderPorts.h"
#include "readers/WiegandControl.h"

/// Shared with the process that enrols the keys which arrive as sound.
struct CRFCardControl::KeySegment {
    static constexpr int kKey = 0xA141;
    static constexpr size_t kSize = 19;

    int32_t hasNewKey;
    char key[kSize - sizeof(int32_t)];
};

namespace {

/// Readers use frames of this length for notices; none is ever a card.
constexpr int kNoticeBits = 50;
constexpr std::string_view kTamperNotice = "Tamper";
constexpr int kTamperQuietTicks = 30 * kSecondsPerMinute * kTicksPerSecond;

constexpr const char* kFtpSnapshotPath = "/tmp/ftp/snapshot.jpg";
constexpr const char* kEmailSnapshotPath = "/tmp/smtp/snapshot.jpg";

void CheckTamperNotice(const rfid_data_t& record, int input) {
    const bool isNotice = record.count[input] == kNoticeBits &&
                          std::equal(kTamperNotice.begin(), kTamperNotice.end(), record.data[input]);
    if (!isNotice || item::kReaderTampered[input].IsOn())
        return;
    item::kReaderTampered[input].Set(1);
    GetEventLogControl()->Add(EventLogType::TamperChange, event_status::kReaderTampered,
                              std::string{PortLetter(input)});
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_WIEGAND_TAMPER + input, kTamperQuietTicks);
}

/// Some readers deliver a PIN or a temporary key in the form of a card.
std::string ShownNumber(const std::string& number) {
    return AuthenticationControl::IsTakenAsPin(number) ? Masked(number) : number;
}

std::string OsdpCardNumber(const rfid_data_t& record) {
    const int count = std::clamp(record.count[0], 0, rfid_data_t::kFrameBytes);
    std::string number = CRFCardControl::ConvertHexToString(std::span(record.data[0]).first(count));
    kt_log_debug("RFID_TYPE_OSDP len=%d, buff=%s", count, ShownNumber(number).c_str());
    return number;
}

void LogCardNumber(const std::string& number) {
    kt_log_err("RFID szBuf:%s\n", ShownNumber(number).c_str());
}

void RequestSnapshot(uint32_t request, uint32_t wParam, std::string_view path) {
    char block[65];
    CopyText(block, path);
    PostToLoop(request, wParam, 0, block, sizeof block);
}

int FindCardKey(std::string_view code) {
    return GetICKeyControl()->IsExisted(code, kNoChannel, kNoChannel, kInternalReader);
}

}  // namespace

CRFCardControl::CRFCardControl() {
    std::ranges::fill(m_displayMode, CardDisplayMode::Hex);
}

CRFCardControl::~CRFCardControl() {
    m_thread.Stop();
    m_decider.Stop();
    if (m_keySegment)
        kt_shm_delete(m_keySegment);
}

void CRFCardControl::Init() {
    if (m_thread.IsRunning())
        return;
    ReloadCfg();
    GetAuthenticationControl()->SetCardKeepActiveCallback(CardKeepActiveAuthCallback);
    m_decider.Start("CardDecider", [this] { DecideShownRecords(); });
    m_thread.Start("CardReader", [this] { ReadCardInputs(); });
}

void CRFCardControl::ReloadCfg() {
    for (int input = 0; input < kReaderPortCount; ++input)
        m_displayMode[input] = static_cast<CardDisplayMode>(item::kCardDisplayMode[input].Get());
    m_sendsEmail = item::kCardSendsEmail.IsOn();
    m_sendsFtp = item::kCardSendsFtp.IsOn();
    m_sendsActionUrl = item::kCardSendsActionUrl.IsOn();
    m_adminCardModeOn = item::kAdminCardMode.IsOn();
    if (!m_adminCardModeOn) {
        m_adminCardTypeMode = AdminCardMode::None;
        CDoorControl::GetInstance()->KillTimer(TIMER_ID_ADMIN_CARD_MODE);
    }
}

// A record is timed as it comes off the card inputs, before anything waits: keys typed in a call with a pause between
// them stay apart, and a card kept for the end of the call is dropped by the time that it was shown.
void CRFCardControl::ReadCardInputs() {
    m_keySegment = static_cast<KeySegment*>(kt_shm_get(KeySegment::kKey, KeySegment::kSize, true));
    while (!Worker::StopRequested()) {
        ShownCardRecord shown;
        if (devctrl_get_rf_data(&shown.record) <= 0)
            continue;
        shown.shownAt = Clock::Uptime();
        m_shown.Add(shown);
    }
}

void CRFCardControl::DecideShownRecords() {
    while (m_shown.AwaitRecords() && WaitForTheCallToEnd()) {
        for (const ShownCardRecord& shown : m_shown.TakeAll()) {
            ShowReaderActivity();
            OnNewCard(shown.record, kNoChannel, shown.shownAt);
        }
    }
}

// Cards are not decided in a call. Those shown in a call are decided as soon as that call ends, even when the next
// call follows at once.
bool CRFCardControl::WaitForTheCallToEnd() {
    return CallEnds::GetInstance()->AwaitEndOfCall();
}

bool CRFCardControl::WaitedTooLong(Duration shownAt, const char* credential) {
    const Duration waited = Clock::Uptime() - shownAt;
    const Duration limit = GetAuthenticationControl()->SecondFactorTimeout();
    if (waited <= limit)
        return false;
    kt_log_warn("[%s-%s-%d] a %s shown %lld s before the call ended is dropped: a credential waits %lld s at most",
                KT_HERE, credential,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(waited).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    return true;
}

void CRFCardControl::OnNewCard(const rfid_data_t& record, int readerIndex) {
    OnNewCard(record, readerIndex, Clock::Uptime());
}

void CRFCardControl::OnNewCard(const rfid_data_t& record, int readerIndex, Duration shownAt) {
    for (int input = 0; input < rfid_data_t::kInputs; ++input) {
        if (record.count[input] < 1)
            continue;
        if (record.kind == RFID_TYPE_OSDP) {
            const std::string number = OsdpCardNumber(record);
            LogCardNumber(number);
            OnCardNumber(number, kNoChannel, readerIndex, shownAt);
        } else if (record.kind != RFID_TYPE_LOCAL) {
            kt_log_err("%s-%s-%d:card type = %x, is no identify", KT_HERE, record.kind);
            return;
        } else if (!OnWiegandFrame(record, input, shownAt)) {
            return;
        }
    }
}

bool CRFCardControl::OnWiegandFrame(const rfid_data_t& record, int input, Duration shownAt) {
    CheckTamperNotice(record, input);
    const bool isCustom = GetWiegandControl()->GetType(input) == WiegandType::Custom;
    if (!isCustom && IsKeypadFrame(record.count[input])) {
        GetWiegandControl()->OnWiegandPinHandle(record, input, shownAt);
        return true;
    }
    if (!isCustom && record.count[input] == kNoticeBits)
        return false;  // A notice, which is no card of the port's form.
    const std::optional<std::string> number =
        isCustom ? CustomCardNumber(record, input) : WiegandCardNumber(record, input);
    if (!number) {
        if (isCustom)
            kt_log_err("%s-%s-%d:WiegandSelfAdaptionCheck failed", KT_HERE);
        return true;
    }
    LogCardNumber(*number);
    if (record.count[input] == kNoticeBits)
        return false;
    if (WaitedTooLong(shownAt, "card"))
        return true;
    OnCardNumber(*number, input, kNoChannel, shownAt);
    return true;
}

// A card that a keep-active reader holds is still in its field: that reader has nothing new, while the other inputs
// of the record are decided all the same.
void CRFCardControl::OnCardNumber(const std::string& number, int wiegand, int osdpReader, Duration shownAt) {
    AuthenticationControl& authentication = *GetAuthenticationControl();
    const int channel = wiegand != kNoChannel ? wiegand : osdpReader;
    if (m_adminCardModeOn) {
        OnCardInAdminMode(number, ICKeyControl::GetReaderTypeByType(channel, wiegand != kNoChannel));
    } else {
        if (!AuthenticationControl::IsTakenAsPin(number))  // Authentication logs that as a PIN attempt, masked.
            GetEventTriggerRuleControl()->NotifyCredentialInput(EventLogType::CardAttempt, number);
        if (authentication.IsCardKeepActiveEnabled(wiegand) && OnCardKeepActiveDetect(wiegand, number))
            return;
        if (authentication.IsStarted())
            authentication.OnICKeyOrLicensePlateAuthentication(number, wiegand, osdpReader, shownAt);
    }
    RunCardActions(number);
    authentication.ResetTimer(FactorReaderOf(channel, wiegand != kNoChannel), shownAt);
}

void CRFCardControl::RunCardActions(const std::string& number) const {
    if (m_sendsFtp)
        RequestSnapshot(MSG_CTRL_DOORPHONE_ACTION_FTP, 0, kFtpSnapshotPath);
    if (m_sendsEmail)
        RequestSnapshot(MSG_CTRL_DOORPHONE_ACTION_EMAIL, kActionByCard, kEmailSnapshotPath);
    if (m_sendsActionUrl)
        CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(ACTION_URL_CARD, 0, Format("card_sn:%s;", number.c_str()));
}

int CRFCardControl::ProcessSoundWavKey(std::string_view key) {
    kt_log_info("Sound Wave Key szBuf:%s\n", Masked(key).c_str());
    if (!m_adminCardModeOn)
        return FindCardKey(key);
    if (KeySegment* segment = m_keySegment) {
        CopyText(segment->key, key);
        std::atomic_ref(segment->hasNewKey).store(1);
    }
    return 0;
}

int CRFCardControl::OnNewCardByBleAction(std::string_view code) {
    if (m_adminCardModeOn)
        return 0;
    GetEventTriggerRuleControl()->NotifyCredentialInput(EventLogType::CardAttempt, code);
    return FindCardKey(code);
}
