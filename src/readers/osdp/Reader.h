#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string_view>

#include "readers/PinCollector.h"
#include "readers/osdp/Frame.h"
#include "readers/osdp/KeyRing.h"
#include "readers/osdp/SecureChannel.h"

namespace osdp {

inline constexpr int kNoAddress = kNoOsdpAddress;

/// What a reader is to be sent next. A plain reader starts by way of 0, 4, 5, 10, 6 and 3; a secure one by way of
/// 0, 1, 4, 5, 10, 6 and 2.
enum class State {
    Start = 0,
    Handshake = 1,
    SecurePolling = 2,
    PlainPolling = 3,
    Identification = 4,
    Capabilities = 5,
    LocalStatus = 6,
    KeyChange = 7,
    SuccessLed = 8,
    FailureLed = 9,
    IdleLed = 10,
    SuccessBuzzer = 11,
    FailureBuzzer = 12,
};

/// A reader's status code. The other values up to 9 are the error codes of a reader that keeps refusing.
enum class Health : int {
    Good = 0,
    BadFrames = 1,
    UnableToProcess = 9,
    Silent = 11,
    SecureChannelRefused = 12,
    Cleared = 13,
    SecurityMismatch = 14,
};

/// Empties a slot in the settings, with all that its reader has reported.
void ClearReaderItems(int readerIndex);
/// Logs that the reader is locked out by the last key change, and shows it in its status.
void ReportMissedChange(int port, int slot, int address);
/// Logs that the reader did not take the last key change, as `why` says, and keeps its old key; shows it in its
/// status.
void ReportKeptKey(int port, int slot, int address, const char* why);

/// What a reader needs from outside.
struct ReaderServices {
    std::function<void(int readerIndex, Bytes card)> onCard;
    std::function<void(int readerIndex, const KeypadPin& pin)> onPin;
    std::function<std::optional<Nonce>()> random = GenerateRand;
    /// A scan has written the port's slots anew: the doors that the readers map to must be read again.
    std::function<void()> onSlotsFilled;
    /// Logs and dumps every frame.
    bool debug = false;
};

/// One reader slot of a port, as a state machine on bytes: `Visit` gives the next command and `OnFrame` takes the
/// answer. The port's lock guards it, except where noted.
///
/// Anybody can write to the wire. So only the settings decide whether a reader is secure, and what a secure reader
/// has not signed can at worst restart the handshake.
class Reader {
public:
    Reader(int port, int slot, KeyRing& keys, const ReaderServices& services);

    /// Restarts the reader when anything about it has changed.
    void Configure(int address, bool secure, bool keyChanged);
    /// Empties the slot.
    void ClearSecureChannelReaderInfo();

    /// `State::Start` ends the secure session.
    void SetStatus(State state);
    /// Whether a key change has to wait for this reader, also while it is being set up. One that has fallen silent,
    /// or that holds another key, misses it; an excepted reader takes part all the same.
    bool IsReachable() const;

    /// The command that is due at this turn, if any.
    std::optional<Buffer> Visit();
    /// Takes a reply that bears this reader's address. False when it fails its check.
    bool OnFrame(Bytes bytes);

    // These need no lock.
    int Address() const { return m_address; }
    /// Shows a decision at the next turn that allows it.
    void RequestFeedback(bool granted) { m_feedback = granted ? Feedback::Granted : Feedback::Refused; }

private:
    static constexpr int kLogErrorsEvery = 9;
    /// A reader is reported once it has failed this often in a row, or left more visits than this unanswered.
    static constexpr int kPatience = 10;

    enum class Feedback { None, Granted, Refused };

    struct Capability {
        uint8_t function = 0;
        uint8_t compliance = 0;
        uint8_t count = 0;
    };

    /// All that is forgotten when the slot is emptied.
    struct Record {
        bool secure = false;
        State state = State::Start;
        uint8_t control = 0;  ///< Of the next command, and of the last one until it is answered.
        bool awaitsReply = false;
        std::optional<SecureChannel> channel;
        size_t handshakesSinceNewKey = 0;
        Key newKey{};

        int unansweredVisits = 0;
        /// Since it last did what it was asked: the handshake and BUSY do not count, the visits it asked to skip do.
        int idleVisits = 0;
        int errors = 0;
        int busyVisits = 0;
        bool probing = false;
        /// It answers polls but does not identify itself, and gets no LED or buzzer commands.
        bool pollsOnly = false;
        bool ledRefused = false;

        std::array<uint8_t, 12> identification{};
        std::array<Capability, 15> capabilities{};
        bool tampered = false;
    };

    int Index() const;
    int StateNumber() const { return static_cast<int>(m_record.state); }
    State PollingState() const { return m_record.secure ? State::SecurePolling : State::PlainPolling; }
    bool HasSession() const { return m_record.channel && m_record.channel->IsEstablished(); }
    bool IsSilent() const;
    Health StoredHealth() const;
    void Report(Health health) const;
    /// True from the tenth error in a row on, when `health` is reported.
    bool CountError(Health health);

    // Commands.
    bool SkipsWhileBusy();
    bool SkipsWhileSilent();
    void TakeUpRequests();
    std::optional<Buffer> PlainCommand() const;
    std::optional<Buffer> SecureCommand();
    std::optional<Buffer> Challenge();
    void TraceCommand(const Buffer& command) const;

    // Deciding which replies count.
    void OnBadCheck();
    bool AnswersLastCommand(const Frame& reply) const;
    void OnPlainReply(const Frame& reply);
    void OnSecureReply(const Frame& reply);
    void OnKeySetReply(const Frame& reply);
    void OnSignedReply(const Frame& reply);
    void OnHandshakeReply(const Frame& reply);
    void OnBadMac(Code code);
    /// The handshake failed with the port's key.
    void OnKeyRefused();
    /// A change that has gone through ends every session on a key that it retired. True when it ended this one.
    bool EndsRetiredSession();
    void Accept(const Frame& reply);

    // What they do.
    void Handle(Code code, Bytes data);
    void OnProcAck();
    void UpdatePdStatus();
    /// From a secure reader, an unsigned refusal is not authentic: it restarts the handshake, and changes no status.
    /// Only an authentic one ends a key change.
    void OnProcNAK(Bytes data, bool authentic);
    void OnBusy();
    void OnProcPDID(Bytes data);
    void OnProcPDCAP(Bytes data);
    void OnProcLSTATR(Bytes data);
    void OnNewCard(Bytes data) const;
    void OnNewKeypadInput(Bytes data);
    void WriteReaderInfoTocfg() const;
    void WriteStatusText() const;

    const int m_port;
    const int m_slot;
    KeyRing& m_keys;
    const ReaderServices& m_services;
    std::atomic<int> m_address = kNoAddress;
    std::atomic<Feedback> m_feedback = Feedback::None;
    Record m_record;
    PinCollector m_keypad;
};

}  // namespace osdp
