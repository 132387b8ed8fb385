/*
 * Makes the commands for one reader slot; the caller holds the port's lock. Each `Visit` first
 * decides from the counters whether the turn is skipped, then takes up waiting feedback or a new
 * key if no reply is outstanding, and turns the current state into a plain frame or a step of the
 * secure channel. `SetStatus(State::Start)` is the common way back: it drops the session and
 * begins anew. Silence is measured in unanswered visits, not in time, and slows the commands down
 * to an occasional probe.
 */
#include "readers/osdp/Reader.h"

#include "common/items/Readers.h"
#include "platform/util/Log.h"
#include "readers/ReaderPorts.h"

namespace osdp {
namespace {

/// Counters that pass this go back to `kPatience`.
constexpr int kCounterLimit = 10000;

// Once a reader is silent, these happen when its count of unanswered visits is a multiple of the number.
constexpr int kTryPollsOnlyEvery = 3;
// Silence begins at a count of 11, so the probes go out at 15, 20, 25 and so on.
constexpr int kProbeEvery = 5;
constexpr int kForgetPollsOnlyEvery = 30;

// The times in LED and buzzer records are in tenths of a second.
enum Colour : uint8_t { kRed = 1, kGreen = 2, kBlue = 4 };
constexpr uint8_t kReaderNumber = 0;
constexpr uint8_t kLedNumber = 0;

Buffer TemporaryLed(Colour colour) {
    constexpr uint8_t kSetTemporary = 2;
    constexpr uint8_t kFiveSeconds = 50;
    Buffer record{kReaderNumber, kLedNumber};
    // On and off phase have the same colour, so the light is steady. The last two bytes are the
    // timer, low byte first: 50 and 0 make 50 tenths, or 5 s.
    record.Append({kSetTemporary, kFiveSeconds, 0, colour, colour, kFiveSeconds, 0});
    record.Append({0, 0, 0, 0, 0});  // The permanent colour stays.
    return record;
}

Buffer PermanentLed(Colour colour) {
    constexpr uint8_t kCancelTemporary = 1;
    constexpr uint8_t kSetPermanent = 1;
    Buffer record{kReaderNumber, kLedNumber};
    // Without the cancel, a temporary colour still running would cover the permanent one until its
    // timer ends.
    record.Append({kCancelTemporary, 0, 0, 0, 0, 0, 0});
    record.Append({kSetPermanent, 1, 1, colour, colour});
    return record;
}

// On and off time are equal: `Beeps(3, 3)` gives three beeps of 0.3 s with 0.3 s between them,
// `Beeps(1, 10)` a single one of 1 s.
Buffer Beeps(uint8_t count, uint8_t tenths) {
    constexpr uint8_t kDefaultTone = 2;
    return {kReaderNumber, kDefaultTone, tenths, tenths, count};
}

Buffer KeyRecord(const Key& key) {
    constexpr uint8_t kBaseKeyType = 1;
    // `sizeof` gives the key's length only while `Key` holds its bytes in itself; a type that
    // points to them would put a wrong length here.
    Buffer record{kBaseKeyType, sizeof key};
    record.Append(key);
    return record;
}

struct Request {
    Code code{};
    Buffer data;
};

/// What the states ask for that plain and secure readers have in common.
Request RequestOf(State state) {
    constexpr uint8_t kStandardReport = 0;
    switch (state) {
    case State::Identification:
        return {Code::Id, {kStandardReport}};
    case State::Capabilities:
        return {Code::Capabilities, {kStandardReport}};
    case State::LocalStatus:
        return {Code::LocalStatus};
    case State::IdleLed:
        return {Code::Led, PermanentLed(kBlue)};
    case State::SuccessLed:
        return {Code::Led, TemporaryLed(kGreen)};
    case State::FailureLed:
        return {Code::Led, TemporaryLed(kRed)};
    case State::SuccessBuzzer:
        return {Code::Buzzer, Beeps(1, 10)};
    case State::FailureBuzzer:
        return {Code::Buzzer, Beeps(3, 3)};
    // `Start` and both polling states end here, so a plain reader's first command is a poll.
    default:
        return {Code::Poll};
    }
}

}  // namespace

// The door mask is left alone: a scan empties the slots with this and afterwards reads the masks,
// to let the doors follow their readers.
void ClearReaderItems(int readerIndex) {
    item::kOsdpAddress[readerIndex].Set(kNoAddress);
    item::kOsdpSerialNumber[readerIndex].Set("");
    item::kOsdpFirmwareVersion[readerIndex].Set("");
    item::kOsdpStatusText[readerIndex].Set("");
    item::kOsdpStatusCode[readerIndex].Set(static_cast<int>(Health::Cleared));
}

void ReportMissedChange(int port, int slot, int address) {
    kt_log_err("%s-%s-%d: OSDP RS485 %d reader %d missed the key change: it must be given the new key by hand", KT_HERE,
               port + 1, address);
    // With this status and no session, `IsReachable` is false, so the next key change does not
    // wait for this reader.
    item::kOsdpStatusCode[ReaderIndex(port, slot)].Set(static_cast<int>(Health::SecureChannelRefused));
}

void ReportKeptKey(int port, int slot, int address, const char* why) {
    kt_log_err(
        "%s-%s-%d: OSDP RS485 %d reader %d %s: it keeps its old one, at its own address alone, until it takes a "
        "new one",
        KT_HERE, port + 1, address, why);
    item::kOsdpStatusCode[ReaderIndex(port, slot)].Set(static_cast<int>(Health::SecureChannelRefused));
}

Reader::Reader(int port, int slot, KeyRing& keys, const ReaderServices& services)
    : m_port(port), m_slot(slot), m_keys(keys), m_services(services) {}

int Reader::Index() const {
    return ReaderIndex(m_port, m_slot);
}

void Reader::Configure(int address, bool secure, bool keyChanged) {
    // An unchanged reader keeps its session and counters, so reloading the settings does not
    // disturb it.
    if (address == m_address && secure == m_record.secure && !keyChanged)
        return;
    m_address = address;
    m_record.secure = secure;
    m_record.unansweredVisits = 0;
    m_record.probing = false;
    m_record.pollsOnly = false;
    SetStatus(State::Start);
}

void Reader::ClearSecureChannelReaderInfo() {
    // With the address gone, the `Configure` after a scan sees a change and restarts the reader
    // even if it comes back at the same address.
    m_address = kNoAddress;
    m_record = {};
}

// Other states only choose the next command; the control byte, the session and an outstanding
// reply stay as they are.
void Reader::SetStatus(State state) {
    m_record.state = state;
    if (state != State::Start)
        return;
    m_record.control = FirstControl(m_record.secure);
    m_record.awaitsReply = false;
    m_record.channel.reset();
    // A decision from before the restart must not light up after it.
    m_feedback = Feedback::None;
}

bool Reader::IsReachable() const {
    // A session outlives the reader's silence by a few visits.
    return m_address != kNoAddress && !IsSilent() && (HasSession() || StoredHealth() != Health::SecureChannelRefused);
}

bool Reader::IsSilent() const {
    return m_record.unansweredVisits > kPatience;
}

Health Reader::StoredHealth() const {
    return static_cast<Health>(item::kOsdpStatusCode[Index()].Get());
}

void Reader::Report(Health health) const {
    // It works, but on another key than the port's readers, which the installer has to see.
    if (health == Health::Good && m_keys.IsExcepted(m_address))
        health = Health::SecureChannelRefused;
    // A silent reader is reported at visit after visit, so the item is written only when the value
    // differs.
    if (health != StoredHealth())
        item::kOsdpStatusCode[Index()].Set(static_cast<int>(health));
}

bool Reader::CountError(Health health) {
    // The first nine errors return false and the tenth reports. Past 10000 the count falls back to
    // 10 rather than 0, so the reader still counts as failing.
    if (++m_record.errors > kCounterLimit)
        m_record.errors = kPatience;
    if (m_record.errors < kPatience)
        return false;
    Report(health);
    return true;
}

std::optional<Buffer> Reader::Visit() {
    if (m_address == kNoAddress)
        return std::nullopt;
    // Comes first, so that nothing more is sealed in a session whose key has been retired.
    EndsRetiredSession();
    if (++m_record.idleVisits > kCounterLimit)
        m_record.idleVisits = kPatience;
    // Busy is asked first: visits that the reader asked to skip then do not add to its unanswered
    // ones.
    if (SkipsWhileBusy() || SkipsWhileSilent())
        return std::nullopt;
    ++m_record.unansweredVisits;
    // A command that is still unanswered must be repeated as it was: the reader may have seen it.
    if (!m_record.awaitsReply)
        TakeUpRequests();

    const std::optional<Buffer> command = m_record.secure ? SecureCommand() : PlainCommand();
    // When no challenge could be made, nothing is awaited, and `SkipsWhileSilent` then keeps the
    // refused status instead of showing the reader as silent.
    m_record.awaitsReply = command.has_value();
    if (command && m_services.debug)
        TraceCommand(*command);
    return command;
}

bool Reader::SkipsWhileBusy() {
    if (m_record.busyVisits == 0)
        return false;
    // With a count of 3, three visits are skipped; the third restarts the reader and the fourth
    // sends again.
    if (--m_record.busyVisits == 0)
        SetStatus(State::Start);
    return true;
}

bool Reader::SkipsWhileSilent() {
    if (!IsSilent())
        return false;
    // A reference, so the changes below go into the record.
    int& visits = m_record.unansweredVisits;
    // One that was sent a new key is given the probe's handshake to show whether it took it.
    if (visits > kPatience + kProbeEvery)
        m_keys.LeaveOut(m_address);
    // A reader stuck at identification is set to polls only, at a count of 12 for instance. The
    // turn is not counted, but the state is now `Start`, so the next visit gets past this branch.
    if (visits % kTryPollsOnlyEvery == 0 && m_record.state == State::Identification) {
        kt_log_info("%s-%s-%d:485(%d)(%d)retry use tqdevice", KT_HERE, m_port + 1, Address());
        m_record.pollsOnly = true;
        SetStatus(State::Start);
        return true;
    }
    // At 30, 60 and so on it may be asked to identify itself again; these are multiples of 5 too,
    // so a probe follows at once.
    if (visits % kForgetPollsOnlyEvery == 0)
        m_record.pollsOnly = false;
    // A reader with another key never proves itself alive, but "silent" would send the installer the wrong way. Nor
    // is one that a key change has locked out shown silent: it must be given the key, whether it is heard or not.
    const bool lockedOut =
        StoredHealth() == Health::SecureChannelRefused && (!m_record.awaitsReply || m_keys.IsLockedOut(m_address));
    if (!lockedOut)
        Report(Health::Silent);
    // From 10001 the count goes to 10, which is a probe turn, and `Visit` makes it 11, so the
    // reader is still silent at the next visit.
    if (visits > kCounterLimit)
        visits = kPatience;
    if (visits % kProbeEvery != 0) {
        // `Visit` returns before its own count on a skipped turn; without this the count would
        // stay at 11 and no probe would come due.
        ++visits;
        return true;
    }
    SetStatus(State::Start);
    m_record.probing = true;
    return false;
}

void Reader::TakeUpRequests() {
    // `RequestFeedback` sets this without the lock, so it is read and cleared in one step; a
    // decision arriving between two steps would be lost.
    const Feedback feedback = m_feedback.exchange(Feedback::None);
    // The feedback has been taken already, so without a session it is dropped rather than shown
    // late. Past this line a secure reader has a channel, which the key offer below relies on.
    if (m_record.secure && !HasSession())
        return;
    if (feedback != Feedback::None && !m_record.pollsOnly)
        SetStatus(feedback == Feedback::Granted ? State::SuccessLed : State::FailureLed);
    if (!m_record.secure)
        return;
    // A new key goes before feedback: its state replaces the LED state set above.
    if (const std::optional<Key> key = m_keys.Offer(m_address, m_record.channel->BaseKey())) {
        m_record.newKey = *key;
        // From 0, the next handshake begins with the first key that `KeysOf` lists.
        m_record.handshakesSinceNewKey = 0;
        SetStatus(State::KeyChange);
    }
}

std::optional<Buffer> Reader::PlainCommand() const {
    const Request request = RequestOf(m_record.state);
    return BuildFrame({.address = static_cast<uint8_t>(Address()), .control = m_record.control, .code = request.code},
                      request.data);
}

// Goes through the channel in order: challenge, then the answer to the reader's cryptogram, then
// sealed commands once the session stands.
std::optional<Buffer> Reader::SecureCommand() {
    if (m_record.state == State::Handshake && m_record.channel)
        return m_record.channel->OnProcSCRYPT(m_record.control);
    if (!HasSession())
        return Challenge();
    // The new key goes out only through `Seal`; `PlainCommand` would make a poll of this state.
    const bool changesKey = m_record.state == State::KeyChange;
    const Request request = changesKey ? Request{Code::KeySet, KeyRecord(m_record.newKey)} : RequestOf(m_record.state);
    return m_record.channel->Seal(m_record.control, request.code, request.data);
}

std::optional<Buffer> Reader::Challenge() {
    // A channel that exists is kept, so a repeated challenge has the same key and nonce as before.
    if (!m_record.channel) {
        const std::vector<Key> keys = m_keys.KeysOf(m_address);
        const std::optional<Nonce> challenge = m_services.random();
        // Without a key or a random number nothing is sent, and there is no falling back to plain
        // commands. It also keeps the remainder below from dividing by zero.
        if (keys.empty() || !challenge) {
            Report(Health::SecureChannelRefused);
            return std::nullopt;
        }
        // Each new handshake tries the next key: with two keys, counts 0, 1 and 2 take the first,
        // the second and the first again.
        m_record.channel.emplace(Address(), keys[m_record.handshakesSinceNewKey++ % keys.size()], *challenge);
    }
    return m_record.channel->OnProcCHLNG();
}

void Reader::TraceCommand(const Buffer& command) const {
    if (m_record.secure) {
        kt_log_info("%s-%s-%d: write RS485(%d) Addr = %d status=%d (tq=%d)", KT_HERE, m_port + 1, Address(),
                    StateNumber(), m_record.pollsOnly);
    } else {
        kt_log_info("%s-%s-%d: write RS485(%d) Addr = %d status=%d", KT_HERE, m_port + 1, Address(), StateNumber());
    }
    DumpFrame(command);
}

}  // namespace osdp
