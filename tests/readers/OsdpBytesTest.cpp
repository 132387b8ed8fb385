/*
 * Tests the panel's side of the OSDP reader protocol, from finding and checking frames through
 * session encryption to whole conversations with simulated readers. The conversations run by hand:
 * Visit gives the next command, a FakeReader answers it, and OnFrame takes the reply, so delays
 * are counted in visits rather than in time. The slots of a fixture share one key ring and one set
 * of callbacks, while settings, status and keys pass through the stored items. Connect has to come
 * before any turn, and a test that replaces a callback does so before Connect builds the readers.
 * Much of the file is about key changes that are interrupted by lost replies, power cuts or forged
 * answers.
 */
#include <random>

#include "common/items/Readers.h"
#include "platform/config/Config.h"
#include "platform/config/Items.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "readers/osdp/Reader.h"
#include "support/FakeReader.h"
#include "support/Platform.h"
#include "support/StoreWriter.h"

using namespace osdp;
using testing::StartsWith;

namespace {

constexpr const char* kNewKey = "00112233445566778899AABBCCDDEEFF";
constexpr const char* kDefaultKeyText = "303132333435363738393A3B3C3D3E3F";
// A plain start takes six commands, one a turn. A secure one takes seven, because CHLNG and SCRYPT
// replace the first POLL.
constexpr const char* kPlainStart = "POLL ID CAP LED LSTAT POLL";
constexpr const char* kSecureStart = "CHLNG SCRYPT ID CAP LED LSTAT POLL";

/// The frames on a line that delivers at most `chunk` bytes in one time-out.
std::vector<std::string> FramesIn(const ByteVector& line, size_t chunk = kMaxFrameSize) {
    Bytes rest = line;
    // Plays the serial line: a call hands over as many bytes as the request, the rest of the line
    // and the chunk allow, and returns 0 once the line is used up.
    const LineReader read = [&](std::span<uint8_t> out) {
        const size_t count = std::min({out.size(), rest.size(), chunk});
        std::ranges::copy(rest.first(count), out.begin());
        rest = rest.subspan(count);
        return count;
    };
    std::vector<std::string> frames;
    while (!rest.empty()) {
        // SkipToFrame consumes what stands before a frame, so ReadCmd has to follow it on the same
        // line. A failed attempt adds nothing, and the search goes on with the bytes that are
        // left.
        if (const auto frame = SkipToFrame(read) ? ReadCmd(read) : std::nullopt)
            frames.push_back(HexOf(*frame));
    }
    return frames;
}

TEST(OsdpFrames, AnyChangedByteFailsTheCheck) {
    // The first frame ends in a two-byte CRC, the second in a one-byte checksum: 53+81+07+00+01+40
    // is 11C in hex, and E4 brings the low byte to zero.
    for (const char* hex : {"53 81 08 00 04 40 08 06", "53 81 07 00 01 40 E4"}) {
        const ByteVector frame = FromHex(hex);
        EXPECT_TRUE(OnCheckCrc(frame)) << hex;
        for (size_t i = 0; i < frame.size(); ++i) {
            ByteVector changed = frame;
            // Flips one bit in each position in turn, the length and the check bytes included.
            changed[i] ^= 0x10;
            EXPECT_FALSE(OnCheckCrc(changed)) << hex << " at " << i;
        }
    }
    EXPECT_FALSE(OnCheckCrc(FromHex("53 81")));
}

TEST(OsdpFrames, AreFoundAmongMarksNoiseAndImpossibleLengths) {
    const std::string ack = "5381080004400806";
    EXPECT_THAT(FramesIn(FromHex("FF" + ack + ack + "00 12 FF FF" + ack)), ElementsAre(ack, ack, ack));
    // Lengths are stored low byte first, so 01 01 means 257 and 03 00 means 3. Neither can be a
    // frame, and the search must resume without swallowing the good frame behind it.
    EXPECT_THAT(FramesIn(FromHex("53 81 01 01" + ack + "53 81 03 00" + ack)), ElementsAre(ack, ack));
    // A frame that breaks off after 5 of its 8 bytes comes back at its announced length, with
    // zeros for the missing ones.
    EXPECT_THAT(FramesIn(FromHex("53 81 08 00 04")), ElementsAre("5381080004000000"));
}

TEST(OsdpFrames, TheLongestArrivesWholeAtLineSpeed) {
    // Header, code and CRC take 5 + 1 + 2 = 8 bytes, so this data makes the frame exactly
    // kMaxFrameSize long.
    const Buffer longest = PlainReply(1, kHasCrc, Code::CapabilitiesReport, ByteVector(kMaxFrameSize - 8, 1));
    constexpr size_t kBytesPerTimeout = 96;
    EXPECT_THAT(FramesIn({longest.begin(), longest.end()}, kBytesPerTimeout), ElementsAre(HexOf(longest)));
}

TEST(OsdpFrames, PartsThatDoNotFitAreRefused) {
    // Each row breaks one rule. In order: no room for a code; a security block that runs into the
    // CRC; one of 255 bytes in a frame of 10; a block type that needs a MAC with too few bytes for
    // it; a block of length 0; a block whose third byte would be the CRC's; and a length of 9 on a
    // frame of 8.
    for (const char* hex : {"53 81 07 00 04 0000", "53 81 08 00 0C 02 0000", "53 81 0A 00 0C FF 18 40 0000",
                            "53 81 0C 00 0C 02 16 40 1122 0000", "53 81 0A 00 0C 00 00 40 0000",
                            "53 81 09 00 0C 03 12 0000", "53 81 09 00 04 40 0000"})
        EXPECT_FALSE(ParseFrame(FromHex(hex))) << hex;
}

TEST(OsdpFrames, DumpsLeaveOutPinsAndKeys) {
    testing::internal::CaptureStdout();
    DumpFrame(FromHex("53 81 08 00 04 40 08 06"));
    DumpFrame(FromHex("53 81 0D 00 05 53 00 03 33 34 0D 5A 4C"));
    DumpFrame(BuildFrame({1, 0x0D, Security::Challenge, 0, Code::KeySet}, kDefaultKey));
    // The acknowledgement is printed whole, but the keypad and KEYSET frames stop after their
    // code. The KEYSET still shows its length, hex 1B: 5 header bytes, 3 of security block, 1
    // code, 16 of key and 2 of CRC make 27.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "5381080004400806\n53810D000553\n53011B000D03110075\n");
}

TEST(OsdpCrypto, DataAreAlwaysPaddedAndBadPaddingIsRefused) {
    const SessionKeys keys = osdp_compute_session_keys(kDefaultKey, {1, 2, 3});
    // Padding adds at least one byte, so 15 bytes fill one block while 16 need a second. The data
    // consist of 0x80, the byte that also starts the padding, so decryption must not strip more
    // than was added.
    for (const auto& [size, padded] : {std::pair{1, 16}, {15, 16}, {16, 32}, {48, 64}}) {
        const ByteVector data(size, 0x80);
        const Buffer encrypted = osdp_encrypt_data(keys, {7}, data);
        EXPECT_THAT(encrypted, SizeIs(padded));
        EXPECT_EQ(HexOf(osdp_decrypt_data(keys, {7}, encrypted).value()), HexOf(data));
    }
    const Buffer twoBlocks = osdp_encrypt_data(keys, {}, ByteVector(16, 1));
    // The first block alone is all data and holds no padding. The 20 bytes below are not a whole
    // number of blocks.
    EXPECT_FALSE(osdp_decrypt_data(keys, {}, Bytes(twoBlocks).first(16)));
    EXPECT_FALSE(osdp_decrypt_data(keys, {}, Bytes(twoBlocks).first(20)));
}

/// Two reader slots of port 0 and their readers, with no line and no threads between them.
class OsdpSlots : public Platform {
protected:
    struct Slot {
        Reader panel;
        FakeReader reader;
        // The reader still acts on the command and only its answer is lost, unlike a reader that
        // is disconnected or ignores the command.
        bool losesReplies = false;
    };

