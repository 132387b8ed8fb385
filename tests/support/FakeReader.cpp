/*
 * Plays OSDP readers at the far end of a pseudo-terminal. The worker of FakeBus reads whole
 * commands and offers each to its readers. FakeReader::Answer drops what is not for it, resends
 * the last reply to a repeat, and passes new commands to AnswerAnew, which answers in plain or
 * takes the secure path: challenge, cryptogram, then signed commands. m_replyMac ties that path
 * together: it has a value only while a session is open, and each signed command is checked
 * against it.
 */
#include "support/FakeReader.h"

#include <fcntl.h>
#include <termios.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "platform/util/Text.h"

using namespace osdp;

namespace {

constexpr uint8_t kSecurityConditionsNotMet = 6;
constexpr uint8_t kUnknownCommand = 3;

const char* NameOf(Code command) {
    static const std::map<Code, const char*> names{
        {Code::Poll, "POLL"},     {Code::Id, "ID"},           {Code::Capabilities, "CAP"},
        {Code::Led, "LED"},       {Code::Buzzer, "BUZ"},      {Code::LocalStatus, "LSTAT"},
        {Code::KeySet, "KEYSET"}, {Code::Challenge, "CHLNG"}, {Code::ServerCryptogram, "SCRYPT"}};
    // Throws for a command that the table lacks, so a new one must be added above before a reader
    // can answer it.
    return names.at(command);
}

ByteVector Copy(Bytes bytes) {
    return {bytes.begin(), bytes.end()};
}

// Keeps the control byte of the command, and with it the sequence number by which the sender
// matches the reply.
Header ReplyTo(const Frame& command, Security security, Code code) {
    return {static_cast<uint8_t>(command.address | kReplyBit), command.control, security, command.keyMode, code};
}

}  // namespace

ByteVector FromHex(std::string_view hex) {
    return ParseHex(kt_str_trim_char(hex, ' ')).value();
}

std::string HexOf(Bytes bytes) {
    return ToUpper(ToHex(bytes));
}

// The bit count goes low byte first: 26 bits give 00 01 1A 00 before the card's own bytes.
ByteVector CardData(std::string_view hex, int bits) {
    return FromHex(Format("0001%02x%02x", bits & 0xff, bits >> 8).append(hex));
}

ByteVector KeypadData(std::string_view keys) {
    const std::string data = std::string{'\0', static_cast<char>(keys.size())}.append(keys);
    return {data.begin(), data.end()};
}

Buffer PlainReply(int address, uint8_t control, Code code, const ByteVector& data) {
    // The security flag is cleared because the control byte may come from a secured command, while
    // this frame has no security block.
    return BuildFrame({.address = static_cast<uint8_t>(address | kReplyBit),
                       .control = static_cast<uint8_t>(control & ~kHasSecurityBlock),
                       .code = code},
                      data);
}

// Forgets the session and the last command, but not the key, which outlasts a loss of power.
void FakeReader::PowerCycle() {
    m_replyMac.reset();
    m_lastCommand.clear();
}

std::string FakeReader::TakeCommands() {
    return std::string(kt_strtrim(std::exchange(m_commands, {})));
}

std::optional<Buffer> FakeReader::Answer(Bytes bytes) {
    const std::optional<Frame> command = OnCheckCrc(bytes) ? ParseFrame(bytes) : std::nullopt;
    if (!command || command->address != address)
        return std::nullopt;
    // Noted before the tests below, so that attempts to reach a disconnected or deaf reader show
    // too.
    m_commands += Format(" %s", NameOf(command->code));
    if (!connected || command->code == ignored)
        return std::nullopt;
    // Sequence number 0 begins a connection anew and is never taken as a repeat. For a true repeat
    // the stored reply goes out again, so that no news is lost and the MAC chain does not advance
    // twice.
    const bool isRepeat = (command->control & kSequenceMask) != 0 && std::ranges::equal(bytes, m_lastCommand);
    m_lastCommand = Copy(bytes);
    if (!isRepeat)
        m_lastReply = AnswerAnew(*command);
    // Tested after the command has been carried out. Once this is lifted, a repeat of the command
    // gets the stored reply.
    if (command->code == unanswered)
        return std::nullopt;
    return m_lastReply;
}

Buffer FakeReader::AnswerAnew(const Frame& command) {
    if (secure != (command.security != Security::None))
        return Refusal(command);
    if (!secure) {
        const Message reply = Execute(command.code, command.data);
        return PlainReply(address, command.control, reply.code, reply.data);
    }
    if (command.security == Security::Challenge)
        return AnswerChallenge(command);
    return command.security == Security::ServerCryptogram ? AnswerCryptogram(command) : AnswerSigned(command);
}

// Ends the session, so signed commands are refused until a new handshake. The answer is plain
// because the two sides may share no keys.
Buffer FakeReader::Refusal(const Frame& command) {
    m_replyMac.reset();
    return PlainReply(address, command.control, Code::Nak, {kSecurityConditionsNotMet});
}

Buffer FakeReader::AnswerChallenge(const Frame& command) {
    // The command must say whether it uses the default key or the reader's own. After a KeySet to
    // another key, a challenge with the default one is refused.
    if (command.keyMode != (key != kDefaultKey))
        return Refusal(command);
    m_replyMac.reset();
    std::ranges::copy(command.data, m_challenge.begin());
    m_random = GenerateRand().value();
    m_keys = osdp_compute_session_keys(key, m_challenge);
    Buffer data{1, 2, 3, 4, 5, 6, 7, 8};
    data.Append(m_random);
    data.Append(Cryptogram(m_keys, m_challenge, m_random));
    return BuildFrame(ReplyTo(command, Security::ClientCryptogram, Code::ClientCryptogram), data);
}

