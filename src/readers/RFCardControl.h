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

struct rfid_data_t;

/// What a card does while the admin-card mode is on. Outside `Add` and `Delete` it is reported to the door monitor.
enum class AdminCardMode : int { None = 0, Choose = 1, Add = 2, Delete = 3, DeleteAll = 4 };

/// The card front end. It turns the frames of the card inputs and the cards of OSDP readers into card numbers, and
/// hands them to authentication or, in the admin-card mode, to enrolment. Any thread may call it.
class CRFCardControl : public Singleton<CRFCardControl> {
public:
    CRFCardControl();
    ~CRFCardControl();

    /// Starts the reader thread, once.
    void Init();
    void ReloadCfg();

    /// Routes every frame of the record. `readerIndex` is the OSDP reader that it came from, or `kNoChannel`.
    void OnNewCard(const rfid_data_t& record, int readerIndex);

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

    void OnThreadRun();
    bool WaitForTheCallToEnd();
    /// Drops, with a log line, a card that waited for the end of a call longer than a second factor may wait.
    static bool WaitedTooLong(Duration shownAt);
    /// False when the rest of the record is to be dropped.
    bool OnWiegandFrame(const rfid_data_t& record, int input);
    void OnCardNumber(const std::string& number, int wiegand, int osdpReader);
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

    Worker m_thread;
};

inline CRFCardControl* GetRFCardControl() {
    return CRFCardControl::GetInstance();
}