    void Connect(bool secure, int count = 1) {
        m_secure = secure;
        for (int slot = 0; slot < count; ++slot) {
            // Slot 0 holds address 1, slot 1 address 2, and so on. The addresses are stored before
            // Reload configures the panels.
            item::kOsdpAddress[slot].Set(slot + 1);
            slots.emplace_back(new Slot{{0, slot, *keys, services}, FakeReader(slot + 1, secure)});
        }
        Reload();
    }

    void ConnectAndPoll(bool secure, int count = 1) {
        Connect(secure, count);
        // Seven turns finish either kind of start. The commands are then taken away, so that a
        // test sees those it causes itself.
        Turns(7);
        for (auto& slot : slots)
            slot->reader.TakeCommands();
    }

    void Reload() {
        // The keys are loaded once for the port, and each panel is told whether they changed.
        const bool keyChanged = keys->Load();
        for (auto& slot : slots)
            slot->panel.Configure(slot->reader.address, m_secure, keyChanged);
    }

    /// The door station loses power; the readers keep their keys.
    void CutPower() {
        std::vector<Key> held;
        for (auto& slot : slots)
            held.push_back(slot->reader.key);
        // The panels were built on the key ring, so they go before it is replaced.
        slots.clear();
        PowerCycle();
        keys.emplace(0);
        // This builds new readers: refusals, lost replies and sessions end here, and the keys put
        // back below are all that survives on their side.
        Connect(m_secure, std::ssize(held));
        for (size_t i = 0; i < held.size(); ++i)
            slots[i]->reader.key = held[i];
    }

    void Turn(Slot& slot) {
        // There may be no command, as when the panel leaves a busy reader alone; the turn then
        // passes in silence.
        const std::optional<Buffer> command = slot.panel.Visit();
        const std::optional<Buffer> reply = command ? slot.reader.Answer(*command) : std::nullopt;
        if (reply && !slot.losesReplies)
            slot.panel.OnFrame(*reply);
    }

    /// Returns the commands that the first reader was sent.
    std::string Turns(int count) {
        for (int turn = 0; turn < count; ++turn) {
            for (auto& slot : slots)
                Turn(*slot);
        }
        // The list also holds commands that a test had the reader answer by hand since it was last
        // taken.
        return Far().TakeCommands();
    }

    /// Somebody else answers the next command, if there is one.
    void Forge(Code code, const ByteVector& data = {}) {
        // The reply copies the command's control byte, so its sequence number fits, but it carries
        // no signature. The real reader never sees the command, so its list does not show it.
        if (const std::optional<Buffer> command = Panel().Visit())
            Panel().OnFrame(PlainReply(1, ParseFrame(*command)->control, code, data));
    }

    bool ReadsCards(int slot = 0) {
        cards.clear();
        slots[slot]->reader.PresentCard("123456", 24);
        // Enough for a ten-visit wait and a new secure start of seven commands before the card is
        // polled. Exactly one report must arrive, so a card that counts twice fails as well.
        Turns(25);
        return cards.size() == 1;
    }

    Reader& Panel() { return slots[0]->panel; }
    FakeReader& Far() { return slots[0]->reader; }
    static int StatusCode() { return item::kOsdpStatusCode[0].Get(); }

