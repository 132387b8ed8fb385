#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/Limits.h"
#include "common/Lock.h"
#include "common/records/Reader.h"
#include "common/records/Relay.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"
#include "readers/CardFormat.h"
#include "readers/ShownCardRecords.h"

/// What a card does while the admin-card mode is on. Outside `Add` and `Delete` it is reported to the door monitor.
enum class AdminCardMode : int { None = 0, Choose = 1, Add = 2, Delete = 3, DeleteAll = 4 };

/// The card front end. It turns the frames of the card inputs and the cards of OSDP readers into card numbers, and
/// hands them to authentication or, in the admin-card mode, to enrolment. One worker reads the card inputs and times
/// each record as it comes; another decides the records, and holds them back while the phone is in a call. Any thread
/// may call it.
class CRFCardControl : public Singleton<CRFCardControl> {
public:
    CRFCardControl();
    ~CRFCardControl();

    /// Starts the reading and deciding workers, once.
    void Init();
    void ReloadCfg();

    /// Routes every frame of the record. `readerIndex` is the OSDP reader that it came from, or `kNoChannel`.
    /// `shownAt` is the uptime at which the record was read; it is read now unless given.
    void OnNewCard(const rfid_data_t& record, int readerIndex);
    void OnNewCard(const rfid_data_t& record, int readerIndex, Duration shownAt);
    /// Waits until every record read off the card inputs has been decided. False on time-out, as in a call.
    bool WaitUntilDecided(Duration timeout) { return m_shown.WaitUntilIdle(timeout); }

    /// Drops, with a log line, a credential shown at `shownAt` that waited for the end of a call longer than a second
    /// factor may wait: whoever showed it can be gone, and somebody else at the door.
    static bool WaitedTooLong(Duration shownAt, const char* credential);

    // For credentials that the host receives itself. They open nothing: the result is that of
    // `ICKeyControl::IsExisted`, or 0 in the admin-card mode.
    int ProcessSoundWavKey(std::string_view key);
    int OnNewCardByBleAction(std::string_view code);

    // Card numbers. An unknown mode gives the empty text.
    static std::string OnProcRfcardDispalyMode(const WiegandPortFormat& port, const CardBytes& card);
    /// Nothing for a mode that the device does not know, under which no stored card may open.
    static std::optional<std::string> OnProcRfcardCustomizeDispalyMode(CustomDisplayMode mode,
                                                                       std::span<const uint8_t> bytes);
    static std::string ConvertHexToString(std::span<const uint8_t> bytes);

    // The admin-card mode, which ends ten seconds after its last step.
    AdminCardMode GetAdminCardTypeMode() const { return m_adminCardTypeMode; }
    void SetAdminCardTypeMode(AdminCardMode mode) { m_adminCardTypeMode = mode; }
    static void SetCardStatus(bool on);
    void OnSwipeAdminCard();
    void OnExitAdminCardMode();
    // These choose what the next cards do, provided that the mode is on.
    void OnAddICKeyByAdminCard();
    void OnDelICKeyByAdminCard();
    void OnDelAllICKeyByAdminCard();
    // These tell the outcome with a prompt. They return -1 while the mode is off, else 0.
    int AddICKeyByAdminCard(std::string_view card, std::optional<READER_TYPE_T> reader = std::nullopt);
    int DelICKeyByAdminCard(std::string_view card);
    int DelAllICKeyByAdminCard();

    // Keep-active: relays stay open for as long as a Wiegand reader goes on reporting the card that opened them.
    static DoorsTried CardKeepActiveAuthCallback(int reader, std::string_view card, int user, std::string_view relays,
                                                 bool ok);
    /// True for the card that the reader holds, whose hold is then extended.
    bool OnCardKeepActiveDetect(int reader, std::string_view card);
    /// Holds the card's doors, and answers what they did.
    DoorsTried OnCardKeepActiveAuthSucc(int reader, std::string_view card, int user, std::string_view relays);
    void OnCardKeepActiveTimeout(int reader) { OnCardKeepActiveRemoved(reader); }
    void OnCardKeepActiveRemoved(int reader);

private:
    struct KeySegment;

    struct HeldCard {
        std::string card;
        std::string relays;
        int user = 0;
        int firstSeen = 0;  ///< Seconds of uptime.
    };

    void ReadCardInputs();
    void DecideShownRecords();
    bool WaitForTheCallToEnd();
    /// False when the rest of the record is to be dropped.
    bool OnWiegandFrame(const rfid_data_t& record, int input, Duration shownAt);
    void OnCardNumber(const std::string& number, int wiegand, int osdpReader, Duration shownAt);
    void OnCardInAdminMode(const std::string& number, READER_TYPE_T reader);
    void RunCardActions(const std::string& number) const;

    /// Nothing, and a line in the log, where the input's port does not read its frame.
    std::optional<std::string> WiegandCardNumber(const rfid_data_t& record, int input) const;
    static std::optional<std::string> CustomCardNumber(const rfid_data_t& record, int input);

    void EnterAdminCardMode(AdminCardMode mode, const char* prompt);

    /// The caller holds `m_keepActiveLock`.
    void EndHold(int reader);
    /// The caller holds `m_keepActiveLock`.
    bool IsHeldByAnotherReader(int reader, int relay) const;
    static void RecordCardRemovedLog(int reader, const HeldCard& held);

    std::array<std::atomic<CardDisplayMode>, kReaderPortCount> m_displayMode{};
    std::atomic<bool> m_sendsEmail = false;
    std::atomic<bool> m_sendsFtp = false;
    std::atomic<bool> m_sendsActionUrl = false;
    std::atomic<bool> m_adminCardModeOn = false;
    std::atomic<AdminCardMode> m_adminCardTypeMode = AdminCardMode::None;
    std::atomic<KeySegment*> m_keySegment = nullptr;

    CLock m_keepActiveLock;
    std::array<std::optional<HeldCard>, kReaderPortCount> m_heldCards;

    ShownCardRecords m_shown;
    Worker m_thread;
    Worker m_decider;
};

inline CRFCardControl* GetRFCardControl() {
    return CRFCardControl::GetInstance();
}
