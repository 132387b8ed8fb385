#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Descriptor.h"
#include "platform/util/Worker.h"
#include "readers/osdp/Crypto.h"

using ByteVector = std::vector<uint8_t>;

/// Blanks between the digits are allowed.
ByteVector FromHex(std::string_view hex);
std::string HexOf(osdp::Bytes bytes);

/// The data of a card reply, and of a keypad reply.
ByteVector CardData(std::string_view hex, int bits);
ByteVector KeypadData(std::string_view keys);

/// A reply that anybody on the wire can make.
osdp::Buffer PlainReply(int address, uint8_t control, osdp::Code code, const ByteVector& data = {});

/// The reader's end of the protocol, on bytes.
class FakeReader {
public:
    struct Message {
        osdp::Code code;
        ByteVector data;
    };

    explicit FakeReader(uint8_t ownAddress, bool onlySecure = false) : address(ownAddress), secure(onlySecure) {}

    /// Nothing for a command to another reader.
    std::optional<osdp::Buffer> Answer(osdp::Bytes command);

    void PresentCard(std::string_view hex, int bits) { news.push_back({osdp::Code::Card, CardData(hex, bits)}); }
    void Type(std::string_view keys) { news.push_back({osdp::Code::Keypad, KeypadData(keys)}); }
    void PowerCycle();
    const osdp::Buffer& LastReply() const { return m_lastReply; }

    /// The commands since the last call, as in "POLL LED BUZ".
    std::string TakeCommands();

    const uint8_t address;
    const bool secure;
    osdp::Key key = osdp::kDefaultKey;
    bool connected = true;
    ByteVector capabilities = FromHex("030101 090100");
    /// What the next polls are answered with.
    std::deque<Message> news;
    /// A command that it does not hear, one that it refuses, and one that it carries out but whose answers are lost.
    std::optional<osdp::Code> ignored;
    std::optional<osdp::Code> refused;
    std::optional<osdp::Code> unanswered;
    /// Answers every command but the handshake that it is busy.
    bool busy = false;
    /// Changes the encrypted data of a reply before it is signed.
    std::function<void(osdp::Buffer&)> garble;

    ByteVector lastLed;
    ByteVector lastBuzzer;

private:
    osdp::Buffer AnswerAnew(const osdp::Frame& command);
    osdp::Buffer AnswerChallenge(const osdp::Frame& command);
    osdp::Buffer AnswerCryptogram(const osdp::Frame& command);
    osdp::Buffer AnswerSigned(const osdp::Frame& command);
    osdp::Buffer Refusal(const osdp::Frame& command);
    Message Execute(osdp::Code code, osdp::Bytes data);

    std::string m_commands;
    ByteVector m_lastCommand;
    osdp::Buffer m_lastReply;
    osdp::Nonce m_challenge{};
    osdp::Nonce m_random{};
    osdp::SessionKeys m_keys;
    std::optional<osdp::Block> m_replyMac;  ///< Nothing outside a session.
};

/// A pseudo-terminal with readers at its far end.
class FakeBus {
public:
    explicit FakeBus(std::vector<FakeReader*> readers);

    /// The serial device for the door station's end.
    const std::string& Device() const { return m_device; }
    /// Starts the readers, again after all workers have been stopped.
    void Start();
    void Inject(osdp::Bytes bytes);

    /// Under the system's clock, hold it to touch the readers. The manual clock has them at rest between steps.
    std::mutex mutex;
    /// Sees each command after the readers have answered it.
    std::function<void(const osdp::Frame& command)> eavesdropper;
    /// Answers each command before the readers do, as somebody nearer the door station would.
    std::function<osdp::Buffer(const osdp::Frame& command)> interloper;
    /// The adapter hears what it sends.
    bool echoes = false;

private:
    void OnCommand(const osdp::Buffer& command);

    std::vector<FakeReader*> m_readers;
    Descriptor m_master;
    Descriptor m_slave;  ///< Held open, so that the line does not hang up while the door station has it closed.
    std::string m_device;
    Worker m_thread;
};