    std::vector<std::string> cards;
    std::vector<std::string> pins;
    ReaderServices services{.onCard = [this](int, Bytes card) { cards.push_back(HexOf(card)); },
                            .onPin = [this](int, const KeypadPin& pin) { pins.push_back(pin.digits); }};
    // Declared before the slots and therefore destroyed after them, as their panels are built on
    // it.
    std::optional<KeyRing> keys{0};
    std::vector<std::unique_ptr<Slot>> slots;

private:
    bool m_secure = false;
};

class OsdpEitherMode : public OsdpSlots, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(, OsdpEitherMode, testing::Bool(), [](auto mode) { return mode.param ? "Secure" : "Plain"; });

TEST_P(OsdpEitherMode, SpeaksByteForByteAsInARecordedExchange) {
    const std::string recording = ReadProjectFile("tests/readers/osdp-exchanges.txt");
    const size_t secureSession = recording.find("# Session 2");
    // The recording holds the plain session first and the secure one from its second heading on.
    const std::string session = GetParam() ? recording.substr(secureSession) : recording.substr(0, secureSession);
    Nonce challenge{};
    // Returns whatever the recording last announced as the random challenge. With truly random
    // bytes the encrypted frames could not match the recorded ones.
    services.random = [&] { return challenge; };
    services.onCard = [&](int, Bytes card) {
        cards.push_back(HexOf(card));
        Panel().RequestFeedback(true);
    };
    services.onPin = [&](int, const KeypadPin& pin) {
        pins.push_back(pin.digits);
        Panel().RequestFeedback(false);
    };
    Connect(GetParam());

    for (const std::string_view line : Split(session, "\n")) {
        if (constexpr std::string_view kChallenge = "# RND.A ="; line.starts_with(kChallenge)) {
            std::ranges::copy(FromHex(line.substr(kChallenge.size())), challenge.begin());
        } else if (line == "# key change") {
            keys->BeginChange(kNewKey, {1});
        } else if (line.starts_with('>')) {
            // Stops at the first difference, since each later frame depends on the sequence
            // numbers and session state before it.
            ASSERT_EQ(HexOf(Panel().Visit().value()), HexOf(FromHex(line.substr(1))));
        } else if (line.starts_with('<')) {
            ASSERT_TRUE(Panel().OnFrame(FromHex(line.substr(1))));
        }
    }

    using Texts = std::vector<std::string>;
    EXPECT_EQ(cards, (GetParam() ? Texts{"091A2A", "891A2B3C"} : Texts{"091A2A"}));
    EXPECT_THAT(pins, ElementsAre("1234"));
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), GetParam() ? kNewKey : "");
    EXPECT_EQ(item::kOsdpSerialNumber[0].Get(), "04030201");
    EXPECT_EQ(item::kOsdpFirmwareVersion[0].Get(), "1.2.3");
    EXPECT_EQ(item::kOsdpStatusText[0].Get(),
              GetParam() ? "Suport Encryption, Encrypted, Normal" : "Suport Encryption, Not Encrypted, Normal");
    EXPECT_EQ(StatusCode(), 0);
}

TEST_P(OsdpEitherMode, AReaderWithManyCapabilitiesReachesPolling) {
    Connect(GetParam());
    Far().capabilities.clear();
    // Thirty entries of three bytes make a reply of 90 bytes.
    for (uint8_t function = 1; function <= 30; ++function)
        Far().capabilities.insert(Far().capabilities.end(), {function, 1, 1});
    EXPECT_EQ(Turns(GetParam() ? 7 : 6), GetParam() ? kSecureStart : kPlainStart);
    EXPECT_THAT(item::kOsdpStatusText[0].Get(), StartsWith("Suport Encryption"));
}

TEST_P(OsdpEitherMode, CardsLoseTheirOddBitsAndCountsBeyondTheDataAreDropped) {
    ConnectAndPoll(GetParam());
    // 26 bits hold three whole bytes, so the two odd bits in C0 are dropped.
    Far().PresentCard("123456C0", 26);
    // These 25 bytes are reported as their first 15.
    Far().PresentCard(std::string(50, 'A'), 200);
    // 32 bits need four bytes, but two are there, so the report is dropped. So are the card report
    // without a bit count and the keypad report that claims nine keys and brings two.
    Far().PresentCard("1234", 32);
    Far().news.push_back({Code::Card, {0, 1}});
    Far().news.push_back({Code::Keypad, {0, 9, '1', '\r'}});
    EXPECT_EQ(Turns(6), "POLL POLL POLL POLL POLL POLL");
    EXPECT_THAT(cards, ElementsAre("123456", std::string(30, 'A')));
    EXPECT_THAT(pins, IsEmpty());
}

TEST_P(OsdpEitherMode, KeysBecomePinsAndNoDigitIsLogged) {
    // With debugging on, frames are dumped, which is where digits could leak.
    services.debug = true;
    ConnectAndPoll(GetParam());
    testing::internal::CaptureStdout();
    // In order: an empty entry gives no PIN; keys that are no digits are skipped, leaving 7394;
    // the ninth digit is cut off; and \177, an octal escape for DEL, wipes the 11 before it, so
    // that 22 remains. The last 5 is never confirmed.
    for (const char* keys : {"\r", "7*3#A9;4<\r", "123456789\r", "11\17722\r", "5"}) {
        Far().Type(keys);
        Turns(1);
    }
    // The pause discards the unfinished 5, otherwise the next PIN would be 56.
    Advance(5s);
    Far().Type("6\r");
    Turns(1);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), Not(HasSubstr("313233")));
    EXPECT_THAT(pins, ElementsAre("7394", "12345678", "22", "6"));
    EXPECT_THAT(LogLines("key code"), IsEmpty());
}

TEST_P(OsdpEitherMode, ALostReplyIsAskedForAgainAndCountsOnce) {
    ConnectAndPoll(GetParam());
    Far().PresentCard("123456", 24);
    slots[0]->losesReplies = true;
    Turns(1);
    Panel().RequestFeedback(true);
    slots[0]->losesReplies = false;
    // The unanswered POLL is repeated before the feedback that was requested meanwhile.
    EXPECT_EQ(Turns(4), "POLL LED BUZ POLL");
    EXPECT_THAT(cards, SizeIs(1));
}