Buffer FakeReader::AnswerCryptogram(const Frame& command) {
    // The two random numbers are in the opposite order to the reader's own cryptogram, so neither
    // side can prove itself by sending back what it received.
    const Block expected = Cryptogram(m_keys, m_random, m_challenge);
    if (!SecretsEqual(command.data, expected))
        return Refusal(command);
    // The session is open from here on.
    m_replyMac = InitialMac(m_keys, expected);
    return BuildFrame(ReplyTo(command, Security::InitialMac, Code::InitialMac), *m_replyMac);
}

Buffer FakeReader::AnswerSigned(const Frame& command) {
    // The MACs form a chain: the last reply's MAC enters this one, and this one enters the
    // reply's. Without a session the result is of no account, since the next test refuses the
    // command.
    const Block commandMac = ComputeMac(m_keys, m_replyMac.value_or(Block{}), command.signedPart);
    if (!m_replyMac || !SecretsEqual(command.mac, Bytes(commandMac).first(kMacSize)))
        return Refusal(command);
    const Message reply = Execute(
        command.code, command.data.empty() ? Buffer() : osdp_decrypt_data(m_keys, *m_replyMac, command.data).value());

    Buffer data = reply.data.empty() ? Buffer() : osdp_encrypt_data(m_keys, commandMac, reply.data);
    if (garble && !reply.data.empty())
        garble(data);
    const Security security = reply.data.empty() ? Security::SignedReply : Security::EncryptedReply;
    Buffer frame = BeginFrame(ReplyTo(command, security, reply.code), data);
    // Replaces the old MAC only now, because decrypting the command still needed it. The frame
    // carries the first kMacSize bytes, while the whole block is kept for the next command.
    m_replyMac = ComputeMac(m_keys, commandMac, frame);
    frame.Append(Bytes(*m_replyMac).first(kMacSize));
    return EndFrame(frame);
}

// The tests are in order of precedence: a busy reader does not even refuse, and neither a busy nor
// a refusing one takes from the news.
FakeReader::Message FakeReader::Execute(Code code, Bytes data) {
    if (busy)
        return {Code::Busy};
    if (code == refused)
        return {Code::Nak, {kUnknownCommand}};
    if (code == Code::Id)
        return {Code::IdReport, FromHex("0A0B0C 02 01 04030201 010203")};
    if (code == Code::Capabilities)
        return {Code::CapabilitiesReport, capabilities};
    if (code == Code::LocalStatus)
        return {Code::LocalStatusReport, {0, 0}};
    // Each poll takes one entry; with none left it falls through to a plain Ack.
    if (code == Code::Poll && !news.empty()) {
        Message next = news.front();
        news.pop_front();
        return next;
    }
    if (code == Code::Led)
        lastLed = Copy(data);
    if (code == Code::Buzzer)
        lastBuzzer = Copy(data);
    // Takes the key from the end of the data, past its type and length. The open session goes on
    // with m_keys, and the new key counts from the next challenge.
    if (code == Code::KeySet)
        std::ranges::copy(data.last(key.size()), key.begin());
    return {Code::Ack};
}

FakeBus::FakeBus(std::vector<FakeReader*> readers)
    : m_readers(std::move(readers)), m_master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)) {
    char name[64];
    if (!m_master || unlockpt(m_master.Get()) != 0 || ptsname_r(m_master.Get(), name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_device = name;
    m_slave = Descriptor(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios line{};
    tcgetattr(m_slave.Get(), &line);
    // Without raw mode the terminal would echo bytes and translate some, such as carriage returns.
    cfmakeraw(&line);
    tcsetattr(m_slave.Get(), TCSANOW, &line);
}

void FakeBus::Start() {
    const LineReader line = [this](std::span<uint8_t> bytes) -> size_t {
        if (!Worker::WaitReadable(m_master.Get()))
            return 0;
        // A failed read returns -1, which becomes 0, the same as nothing received.
        return std::max<ssize_t>(0, read(m_master.Get(), bytes.data(), bytes.size()));
    };
    // The line reader is captured by value because the thread outlives this call.
    m_thread.Start("FakeBus", [this, line] {
        while (!Worker::StopRequested()) {
            if (const std::optional<Buffer> command = SkipToFrame(line) ? ReadCmd(line) : std::nullopt)
                OnCommand(*command);
        }
    });
}

void FakeBus::OnCommand(const Buffer& command) {
    // Held to the end, so the hooks run under the lock as well and must not take it again.
    const std::lock_guard lock(mutex);
    const std::optional<Frame> frame = ParseFrame(command);
    if (echoes)
        Inject(command);
    if (frame && interloper)
        Inject(interloper(*frame));
    for (FakeReader* reader : m_readers) {
        if (const std::optional<Buffer> reply = reader->Answer(command)) {
            // OSDP has a sender put a marking byte of 0xFF ahead of a frame.
            Inject(Buffer{0xFF});
            Inject(*reply);
        }
    }
    if (frame && eavesdropper)
        eavesdropper(*frame);
}

void FakeBus::Inject(Bytes bytes) {
    // The terminal does not block, so a full line shows as a short or failed write.
    if (write(m_master.Get(), bytes.data(), bytes.size()) != std::ssize(bytes))
        throw std::runtime_error("the line is full");
}