TEST_P(OsdpEitherMode, OnlyOneReplyWithTheCommandsSequenceNumberCounts) {
    ConnectAndPoll(GetParam());
    Far().PresentCard("123456", 24);
    const Buffer recorded = Far().Answer(Panel().Visit().value()).value();
    Panel().OnFrame(recorded);
    // No command is outstanding any more, so the copy must not count as a second card.
    Panel().OnFrame(recorded);
    const Buffer next = Panel().Visit().value();
    // Neither the old reply, whose sequence number has passed, nor the echo of the panel's own
    // command may use up the turn of the real answer that follows.
    Panel().OnFrame(recorded);
    Panel().OnFrame(next);
    Panel().OnFrame(Far().Answer(next).value());
    EXPECT_THAT(cards, SizeIs(1));
    // Two polls answered by hand and one by Turns: nothing above made the panel start over.
    EXPECT_EQ(Turns(1), "POLL POLL POLL");
}

TEST_P(OsdpEitherMode, AReplyWithoutAHandlerDisturbsNothing) {
    ConnectAndPoll(GetParam());
    Far().news.push_back({static_cast<Code>(0x49), {1, 0}});
    Far().news.push_back({Code::LocalStatusReport, {1, 0}});
    EXPECT_EQ(Turns(4), "POLL POLL POLL POLL");
    EXPECT_THAT(item::kOsdpStatusText[0].Get(), testing::EndsWith(", Tamper"));
}

TEST_P(OsdpEitherMode, ASilentReaderIsProbedInItsConfiguredModeOnly) {
    ConnectAndPoll(GetParam());
    Far().connected = false;
    Turns(11);
    EXPECT_EQ(StatusCode(), 0);
    // Only four of these twenty visits send a probe, and a secure reader is never tried with a
    // plain POLL.
    EXPECT_EQ(Turns(20), GetParam() ? "CHLNG CHLNG CHLNG CHLNG" : "POLL POLL POLL POLL");
    EXPECT_EQ(StatusCode(), 11);
    Far().connected = true;
    Turns(12);
    EXPECT_EQ(StatusCode(), 0);
    EXPECT_TRUE(ReadsCards());
}

TEST_P(OsdpEitherMode, ABusyReaderIsLeftAloneForTenVisitsAndRestarted) {
    ConnectAndPoll(GetParam());
    Far().news.push_back({Code::Busy, {}});
    // The first turn gets the BUSY, and the next ten send nothing.
    EXPECT_EQ(Turns(11), "POLL");
    EXPECT_EQ(Turns(2), GetParam() ? "CHLNG SCRYPT" : "POLL ID");
    EXPECT_EQ(StatusCode(), 0);
}

TEST_P(OsdpEitherMode, AReaderThatRefusesTheIdleLedIsNotAskedAgain) {
    Connect(GetParam());
    Far().refused = Code::Led;
    // The refusal makes the panel start over. The second time it goes from CAP straight to POLL,
    // without LED or LSTAT.
    EXPECT_EQ(Turns(10), GetParam() ? "CHLNG SCRYPT ID CAP LED CHLNG SCRYPT ID CAP POLL"
                                    : "POLL ID CAP LED POLL ID CAP POLL POLL POLL");
}

TEST_P(OsdpEitherMode, AReaderThatNeverIdentifiesItselfIsOnlyPolled) {
    Connect(GetParam());
    Far().ignored = Code::Id;
    Turns(25);
    Panel().RequestFeedback(true);
    // The requested feedback is not sent, as the start never got past ID, yet polling and cards
    // still work.
    EXPECT_EQ(Turns(3), "POLL POLL POLL");
    EXPECT_TRUE(ReadsCards());
}

TEST_P(OsdpEitherMode, MangledRepliesCrashNothing) {
    Connect(GetParam());
    // A fixed seed makes a failing run repeatable.
    std::mt19937 random(1);
    for (int turn = 0; turn < 20000; ++turn) {
        ByteVector data(random() % 40);
        // Three bytes in four are below 16, so that many of them pass for believable counts and
        // types and get deeper into the parser than pure noise would.
        std::ranges::generate(data, [&] { return random() % 4 == 0 ? random() : random() % 16; });
        if (Far().news.empty())
            Far().news.push_back({static_cast<Code>(0x42 + random() % 0x14), data});
        const std::optional<Buffer> command = Panel().Visit();
        std::optional<Buffer> reply = command ? Far().Answer(*command) : std::nullopt;
        // Damages one byte in about every sixteenth reply. The old CRC is cut off first and a new
        // one is added after, so that the damage passes the check and reaches the code behind it.
        if (reply && random() % 16 == 0) {
            reply->Resize(reply->size() - 2);
            reply->begin()[random() % reply->size()] = static_cast<uint8_t>(random());
            reply = EndFrame(*reply);
        }
        if (reply)
            Panel().OnFrame(*reply);
    }
    // With the garbage gone, the panel must find its way back to a working session.
    Far().news.clear();
    Turns(40);
    EXPECT_TRUE(ReadsCards());
}

TEST_F(OsdpSlots, TheTenthFailureInARowIsReported) {
    // Pairs the status code with the failure that leads to it.
    const std::pair<int, std::function<void()>> failures[] = {
        {3, [&] { Forge(Code::Nak, {3}); }},
        {14, [&] { Forge(Code::Nak, {6}); }},
        {9, [&] { Forge(Code::Nak, {0}); }},
        {1, [&] { EXPECT_FALSE(Panel().OnFrame(FromHex("53 81 08 00 04 40 08 07"))); }},
    };
    Connect(false);
    for (const auto& [code, fail] : failures) {
        // A good start clears the last round's status and count, so nine new failures still show 0
        // and the tenth shows the code.
        Turns(7);
        for (int count = 0; count < 9; ++count)
            fail();
        EXPECT_EQ(StatusCode(), 0);
        fail();
        EXPECT_EQ(StatusCode(), code);
    }
}

TEST_F(OsdpSlots, AReaderWithAnotherKeyIsReportedAsRefusing) {
    item::kOsdpBaseKey[0].Set(kNewKey);
    Connect(true);
    Far().key = {1};
    Turns(9);
    EXPECT_EQ(StatusCode(), -1);
    // The status must stay at 12 through the retries and not flicker as each handshake starts.
    for (int turn = 0; turn < 20; ++turn) {
        Turns(1);
        EXPECT_EQ(StatusCode(), 12);
    }
    EXPECT_FALSE(ReadsCards());
}

TEST_F(OsdpSlots, NoRefusalTurnsTheSecureChannelOffOrChangesTheKeyMode) {
    ConnectAndPoll(true);
    for (const uint8_t error : {5, 6}) {
        Forge(Code::Nak, {error});
        // The unsigned card must not be believed, even though the session has just been refused.
        Forge(Code::Card, CardData("123456", 24));
        // The panel comes back with CHLNG, not with a plain POLL.
        EXPECT_EQ(Turns(7), kSecureStart);
        Far().news.push_back({Code::Nak, {error}});
        // The same refusal from the real reader costs one POLL and ends the same way.
        EXPECT_EQ(Turns(8), std::string("POLL ") + kSecureStart);
    }
    EXPECT_THAT(cards, IsEmpty());
}

TEST_F(OsdpSlots, UnsignedRefusalsOfASecureReaderAtWorstRestartTheHandshake) {
    Connect(true);
    EXPECT_EQ(Turns(4), "CHLNG SCRYPT ID CAP");
    Forge(Code::Nak, {3});
    EXPECT_EQ(Turns(7), kSecureStart);
    Forge(Code::Busy);
    // The forged BUSY is not obeyed: polling goes on without the ten silent visits that the
    // reader's own BUSY would earn.
    EXPECT_EQ(Turns(2), "POLL POLL");
    EXPECT_EQ(StatusCode(), 0);
}

TEST_F(OsdpSlots, UnsignedRefusalsLeaveASecureReadersStatusAlone) {
    ConnectAndPoll(true);
    for (const uint8_t error : {3, 6, 0}) {
        // Ten refusals in a row would be reported for a plain reader, but unsigned ones count for
        // nothing here.
        for (int count = 0; count < 10; ++count)
            Forge(Code::Nak, {error});
        EXPECT_EQ(StatusCode(), 0) << int{error};
        EXPECT_TRUE(ReadsCards());
    }
}

TEST_F(OsdpSlots, AReaderThatIsOnlyEverBusyShowsSilentWhetherItSignsOrNot) {
    const std::pair<const char*, std::function<void()>> busyVisits[] = {
        {"unsigned", [&] { Forge(Code::Busy); }},
        {"signed", [&] { Turns(1); }},
    };
    ConnectAndPoll(true);
    for (const auto& [kind, visit] : busyVisits) {
        Far().busy = true;
        for (int count = 0; count < 10; ++count)
            visit();
        // BUSY proves no progress: after ten visits the status still holds, and within five more
        // it becomes 11, the code of a silent reader.
        EXPECT_EQ(StatusCode(), 0) << kind;
        for (int count = 0; count < 5; ++count)
            visit();
        EXPECT_EQ(StatusCode(), 11) << kind;
        Far().busy = false;
        EXPECT_TRUE(ReadsCards()) << kind;
        EXPECT_EQ(StatusCode(), 0) << kind;
    }
}

TEST_F(OsdpSlots, ForgedRepliesDoNotKeepAMissingSecureReaderAlive) {
    ConnectAndPoll(true);
    // The acknowledgements fit in sequence but are unsigned, so they count as silence.
    for (int turn = 0; turn < 12; ++turn)
        Forge(Code::Ack);
    EXPECT_EQ(StatusCode(), 11);
}

TEST_F(OsdpSlots, AHandshakeReplyOutOfTurnStartsNoSession) {
    Connect(true);
    const Buffer challenge = Panel().Visit().value();
    // The panel has just sent CHLNG, so the answer to SCRYPT comes one step too early.
    Panel().OnFrame(BuildFrame({0x81, 0x0C, Security::InitialMac, 1, Code::InitialMac}, Block{}));
    EXPECT_EQ(Turns(7), kSecureStart);

    Buffer oldAnswer = Far().Answer(challenge).value();
    oldAnswer.Resize(oldAnswer.size() - 2);
    // The old answer to CHLNG gets the control byte of the command now waiting, and a new CRC
    // below, so that neither the sequence number nor the check gives it away.
    oldAnswer.begin()[4] = ParseFrame(Panel().Visit().value())->control;
    Panel().OnFrame(EndFrame(oldAnswer));
    // Drops the CHLNG that the reader was made to answer by hand.
    Far().TakeCommands();
    EXPECT_EQ(Turns(7), kSecureStart);
}

TEST_F(OsdpSlots, AnInitialMacThatTheKeysDoNotGiveStartsNoSession) {
    Connect(true);
    // Answers CHLNG, so that SCRYPT is waiting and the forged reply comes at the right step with
    // only its MAC wrong.
    Turns(1);
    const uint8_t control = ParseFrame(Panel().Visit().value())->control;
    Panel().OnFrame(BuildFrame({0x81, control, Security::InitialMac, 1, Code::InitialMac}, Block{}));
    Far().TakeCommands();
    EXPECT_EQ(Turns(7), kSecureStart);
    EXPECT_TRUE(Logged("mac check err"));
}

TEST_F(OsdpSlots, ASignedReplyWithBadPaddingIsDroppedAndTheSessionGoesOn) {
    ConnectAndPoll(true);
    // The report is long enough for two encrypted blocks. Keeping the first cuts the padding off,
    // while the reply is still signed.
    Far().garble = [](Buffer& data) { data.Resize(kBlockSize); };
    Far().PresentCard("0102030405060708090A0B0C", 24);
    // No CHLNG follows, so the session survived.
    EXPECT_EQ(Turns(3), "POLL POLL POLL");
    EXPECT_THAT(cards, IsEmpty());
}

TEST_F(OsdpSlots, OnlyThirtyTwoDigitsAreAKey) {
    Connect(true);
    // Too short, a G among the digits, too long, and the right length of 32 but with an x.
    for (const char* text : {"0011", "00112233445566778899AABBCCDDEEFG", "00112233445566778899AABBCCDDEEFF00",
                             "0x112233445566778899AABBCCDDEEFF"}) {
        EXPECT_FALSE(keys->BeginChange(text, {1})) << text;
        item::kOsdpBaseKey[0].Set(text);
        Reload();
        // A malformed stored key silences the port; it does not fall back to the default key.
        EXPECT_EQ(Turns(20), "") << text;
        EXPECT_EQ(StatusCode(), 12);
    }
    EXPECT_FALSE(keys->BeginChange("", {1}));
    item::kOsdpBaseKey[0].Set(kDefaultKeyText);
    Reload();
    EXPECT_EQ(Turns(7), kSecureStart);
}

TEST_F(OsdpSlots, AKeyChangeReachesEveryReaderAndThenTheOldKeyIsWorthless) {
    ConnectAndPoll(true, 3);
    keys->BeginChange(kNewKey, {1, 2, 3});
    // The saved change ends the session, so after KEYSET the reader starts again under the new
    // key.
    EXPECT_EQ(Turns(8), std::string("KEYSET ") + kSecureStart);
    EXPECT_TRUE(FileExists("/tmp/osdp_set_succ"));
    Reload();
    // Loading the key that the change itself saved must not restart the session once more.
    EXPECT_EQ(Turns(1), "POLL");

    CutPower();
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
    EXPECT_EQ(item::kOsdpReaderKeys[0].Get(), "");
    // The old key is refused even at an address that held it before.
    Far().key = kDefaultKey;
    EXPECT_FALSE(ReadsCards(0));
    EXPECT_TRUE(ReadsCards(1) && ReadsCards(2));
}

/// A key change that the store refuses leaves nothing waiting in memory to be saved, so that a key that another
/// process saves and announces later is the port's key.
TEST_F(OsdpSlots, AKeyThatAnotherProcessSavesAfterAChangeTheStoreRefusedIsThePortsKey) {
    constexpr const char* kOtherKey = "FFEEDDCCBBAA99887766554433221100";
    ConnectAndPoll(true);
    keys->BeginChange(kNewKey, {1});
    // Writes to the same database file, as another process would.
    StoreWriter other(DevicePath(kConfigDatabasePath));
    // Only the port's new key is refused, as the change ends.
    other.RefuseWrites(item::kOsdpBaseKey[0].section, item::kOsdpBaseKey[0].key);
    Turns(8);
    other.AcceptWrites();
    // Without this refusal the rest of the test would prove nothing.
    ASSERT_EQ(item::kOsdpBaseKey[0].Get(), "") << "the store took the new key";
    EXPECT_THAT(LogLines("cannot be saved"), testing::Not(IsEmpty()));
    other.Save(item::kOsdpBaseKey[0].section, item::kOsdpBaseKey[0].key, kOtherKey);
    ASSERT_EQ(cfg_reload(item::kOsdpBaseKey[0].section), 0);
    // Had the refused key stayed pending in memory, it would win over the one saved by the other
    // process.
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kOtherKey);
}

/// Somebody else answers the KEYSET, as the reader would, but without its signature.
class OsdpForgedKeySetAnswer : public OsdpSlots, public testing::WithParamInterface<Code> {};
INSTANTIATE_TEST_SUITE_P(, OsdpForgedKeySetAnswer, testing::Values(Code::Ack, Code::Nak),
                         [](auto code) { return code.param == Code::Ack ? "Ack" : "Nak"; });

TEST_P(OsdpForgedKeySetAnswer, CommitsNoKeyAndTheSameKeySetGoesAgain) {
    ConnectAndPoll(true);
    keys->BeginChange(kNewKey, {1});
    const Buffer keySet = Panel().Visit().value();
    Panel().OnFrame(PlainReply(1, ParseFrame(keySet)->control, GetParam(), {6}));
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), "");
    EXPECT_FALSE(FileExists("/tmp/osdp_set_succ"));
    // The repeat is the same byte for byte, sequence number and signature included, so a reader
    // that already took the key sees a repetition and not a new command.
    EXPECT_EQ(HexOf(Panel().Visit().value()), HexOf(keySet));

    // Now the reader itself answers, and the key is committed.
    EXPECT_TRUE(ReadsCards());
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
    EXPECT_EQ(StatusCode(), 0);
    EXPECT_THAT(LogLines("Set SCBK ERROR"), IsEmpty());
}

TEST_F(OsdpSlots, ALostAcknowledgementStillEndsWithTheNewKey) {
    ConnectAndPoll(true);
    keys->BeginChange(kNewKey, {1});
    slots[0]->losesReplies = true;
    Turns(1);
    slots[0]->losesReplies = false;
    // The restart loses the reader's session and with it the acknowledgement. The panel has to
    // learn from a handshake under the new key that the change went through.
    Far().PowerCycle();
    EXPECT_TRUE(ReadsCards());
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
}

/// The second reader took the key, but its answer was lost; the third never heard it.
TEST_F(OsdpSlots, APowerCutInTheMiddleOfAKeyChangeLocksOutOnlyAReaderThatProvesTheOldKey) {
    ConnectAndPoll(true, 3);
    keys->BeginChange(kNewKey, {1, 2, 3});
    slots[1]->losesReplies = true;
    slots[2]->reader.ignored = Code::KeySet;
    Turns(1);
    // The first cut tests what was stored during the change, the second what was stored when it
    // was settled.
    for (int cut = 0; cut < 2; ++cut) {
        CutPower();
        EXPECT_TRUE(ReadsCards(0) && ReadsCards(1));
        EXPECT_FALSE(ReadsCards(2));
        EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
        EXPECT_EQ(item::kOsdpStatusCode[2].Get(), 12);
    }
    EXPECT_THAT(LogLines("OSDP RS485 1 reader 3 missed the key change"), Not(IsEmpty()));
}

/// The third reader was sent the key but proves the old one: whoever holds that key at its address now may not be the
/// reader that was sent the new one, so it is sent no key under it again, whichever key is asked for next.
class OsdpChangeAskedAgain : public OsdpSlots, public testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(, OsdpChangeAskedAgain, testing::Values(kNewKey, "0F0E0D0C0B0A09080706050403020100"),
                         [](auto again) { return again.param == std::string_view(kNewKey) ? "Same" : "Other"; });

TEST_P(OsdpChangeAskedAgain, AfterAPowerCutLeavesOutAReaderThatWasSentTheKeyButProvesTheOldOne) {
    ConnectAndPoll(true, 3);
    keys->BeginChange(kNewKey, {1, 2, 3});
    slots[1]->losesReplies = true;
    slots[2]->reader.ignored = Code::KeySet;
    Turns(1);
    CutPower();
    EXPECT_TRUE(ReadsCards(0) && ReadsCards(1));
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);

    // Asks again for the same key or for another one, depending on the parameter.
    keys->BeginChange(GetParam(), {1, 2, 3});
    EXPECT_TRUE(ReadsCards(0) && ReadsCards(1));
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), GetParam());
    EXPECT_FALSE(ReadsCards(2));
    // It would take a KEYSET now, so the unchanged key shows that none was sent.
    EXPECT_EQ(slots[2]->reader.key, kDefaultKey);
    EXPECT_EQ(item::kOsdpStatusCode[2].Get(), 12);
    EXPECT_THAT(LogLines("OSDP RS485 1 reader 3 proves the key under which it was sent another"), SizeIs(1));
}

/// The second reader's line is cut once it has been sent the new key, which may or may not have reached it. Whoever
/// holds the old key at its address is locked out, also after a power cut.
struct CutLine {
    const char* name;
    bool keyArrives;
    // When empty, the readers hold the default key.
    std::string_view oldKey;

    // Lets the test framework print the row's name instead of its raw bytes.
    friend void PrintTo(const CutLine& cut, std::ostream* out) { *out << cut.name; }
};

class OsdpCutDuringKeyChange : public OsdpSlots, public testing::WithParamInterface<CutLine> {};
INSTANTIATE_TEST_SUITE_P(, OsdpCutDuringKeyChange,
                         testing::Values(CutLine{"KeyArrives", true, ""}, CutLine{"DefaultKeyKept", false, ""},
                                         CutLine{"OwnKeyKept", false, "0F0E0D0C0B0A09080706050403020100"}),
                         [](auto cut) { return cut.param.name; });

TEST_P(OsdpCutDuringKeyChange, TheReaderIsLetBackInWithTheNewKeyOnly) {
    const CutLine& cut = GetParam();
    item::kOsdpBaseKey[0].Set(cut.oldKey);
    Connect(true, 2);
    for (auto& slot : slots)
        slot->reader.key = cut.oldKey.empty() ? kDefaultKey : ParseKey(cut.oldKey).value();
    Turns(7);
    FakeReader& second = slots[1]->reader;  // Until the power is cut.
    (cut.keyArrives ? second.unanswered : second.ignored) = Code::KeySet;
    keys->BeginChange(kNewKey, {1, 2});
    // Both readers are sent the KEYSET in this turn, and the second one's line is cut right after
    // it.
    Turns(1);
    second.connected = false;
    // Long enough for the panel to give up on the silent reader and commit without it.
    Turns(18);
    ASSERT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
    EXPECT_TRUE(ReadsCards(0));

    second.connected = true;
    // The first round runs on the state in memory, the second on what was stored, after a power
    // cut.
    for (int cutPower = 0; cutPower < 2; ++cutPower) {
        EXPECT_EQ(ReadsCards(1), cut.keyArrives);
        EXPECT_EQ(item::kOsdpStatusCode[1].Get(), cut.keyArrives ? 0 : 12);
        EXPECT_TRUE(ReadsCards(0));
        CutPower();
    }
    EXPECT_EQ(Logged("OSDP RS485 1 reader 2 missed the key change"), !cut.keyArrives);

    // Given the key by hand.
    slots[1]->reader.key = ParseKey(kNewKey).value();
    // The lockout hangs on the key and not on the address, so proving the new key ends it.
    EXPECT_TRUE(ReadsCards(1));
    EXPECT_EQ(item::kOsdpStatusCode[1].Get(), 0);
}

TEST_F(OsdpSlots, AChangeThatGoesThroughEndsTheSessionsOnTheOldKey) {
    ConnectAndPoll(true, 2);
    keys->BeginChange(kNewKey, {1});
    // Only the first slot gets a turn: one acknowledged KEYSET completes a change that names one
    // reader. The second was not named, and its open session must not outlive the old key.
    Turn(*slots[0]);
    ASSERT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
    EXPECT_FALSE(ReadsCards(1));
    EXPECT_EQ(item::kOsdpStatusCode[1].Get(), 12);
}

TEST_F(OsdpSlots, AStoredListKeepsNoKeyThatAChangeHasRetired) {
    item::kOsdpBaseKey[0].Set(kNewKey);
    // The list names a port key and then the keys to try per address. It still offers the default
    // key, which this reader holds, although the port has already moved on to the new one.
    item::kOsdpReaderKeys[0].Set(Format("%s;1=%s,%s", kNewKey, kNewKey, kDefaultKeyText));
    Connect(true);
    EXPECT_FALSE(ReadsCards());
    EXPECT_EQ(StatusCode(), 12);
}

/// What older versions stored in the middle of a change to the new key: the first reader has taken it, and the second
/// was sent it or not. The change goes through once both prove it.
TEST_F(OsdpSlots, AChangeThatAnOlderVersionStoredGoesThrough) {
    const struct {
        const char* name;
        std::string readerKeys;
        std::string change;
    } rows[] = {
        {"kept in memory",
         Format("%s;1=%s,%s;2=%s,%s", kDefaultKeyText, kNewKey, kDefaultKeyText, kNewKey, kDefaultKeyText), ""},
        {"kept without its refusers", Format("%s;1=%s", kDefaultKeyText, kNewKey), Format("%s;1,2", kNewKey)},
    };
    for (const auto& [name, readerKeys, change] : rows) {
        PowerCycle();
        slots.clear();
        keys.emplace(0);
        // The items are written before Connect, whose loading of the keys picks up the stored
        // change.
        item::kOsdpBaseKey[0].Set("");
        item::kOsdpReaderKeys[0].Set(readerKeys);
        item::kOsdpKeyChange[0].Set(change);
        Connect(true, 2);
        slots[0]->reader.key = *ParseKey(kNewKey);
        // In the first row the second reader already holds the new key. In the other it still has
        // the old one and must be sent the new.
        if (change.empty())
            slots[1]->reader.key = *ParseKey(kNewKey);
        EXPECT_TRUE(ReadsCards(0) && ReadsCards(1)) << name;
        EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey) << name;
        EXPECT_EQ(item::kOsdpReaderKeys[0].Get(), "") << name;
        EXPECT_EQ(item::kOsdpKeyChange[0].Get(), "") << name;
        EXPECT_EQ(slots[1]->reader.key, ParseKey(kNewKey)) << name;
    }
}

/// Its last command is unanswered when the change begins, so it is never sent the new key and misses the change: the
/// old key stays refused, or jamming a reader's replies would keep that key alive at its address.
TEST_F(OsdpSlots, AReaderThatFallsSilentJustBeforeAKeyChangeHoldsNobodyBackAndMissesIt) {
    ConnectAndPoll(true, 2);
    slots[1]->reader.connected = false;
    // Leaves a POLL unanswered, and its repetition comes before any KEYSET.
    Turns(1);
    keys->BeginChange(kNewKey, {1, 2});
    Turns(18);
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
    EXPECT_TRUE(FileExists("/tmp/osdp_set_succ"));

    slots[1]->reader.connected = true;
    EXPECT_FALSE(ReadsCards(1));
    EXPECT_NE(item::kOsdpStatusCode[1].Get(), 0);
    EXPECT_EQ(slots[1]->reader.key, kDefaultKey);
}

/// The second reader refused the change and keeps the old key, at its own address alone. Once it is the only reader
/// left, its proof of that key is no change that went through: the old key does not become the port's again.
TEST_F(OsdpSlots, AReaderThatRefusedAChangeKeepsTheOldKeyAtItsOwnAddressAlone) {
    ConnectAndPoll(true, 2);
    slots[1]->reader.refused = Code::KeySet;
    keys->BeginChange(kNewKey, {1, 2});
    Turns(8);
    // The stored form of the exception: the port's key, then address 2 with the key it may still
    // use.
    ASSERT_EQ(item::kOsdpReaderKeys[0].Get(), Format("%s;2=%s", kNewKey, kDefaultKeyText));
    Far().key = kDefaultKey;
    Far().PowerCycle();
    EXPECT_FALSE(ReadsCards(0));

    // The first reader is taken out of both the settings and the slots. From here slots[0], and so
    // Far and ReadsCards, mean the second reader, while its items stay at index 1.
    item::kOsdpAddress[0].Set(kNoOsdpAddress);
    slots.erase(slots.begin());
    Far().PowerCycle();
    EXPECT_TRUE(ReadsCards());
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
    EXPECT_EQ(item::kOsdpReaderKeys[0].Get(), Format("%s;2=%s", kNewKey, kDefaultKeyText));
    EXPECT_THAT(LogLines("Key Succ"), SizeIs(1));
    // It reads cards but keeps the status of a reader without the port's key.
    EXPECT_EQ(item::kOsdpStatusCode[1].Get(), 12);
}

/// The first reader took the key and the second refused it; the commit could not be saved, and the change was stored
/// waiting for nobody. After the restart the refuser is sent no key again.
TEST_F(OsdpSlots, AStoredChangeThatWaitsForNobodyKeepsItsRefusers) {
    item::kOsdpReaderKeys[0].Set(Format("%s;1=%s", kDefaultKeyText, kNewKey));
    // The parts are the new key, the addresses still awaited, here none, and the addresses that
    // refused.
    item::kOsdpKeyChange[0].Set(Format("%s;;2", kNewKey));
    Connect(true, 2);
    Far().key = *ParseKey(kNewKey);
    EXPECT_TRUE(ReadsCards(0) && ReadsCards(1));
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), kNewKey);
    EXPECT_EQ(item::kOsdpReaderKeys[0].Get(), Format("%s;2=%s", kNewKey, kDefaultKeyText));
    EXPECT_EQ(slots[1]->reader.key, kDefaultKey);
    EXPECT_TRUE(Logged("OSDP RS485 1 reader 2 refused the new key"));
}

TEST_F(OsdpSlots, AKeySetByHandReplacesWhatAHalfFinishedChangeLeft) {
    ConnectAndPoll(true, 2);
    slots[1]->reader.ignored = Code::KeySet;  // The change waits for it.
    keys->BeginChange(kNewKey, {1, 2});
    Turns(3);
    ASSERT_EQ(Far().key, ParseKey(kNewKey));
    EXPECT_EQ(item::kOsdpBaseKey[0].Get(), "");

    // The second reader would now accept a KEYSET, so its failure below shows that the old change
    // is no longer carried on.
    slots[1]->reader.ignored.reset();
    Far().key = {9};
    // Stored directly instead of through BeginChange; Reload then finds a port key that does not
    // belong to the waiting change and drops that change.
    item::kOsdpBaseKey[0].Set(HexOf(Far().key));
    Reload();
    EXPECT_EQ(item::kOsdpKeyChange[0].Get(), "");
    EXPECT_TRUE(ReadsCards(0));
    EXPECT_FALSE(ReadsCards(1));
}

}  // namespace
