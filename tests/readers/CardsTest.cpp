#include "common/items/Access.h"
#include "common/items/ActionUrls.h"
#include "common/items/Inputs.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "events/DoorHistoryControl.h"
#include "platform/config/Config.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/DoorKeys.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/SharedMemory.h"
#include "platform/util/Text.h"
#include "readers/RFCardControl.h"
#include "readers/WiegandControl.h"
#include "support/DoorStation.h"
#include "support/HttpServer.h"
#include "support/SipPeer.h"
#include "support/StoreWriter.h"

using testing::Contains;
using testing::Each;
using testing::EndsWith;

namespace {

constexpr std::string_view kNumberLine = "RFID szBuf:";
constexpr const char* kTamperNotice = "54616D706572";

class Cards : public DoorStation {
protected:
    void SetUp() override {
        DoorStation::SetUp();
        AddUser({.id = "P1", .name = "Ann", .card = "00123456", .pin = "12345678"});
    }

    std::vector<std::string> NumbersRead() const {
        std::vector<std::string> numbers = LogLines(kNumberLine);
        for (std::string& line : numbers)
            line.erase(0, kNumberLine.size());
        return numbers;
    }

    std::string NumberOf(std::string_view hex, int bits) {
        RestartTimeline();
        Swipe('C', hex, bits);
        return NumbersRead().empty() ? "dropped" : NumbersRead().front();
    }

    /// Whether the door has opened for what went before. It is shut again afterwards.
    bool Opened() {
        Advance(6s);
        const bool opened = !MovedRelays().empty();
        RestartTimeline();
        return opened;
    }

    std::vector<std::string> Events(std::string_view part) {
        std::vector<std::string> lines = Command("events");
        std::erase_if(lines, [&](const std::string& line) { return line.find(part) == line.npos; });
        return lines;
    }
};

TEST_F(Cards, EachFormatGivesItsKnownNumbers) {
    struct Row {
        int type;
        int bits;
        bool reversed;
        const char* frame;
        const char* numbersInModes0To8;
    };
    const Row rows[] = {
        {0, 26, false, "123456",
         "0001193046 01813398 01193046 00123456 56341200 1446253056 002468AC 07253592 1446253056"},
        {0, 26, true, "123456",
         "0005649426 08613330 05649426 00563412 12345600 0305419776 00AC6824 0005649426 0305419776"},
        {1, 34, false, "12345678",
         "0305419896 0305419896 0305419896 12345678 78563412 2018915346 022468ACF1 0305419896 2018915346"},
        {1, 34, true, "12345678",
         "2018915346 2018915346 2018915346 78563412 12345678 0305419896 00F0AC6824 2018915346 0305419896"},
        {2, 58, false, "0123456789ABCD",
         "00320255973501901 00320255973501901 00320255973501901 0123456789ABCD CDAB8967452301 57890976857137921 "
         "0202468ACF13579B 00320255973501901 57890976857137921"},
        {1, 34, false, "00345678",
         "0003430008 05222136 03430008 00345678 78563400 2018915328 020068ACF1 20923008 2018915328"},
        {2, 58, false, "00123456000000",
         "0001193046 01813398 01193046 00123456000000 00000056341200 00000001446253056 02002468AC000001 07253592 "
         "1446253056"},
        {2, 58, true, "0123456789ABCD",
         "57890976857137921 57890976857137921 57890976857137921 CDAB8967452301 0123456789ABCD 00320255973501901 "
         "039B5712CE8A4603 57890976857137921 00320255973501901"},
        {3, 36, false, "0123456789",
         "0004886718345 0004886718345 0004886718345 0004886718345 0004886718345 0004886718345 0004886718345 "
         "0004886718345 0004886718345"},
        {3, 36, true, "0001020300", "00402060 00402060 00402060 00402060 00402060 00402060 00402060 00402060 00402060"},
        // A type that the device does not know reads the three bytes of a 26-bit frame.
        {7, 26, false, "112233", "0287453952 01708755 01122867 112233 332211 05108721 dropped 0001122867 0003351057"},
        {7, 26, true, "112233", "0857870592 05108721 03351057 332211 112233 01708755 dropped 0003351057 0001122867"},
        {7, 66, false, "1122334455667788", "dropped dropped dropped dropped dropped dropped dropped dropped dropped"},
        {0, 26, false, "12345678", "dropped dropped dropped dropped dropped dropped dropped dropped dropped"},
        {1, 26, false, "123456", "dropped dropped dropped dropped dropped dropped dropped dropped dropped"},
    };
    Command("user delete P1");  // One of the numbers is her PIN, which the log would mask.
    for (const Row& row : rows) {
        item::kWiegandType[2].Set(row.type);
        item::kWiegandReverseOrder[2].Set(row.reversed);
        std::string numbers;
        for (int mode = 0; mode <= 8; ++mode) {
            Set(item::kCardDisplayMode[2], mode);
            numbers += (mode == 0 ? "" : " ") + NumberOf(row.frame, row.bits);
        }
        EXPECT_EQ(numbers, row.numbersInModes0To8) << "type " << row.type << ", reversed " << row.reversed;
    }
}

TEST_F(Cards, TheFacilityCodeCanBeLeftOutAndAnUnknownModeGivesNoNumber) {
    item::kWiegandIgnoreFacilityCode[2].Set(1);
    for (const auto& [mode, number] : {std::pair{1, "13312"}, {5, "05204608"}, {9, "dropped"}}) {
        Set(item::kCardDisplayMode[2], mode);
        EXPECT_EQ(NumberOf("123400", 26), number);
    }
}

TEST_F(Cards, TwoCardsNeverReadAsOneNumber) {
    struct Row {
        int type;
        int bits;
        bool reversed;
        /// Cards that differ from the first only in bytes that some mode leaves out.
        std::vector<std::string> alike;
    };
    const Row rows[] = {{0, 26, false, {"000103", "FF0102"}},
                        {0, 26, true, {"000103", "FF0102"}},
                        {1, 34, false, {"FF010203", "000102FF"}},
                        {1, 34, true, {"FF010203", "000102FF"}},
                        {2, 58, false, {"FF01020304", "00010203FF", "00010203040001"}},
                        {2, 58, true, {"FF01020304", "00010203FF", "00010203040001"}},
                        // In a 36-bit frame: facility code 4 with card codes 2060 and 1060, facility code 1 with
                        // card code 23 and facility code 12 with card code 3.
                        {3, 36, false, {"0001020304", "0001010900", "00004005C0", "00030000C0"}},
                        {7, 26, false, {"000103", "FF0102", "010203"}},
                        {7, 26, true, {"000103", "FF0102", "010203"}}};
    // The first card of a row opens and the others are refused.
    Command("user delete P1");
    Set(item::WiegandRelayEnable(2, 0), 1);
    for (const Row& row : rows) {
        item::kWiegandType[2].Set(row.type);
        item::kWiegandReverseOrder[2].Set(row.reversed);
        const std::vector<std::string>& cards = row.alike;
        // Ignoring the facility code is to read as one the cards that differ in it alone, as some of these do when
        // their bytes are reversed: it is tried on the 36-bit frames, whose facility code has no fixed width.
        for (int cell = 0; cell < (row.type == 3 ? 18 : 9); ++cell) {
            const int mode = row.type == 3 ? cell / 2 : cell;
            item::kWiegandIgnoreFacilityCode[2].Set(row.type == 3 && cell % 2);
            Set(item::kCardDisplayMode[2], mode);
            std::vector<std::string> numbers;
            for (const std::string& card : cards)
                numbers.push_back(NumberOf(card, row.bits));
            const std::string where = Format("type %d, reversed %d, mode %d, facility code ignored %d: ", row.type,
                                             row.reversed, mode, row.type == 3 && cell % 2) +
                                      testing::PrintToString(numbers);
            if (row.type == 7 && mode == 6) {  // The raw frame of a type that the device does not know.
                EXPECT_THAT(numbers, Each(std::string("dropped"))) << where;
                continue;
            }
            std::vector<std::string> distinct = numbers;
            std::ranges::sort(distinct);
            EXPECT_EQ(std::ranges::unique(distinct).begin(), distinct.end()) << where;

            AddUser({.id = "P9", .name = "Eve", .card = numbers.front()});
            for (const std::string& card : cards) {
                Swipe('C', card, row.bits);
                EXPECT_EQ(Opened(), card == cards.front()) << where << " " << card;
            }
            Command("user delete P9");
        }
    }
}

TEST_F(Cards, LeavingOutTheFacilityCodeLeavesTheWholeCardCode) {
    item::kWiegandIgnoreFacilityCode[2].Set(1);
    const struct {
        int type;
        int mode;
        const char* frame;
        int bits;
        const char* number;
    } rows[] = {
        {3, 1, "0001020300", 36, "02060"},         {3, 1, "0001010900", 36, "01060"}, {3, 1, "0023456780", 36, "05534"},
        {3, 3, "0001020300", 36, "00402060"},      {1, 1, "00123456", 34, "13398"},   {0, 5, "123400", 26, "05204608"},
        {3, 1, "0123456780", 36, "0004886718336"},
    };
    for (const auto& row : rows) {
        item::kWiegandType[2].Set(row.type);
        Set(item::kCardDisplayMode[2], row.mode);
        EXPECT_EQ(NumberOf(row.frame, row.bits), row.number) << "row " << &row - rows;
    }
}

// A number stored from a card before opens for that card still, where the card can be told apart by it, and never
// for another card.
TEST_F(Cards, AStoredNumberOpensForNoCardThatDidNotReadItBefore) {
    const struct {
        int type;
        int mode;
        const char* stored;
        const char* frame;
        int bits;
        bool opens;
    } rows[] = {
        {3, 1, "402060", "0001020300", 36, false},   // Facility code 40 and card code 2060, but this is 4 and 2060.
        {3, 1, "14115534", "00234F2B80", 36, true},  // Facility code 141 and card code 15534.
        {0, 5, "05204608", "001234", 26, false},     // Cards 12:34xx, but this is 00:1234.
        {0, 5, "05204608", "123400", 26, true},      //
        {1, 1, "05222136", "12345678", 34, false},   // Cards xx345678, but this one differs in its first byte.
        {1, 1, "05222136", "00345678", 34, true},    //
        {2, 0, "0019088743", "0123456789ABCD", 58, false},  // Cards 01234567xxxxxx.
        {2, 0, "0019088743", "01234567000000", 58, true},   //
    };
    Command("user delete P1");
    Set(item::WiegandRelayEnable(2, 0), 1);
    for (const auto& row : rows) {
        item::kWiegandType[2].Set(row.type);
        Set(item::kCardDisplayMode[2], row.mode);
        AddUser({.id = "P9", .name = "Eve", .card = row.stored});
        Swipe('C', row.frame, row.bits);
        EXPECT_EQ(Opened(), row.opens) << "row " << &row - rows;
        Command("user delete P9");
    }
}

/// The readers' older settings that the doors' reader lists rewrite, when the store refuses them, are left as the store
/// holds them, so that once another process has emptied the lists and announced that, those are what the readers open.
TEST_F(Cards, OlderReaderSettingsThatTheStoreRefusedGiveWayToWhatAnotherProcessSavesLater) {
    const IntItem relayEnable = item::WiegandRelayEnable(2, 0);
    StoreWriter other(DevicePath(kConfigDatabasePath));
    other.RefuseWrites(relayEnable.section, relayEnable.key);
    Set(item::kDoorEntryReaders[0], "Internal;Wiegand_C");
    EXPECT_TRUE(Logged("cannot be saved"));
    Swipe('C', "123456");
    ASSERT_TRUE(Opened()) << "the list gives reader C door 1";
    other.AcceptWrites();
    other.Save(item::kDoorEntryReaders[0].section, item::kDoorEntryReaders[0].key, "");
    ipc_broadcast(Broadcast::ConfigChanged, section::kDoor);
    Settle();
    EXPECT_EQ(relayEnable.Get(), 0);
    Swipe('C', "123456");
    EXPECT_FALSE(Opened());
}

TEST_F(Cards, TheCustomFormatChecksTheFrameAndCutsOutItsField) {
    item::kWiegandType[2].Set(10);
    item::kCustomWiegandBits[2].Set(26);
    item::kCustomWiegandEvenCheck[2].Set(1);
    item::kCustomWiegandEvenMask[2].Set("1111111111111");
    item::kCustomWiegandOddCheck[2].Set(1);
    item::kCustomWiegandOddMask[2].Set("00000000000001111111111111");
    const struct {
        int first;
        int last;
        bool reversed;
        int mode;
        const char* frame;
        int bits;
        const char* number;
    } rows[] = {
        {2, 25, false, 0, "091A2B00", 26, "123456"},
        {2, 25, true, 0, "091A2B00", 26, "563412"},
        {2, 25, false, 1, "091A2B00", 26, "1193046"},
        {5, 14, false, 0, "091A2B00", 26, "0246"},
        {2, 25, false, 0, "891A2B00", 26, "dropped"},
        {2, 25, false, 0, "091A2B40", 26, "dropped"},
        {2, 25, false, 0, "091A2B00", 27, "dropped"},
        {2, 25, false, 0, "B0", 4, "dropped"},
        {9, 8, false, 0, "091A2B00", 26, "dropped"},
        {0, 8, false, 0, "091A2B00", 26, "dropped"},
        {2, 27, false, 0, "091A2B00", 26, "dropped"},
        {2, 25, false, 2, "091A2B00", 26, "dropped"},
        {2, 25, false, item::kNoCardNumbers, "091A2B00", 26, "dropped"},
    };
    for (const auto& row : rows) {
        item::kCustomWiegandCardBegin[2].Set(row.first);
        item::kCustomWiegandCardEnd[2].Set(row.last);
        item::kWiegandReverseOrder[2].Set(row.reversed);
        Set(item::kCustomWiegandDisplayMode[2], row.mode);
        EXPECT_EQ(NumberOf(row.frame, row.bits), row.number) << "row " << &row - rows;
    }
    EXPECT_THAT(board::Snapshot().wiegandParityCheck, ElementsAre(1, 1, 0, 1, 1, 1, 1, 1));
}

TEST_F(Cards, OnlyTheFirstInterfacesTypeIsProgrammedIntoTheBoard) {
    item::kWiegandDeviceSetting[0].Set(2);
    item::kWiegandType[3].Set(3);
    Set(item::kWiegandType[0], 1);
    EXPECT_EQ(board::Snapshot().wiegandType, 1);
    EXPECT_EQ(board::Snapshot().wiegandSetting, 2);
}

TEST_F(Cards, AnInterfaceHasItsOwnRelaysAndSideOfTheDoor) {
    item::kWiegandAntiPassbackMode[1].Set(1);
    item::kWiegandAntiPassbackMode[2].Set(2);
    item::kWiegandAntiPassbackMode[3].Set(3);
    Set(item::WiegandRelayEnable(7, 2), 1);
    const CWiegandControl& wiegand = *GetWiegandControl();

    std::string passes;
    for (int id = -1; id <= 3; ++id)
        passes += Format("%d%d ", wiegand.CheckAntiPassbackMode(id, 0), wiegand.CheckAntiPassbackMode(id, 1));
    EXPECT_EQ(passes, "11 11 10 01 00 ");

    bool relays[9] = {};
    wiegand.GetWiegandRelayEnable(7, relays, 9);
    EXPECT_THAT(relays, ElementsAre(0, 0, 1, 0, 0, 0, 0, 0, 0));
    wiegand.GetWiegandRelayEnable(-1, relays, 9);
    EXPECT_THAT(relays, ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 0));
}

TEST_F(Cards, KeypadKeysAddUpToAPin) {
    // Hexadecimal digits are keys, A is Clear and B is Enter; a comma is three seconds and a full stop four.
    const std::pair<std::string_view, bool> rows[] = {
        {"12345678B", true},   {"123456789B", true},  {"99A12345678B", true},
        {"1234C5678B", true},  {"1234,5678B", true},  {"99.12345678B", true},
        {"1234.5678B", false}, {"12345678.B", false}, {"B", false},
    };
    for (const auto& [keys, opens] : rows) {
        for (const char key : keys) {
            if (key == ',' || key == '.')
                Advance(key == ',' ? 3s : 4s);
            else
                Swipe('A', std::string{key, '0'}, 4);
        }
        EXPECT_EQ(Opened(), opens) << keys;
    }
    EnterPin('A', "12345678");
    EXPECT_THAT(LogLines("12345678"), IsEmpty());
    EXPECT_TRUE(Opened());
}

TEST_F(Cards, TheFramesOfOneRecordAreTakenInOrderUpToANotice) {
    rfid_data_t record{.kind = RFID_TYPE_LOCAL, .count = {0, 26, 0, 26, 50, 26}};
    for (uint8_t input = 0; input < rfid_data_t::kInputs; ++input)
        record.data[input][2] = input;
    board::SendCardRecord(record);
    record.kind = 0x1234;
    board::SendCardRecord(record);
    Settle();
    EXPECT_THAT(NumbersRead(), ElementsAre("00000001", "00000003"));
    EXPECT_THAT(Command("history"), SizeIs(2));
    EXPECT_TRUE(Logged("card type = 1234, is no identify"));
}

TEST_F(Cards, AReadersTamperNoticeIsLoggedOnceInHalfAnHour) {
    Swipe('B', kTamperNotice, 50);
    EXPECT_EQ(item::kReaderTampered[1].Get(), 1);
    Advance(29min);
    Swipe('B', kTamperNotice, 50);
    EXPECT_THAT(Events("status=3"), ElementsAre(EndsWith("info=B")));
    Advance(61s);
    Swipe('B', kTamperNotice, 50);
    EXPECT_THAT(Events("status=3"), SizeIs(2));
    EXPECT_THAT(Command("history"), IsEmpty());
}

TEST_F(Cards, ReadingPausesDuringACall) {
    item::kPhoneState.Set(kPhoneInCall);
    Swipe('A', "123456");  // The read that was already waiting keeps its card too.
    Advance(3s);
    EXPECT_THAT(MovedRelays(), IsEmpty());
    item::kPhoneState.Set(kPhoneIdle);
    EXPECT_TRUE(Opened());
}

/// Cards while a visitor's calls come and go.
TEST_F(Cards, ACardShownAsTheDeviceStartsOpensTheDoorAndIsRecorded) {
    // The card waits for the reader's first read, which may come while the rest of the device is still starting.
    Restart([] { ASSERT_TRUE(board::SendCardFrame(0, std::array<uint8_t, 3>{0x12, 0x34, 0x56}, 26)); });
    Settle();
    GetDoorHistoryControl()->Flush();
    EXPECT_THAT(Events("Card Attempt"), ElementsAre(HasSubstr("info=00123456")));
    EXPECT_THAT(cfg_get_ic_history(), SizeIs(1)) << "Ann's pass left no history";
    EXPECT_TRUE(Opened()) << "Ann's card opened nothing";
}

class CardsAndCalls : public CallStation {
protected:
    void SetUp() override {
        CallStation::SetUp();
        AddUser({.id = "P1", .card = "00123456"});
    }

    /// Keys of reader A's keypad, each in a 4-bit frame of its own; `#` is Enter.
    void Type(std::string_view keys) {
        for (const char key : keys)
            Swipe('A', Format("%X0", key == '#' ? PinCollector::kEnter : key - '0'), 4);
    }
};

TEST_F(CardsAndCalls, ACardShownInACallIsDecidedAsSoonAsThatCallEnds) {
    constexpr int kCalls = 6;
    constexpr Duration kCallTime = 1200ms;
    constexpr Duration kPause = 800ms;
    constexpr Duration kShown = 100ms;
    for (int round = 0; round < kCalls; ++round) {
        const int call = sip.CallFrom("101");
        if (round == 0) {
            Advance(kShown);
            Swipe('A', "123456");
            Advance(kCallTime - kShown);
        } else {
            Advance(kCallTime);
        }
        sip.Finish(call);
        Advance(kPause);
    }
    const std::vector<LevelChange> lock = RelayTimeline(1);
    ASSERT_FALSE(lock.empty());
    EXPECT_EQ(lock.front().level, 1);
    EXPECT_GE(lock.front().at, kCallTime);
    EXPECT_LE(lock.front().at, kCallTime + 300ms) << "within a tick of the first call's end, and the relay's";
}

/// Whoever showed a card long before the call ended may be gone: it waits no longer than a second factor would, 5 s
/// for each step of item 51 674 and one more: 5 s unless it is set.
TEST_F(CardsAndCalls, ACardThatWaitedLongerThanASecondFactorMayIsDroppedWithALogLine) {
    for (const Duration shownBeforeTheEnd : {4s, 6s}) {
        RestartTimeline();
        const int call = sip.CallFrom("101");
        Advance(1s);
        Swipe('A', "123456");
        Advance(shownBeforeTheEnd);
        sip.Finish(call);
        Advance(1s);
        EXPECT_EQ(RelayTimeline(1).empty(), shownBeforeTheEnd > 5s) << shownBeforeTheEnd.count() << " us";
        Advance(10s);
    }
    EXPECT_THAT(LogLines("is dropped"), ElementsAre(HasSubstr("a card shown 6 s before the call ended")));
}

/// A key typed in a call is timed when it was typed, however long it then waits: a pause longer than the keypad's
/// time-out (4 s) still parts the PIN, and a PIN whose Enter waited longer than a second factor may is dropped.
TEST_F(CardsAndCalls, KeysTypedInACallKeepTheirPausesAndTheirAge) {
    struct Row {
        Duration pause;
        Duration enterBeforeTheEnd;
        bool opens;
    };
    Set(item::kSecondFactorTimeout, 2);  // 15 s
    AddUser({.id = "P2", .pin = "1234"});
    for (const Row row : {Row{1s, 1s, true}, Row{6s, 1s, false}, Row{1s, 14s, true}, Row{1s, 16s, false}}) {
        RestartTimeline();
        const int call = sip.CallFrom("101");
        Advance(1s);
        Type("12");
        Advance(row.pause);
        Type("34#");
        Advance(row.enterBeforeTheEnd);
        sip.Finish(call);
        Advance(1s);
        EXPECT_EQ(!RelayTimeline(1).empty(), row.opens)
            << "pause " << row.pause.count() << " us, Enter " << row.enterBeforeTheEnd.count() << " us before the end";
        Advance(10s);
    }
    EXPECT_THAT(LogLines("is dropped"), ElementsAre(HasSubstr("a PIN shown 16 s before the call ended")));
}

/// A first factor kept for the end of a call waits for its second no longer than it would have without the call: the
/// wait is counted from when the card was shown or the PIN's Enter typed, not from the end of the call.
TEST_F(CardsAndCalls, AFirstFactorShownInACallWaitsForItsSecondFromWhenItWasShown) {
    struct Row {
        bool cardFirst;
        Duration secondAfterTheEnd;
        bool opens;
    };
    Set(item::kTwoFactorMode, kCardAndPin);
    Set(item::kSecondFactorTimeout, 2);  // 15 s
    AddUser({.id = "P2", .card = "00654321", .pin = "7391"});
    for (const Row row : {Row{true, 3s, true}, Row{true, 12s, false}, Row{false, 3s, true}, Row{false, 12s, false}}) {
        RestartTimeline();
        const int call = sip.CallFrom("101");
        Advance(1s);
        row.cardFirst ? Swipe('A', "654321") : Type("7391#");
        Advance(10s);
        sip.Finish(call);
        Advance(row.secondAfterTheEnd);
        row.cardFirst ? Type("7391#") : Swipe('A', "654321");
        Advance(1s);
        EXPECT_EQ(!RelayTimeline(1).empty(), row.opens)
            << (row.cardFirst ? "card" : "PIN") << " first, the second " << row.secondAfterTheEnd.count()
            << " us after the end of the call";
        Advance(20s);
    }
}

/// The first part of an apartment's PIN typed in a call lapses a keypad's time-out (4 s) after its Enter was typed, as
/// it would without the call, whether its second part comes in the call or after it.
TEST_F(CardsAndCalls, TheFirstPartOfAnApartmentPinTypedInACallLapsesFromWhenItWasTyped) {
    struct Row {
        bool secondInTheCall;
        Duration gap;  ///< From the Enter of the first part to the first key of the second.
        bool opens;
    };
    Set(item::kSecondFactorTimeout, 2);  // 15 s, that no PIN here is dropped for its wait
    AddUser({.id = "P2", .pin = "101+2468"});
    constexpr Duration kEnterBeforeTheEnd = 3s;
    for (const Row row : {Row{true, 1s, true}, Row{true, 5s, false}, Row{false, 3500ms, true}, Row{false, 5s, false}}) {
        RestartTimeline();
        const int call = sip.CallFrom("101");
        Advance(1s);
        Type("101#");
        if (row.secondInTheCall) {
            Advance(row.gap);
            Type("2468#");
            Advance(1s);
            sip.Finish(call);
        } else {
            Advance(kEnterBeforeTheEnd);
            sip.Finish(call);
            Advance(row.gap - kEnterBeforeTheEnd);
            Type("2468#");
        }
        Advance(1s);
        EXPECT_EQ(!RelayTimeline(1).empty(), row.opens)
            << (row.secondInTheCall ? "in" : "after") << " the call, " << row.gap.count() << " us after the first";
        Advance(10s);
    }
}

/// So does one that a reader sends as a card.
TEST_F(CardsAndCalls, AFirstPartReadAsACardInACallLapsesFromWhenItWasShown) {
    Set(item::kSecondFactorTimeout, 2);
    AddUser({.id = "P2", .pin = "00000101+2468"});
    for (const auto& [gap, opens] : {std::pair{3500ms, true}, {5000ms, false}}) {
        RestartTimeline();
        const int call = sip.CallFrom("101");
        Advance(1s);
        Swipe('A', "000101");
        Advance(3s);
        sip.Finish(call);
        Advance(gap - 3s);
        Type("2468#");
        Advance(1s);
        EXPECT_EQ(!RelayTimeline(1).empty(), opens) << gap.count() << " ms after the first";
        Advance(10s);
    }
}

TEST_F(Cards, EveryCardRaisesTheActionUrlWithItsNumber) {
    const HttpServer server;
    item::kActionUrlEnable.Set(1);
    item::kCardActionUrl.Set(server.Url("/seen?card=$card_sn"));
    Announce(section::kFeatures);
    Swipe('A', "000001");
    Set(item::kCardSendsActionUrl, 1);
    Swipe('A', "ABCDEF");
    EXPECT_EQ(server.WaitForRequests(1).at(0).target, "/seen?card=00ABCDEF");
}

class AdminCards : public Cards {
protected:
    void SwipeAdminCard() {
        GetRFCardControl()->OnSwipeAdminCard();
        Settle();
    }

    static std::vector<std::string> StoredCards() {
        const DoorKeyList keys{cfg_get_ic_doorkey_list()};
        std::vector<std::string> codes;
        for (const DOOR_KEY_T& key : Linked(keys))
            codes.emplace_back(key.Code);
        return codes;
    }

    /// The names of the prompts, between blanks.
    std::string Prompts() const {
        std::string names;
        for (const std::string& call : AudioCalls())
            names.append(Split(call, "/.").rbegin()[1]).append(" ");
        return names;
    }
};

TEST_F(AdminCards, AddAndDeleteCardsAndOpenNothingMeanwhile) {
    CRFCardControl& cards = *GetRFCardControl();
    SwipeAdminCard();
    cards.OnAddICKeyByAdminCard();
    for (const char* card : {"123456", "AAAAAA", "AAAAAA", "BBBBBB"}) {
        Swipe('A', card);
        Advance(9s);
    }
    // Ann holds 00123456, for whom it goes on opening; a second holder's would never open.
    EXPECT_THAT(StoredCards(), ElementsAre("00AAAAAA", "00BBBBBB"));
    EXPECT_TRUE(Logged("AddICKeyByAdminCard::Failed to add key, key data already existed"));

    cards.OnDelICKeyByAdminCard();
    Swipe('A', "AAAAAA");
    Swipe('A', "CCCCCC");
    EXPECT_THAT(StoredCards(), ElementsAre("00BBBBBB"));

    cards.OnDelAllICKeyByAdminCard();
    EXPECT_EQ(cards.DelAllICKeyByAdminCard(), 0);
    EXPECT_THAT(StoredCards(), IsEmpty());
    EXPECT_EQ(MovedRelays(), "");
    EXPECT_EQ(Prompts(),
              "choosecardmode addmode openlockfailure cardadded openlockfailure cardadded delcardmode carddeleted "
              "openlockfailure confirmdelallcard allcarddeleted ");
}

TEST_F(AdminCards, TheModeOfTheLastRunEndsBeforeAnyReaderReads) {
    SwipeAdminCard();
    GetRFCardControl()->OnAddICKeyByAdminCard();
    Set(item::kAdminCardMode, 1);
    // Shown as the device starts, the card waits for the reader's first read.
    Restart([] { ASSERT_TRUE(board::SendCardFrame(0, std::array<uint8_t, 3>{0x12, 0x34, 0x56}, 26)); });
    Settle();
    EXPECT_THAT(Events("Card Attempt"), ElementsAre(HasSubstr("info=00123456")))
        << "Ann's card was taken for one to enrol";
    EXPECT_THAT(Sent(peer::kDoorMonitor, MSG_P2MONITOR_ADMIN_CARD), IsEmpty());
    EXPECT_EQ(item::kAdminCardMode.Get(), 0);
}

/// The mode that the admin card switches on is saved at once, so that another process that saves it off and announces
/// that later ends it, and cards open again.
TEST_F(AdminCards, SwitchedOffByAnotherProcessTheModeEndsAndCardsOpen) {
    SwipeAdminCard();
    StoreWriter other(DevicePath(kConfigDatabasePath));
    EXPECT_EQ(other.Stored(item::kAdminCardMode.section, item::kAdminCardMode.key), "1");
    other.Save(item::kAdminCardMode.section, item::kAdminCardMode.key, "0");
    Announce();
    EXPECT_EQ(item::kAdminCardMode.Get(), 0);
    Swipe('A', "123456");
    EXPECT_TRUE(Opened());
}

TEST_F(AdminCards, TheModeEndsAfterTenIdleSeconds) {
    SwipeAdminCard();
    Advance(9s);
    EXPECT_EQ(GetRFCardControl()->GetAdminCardTypeMode(), AdminCardMode::Choose);
    Advance(30s);
    EXPECT_EQ(Prompts(), "choosecardmode admincardmodefinished ");
    EXPECT_THAT(Sent(peer::kWebServer, MSG_P2W_ADMIN_CARD_MODE),
                ElementsAre(testing::Field(&SentMessage::wParam, 1), testing::Field(&SentMessage::wParam, 0)));

    GetRFCardControl()->OnAddICKeyByAdminCard();
    EXPECT_EQ(GetRFCardControl()->AddICKeyByAdminCard("00AAAAAA"), -1);
    Swipe('A', "123456");
    EXPECT_TRUE(Opened());
    EXPECT_THAT(StoredCards(), IsEmpty());
}

TEST_F(AdminCards, SwitchedOnInTheSettingsItReportsCredentialsUntilSwitchedOff) {
    Set(item::kAdminCardMode, 1);
    Advance(20s);
    Swipe('A', "123456");
    const auto reports = Sent(peer::kDoorMonitor, MSG_P2MONITOR_ADMIN_CARD);
    ASSERT_THAT(reports, SizeIs(1));
    EXPECT_THAT(reports[0].data, SizeIs(256));
    EXPECT_EQ(reports[0].TextAt(0), "00123456");
    EXPECT_FALSE(Opened());

    GetRFCardControl()->ProcessSoundWavKey("0123456789ABCDEFGH");
    void* segment = kt_shm_get(0xA141, 19, false);
    ASSERT_TRUE(segment);
    EXPECT_EQ(std::string(static_cast<char*>(segment), 19), std::string("\1\0\0\0000123456789ABCD\0", 19));
    kt_shm_delete(segment);

    Set(item::kAdminCardMode, 0);
    Swipe('A', "123456");
    EXPECT_TRUE(Opened());
}

class KeepActive : public Cards {
protected:
    void BeforeBoot() override {
        item::kCardKeepActive[0].Set(1);
        item::WiegandRelayEnable(0, 2).Set(1);
    }

    void RestOnReader(std::string_view card, int seconds) {
        for (int second = 0; second < seconds; ++second) {
            Swipe('A', card);
            Advance(1s);
        }
    }

    /// One record with a 26-bit card on each of the readers given.
    void ShowTogether(std::initializer_list<std::pair<char, std::string_view>> cards) {
        rfid_data_t record{.kind = RFID_TYPE_LOCAL};
        for (const auto& [reader, hex] : cards) {
            const int input = reader - 'A';
            record.count[input] = 26;
            for (size_t byte = 0; byte < hex.size() / 2; ++byte)
                record.data[input][byte] =
                    static_cast<uint8_t>(std::stoi(std::string(hex.substr(2 * byte, 2)), nullptr, 16));
        }
        board::SendCardRecord(record);
        Settle();
    }

    static std::vector<std::string> History() {
        GetDoorHistoryControl()->Flush();
        std::vector<std::string> rows;
        for (const DoorHistoryRow& row : cfg_get_ic_history()) {
            rows.push_back(Format("%d %s %s %s relays=%s reader=%d %ds", row.type, row.name.c_str(), row.perId.c_str(),
                                  row.code.c_str(), row.relays.c_str(), row.reader, row.duration));
        }
        return rows;
    }
};

TEST_F(KeepActive, ACardHoldsItsRelayUntilItIsTakenAway) {
    RestOnReader("123456", 20);
    EXPECT_THAT(RelayTimeline(1), SizeIs(1));
    Advance(2s);
    ASSERT_THAT(RelayTimeline(1), SizeIs(2));
    EXPECT_NEAR(std::chrono::duration<double>(RelayTimeline(1)[1].at).count(), 20.6, 0.25);
    EXPECT_THAT(History(), ElementsAre(testing::StartsWith("16 Ann"),
                                       testing::MatchesRegex("17 Ann P1 00123456 relays=1 reader=1 2[01]s")));
}

TEST_F(KeepActive, ClosingTheDoorLeavesItUnlockedWhileTheCardRests) {
    item::kRelayDoorSensor[0].Set(1);
    item::kInputOpenMode[0].Set(1);
    item::kInputLocalEmergency[0].Set(0);
    Set(item::kRelockWhenDoorClosed[0], 1);
    RestOnReader("123456", 2);
    SetInput(1, 0);
    RestOnReader("123456", 2);
    SetInput(1, 1);
    RestOnReader("123456", 2);
    EXPECT_THAT(RelayTimeline(1), SizeIs(1)) << "the door shut, and the card still holds it open";
    Advance(2s);
    EXPECT_THAT(RelayTimeline(1), SizeIs(2));
}

TEST_F(KeepActive, AnotherAcceptedCardTakesOverAndAnUnknownOneDoesNot) {
    AddUser({.id = "P2", .name = "Bob", .card = "00BBBBBB", .relays = "3"});
    RestOnReader("123456", 2);
    Swipe('A', "CCCCCC");
    RestOnReader("123456", 2);
    EXPECT_THAT(board::Snapshot().relays, ElementsAre(1, 0, 0, 0, 0, 0, 0, 0));
    RestOnReader("BBBBBB", 1);
    EXPECT_THAT(board::Snapshot().relays, ElementsAre(0, 0, 1, 0, 0, 0, 0, 0));
    Advance(2s);
    EXPECT_THAT(board::Snapshot().relays, testing::Each(0));
    EXPECT_THAT(History(), Contains(testing::StartsWith("17 ")).Times(2));
}

TEST_F(KeepActive, AHeldCardLeavesTheOtherCardsOfItsRecordToBeDecided) {
    AddUser({.id = "P2", .name = "Bob", .card = "00654321", .relays = "2"});
    Set(item::WiegandRelayEnable(1, 1), 1);
    Swipe('A', "123456");
    ShowTogether({{'A', "123456"}, {'B', "654321"}});
    ShowTogether({{'A', "123456"}, {'B', "777777"}});
    Advance(1s);
    EXPECT_THAT(RelayTimeline(2), SizeIs(1));
    EXPECT_THAT(Command("history"), Contains(testing::HasSubstr("00777777")));
}

// Each report of a resting card is held to the credential rule again: a door whose card may no longer open it shuts
// while the card still rests.
TEST_F(KeepActive, ARestingCardThatMayNoLongerPassLetsItsDoorShut) {
    struct Change {
        std::string name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const std::vector<Change> changes = {
        {"holder deleted", [&] { Command("user delete P1"); },
         [&] { AddUser({.id = "P1", .name = "Ann", .card = "00123456"}); }},
        {"door locked down", [&] { Set(item::kRelayLockDown[0], 1); }, [&] { Set(item::kRelayLockDown[0], 0); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        RestOnReader("123456", 3);
        ASSERT_EQ(board::Snapshot().relays[0], 1);
        change.apply();
        RestOnReader("123456", 2);
        EXPECT_EQ(board::Snapshot().relays[0], 0) << "the card still holds the door";
        RestOnReader("123456", 2);
        EXPECT_EQ(board::Snapshot().relays[0], 0) << "a refused card took the door again";
        change.undo();
        Advance(10s);
    }
}

class KeepActiveOnTwoReaders : public KeepActive {
protected:
    void BeforeBoot() override {
        for (const int reader : {0, 1}) {
            item::kCardKeepActive[reader].Set(1);
            item::WiegandRelayEnable(reader, 0).Set(1);
        }
    }

    /// The relay 1 timeline of cards that rest on the readers for `seconds`, reported once a second in one record.
    std::vector<LevelChange> Rest(std::initializer_list<std::pair<char, std::string_view>> cards, int seconds) {
        for (int second = 0; second < seconds; ++second) {
            ShowTogether(cards);
            Advance(1s);
        }
        return RelayTimeline(1);
    }
};

TEST_F(KeepActiveOnTwoReaders, TheDoorShutsWhenTheLastHeldCardIsTakenAway) {
    AddUser({.id = "P2", .name = "Bob", .card = "00654321"});
    Rest({{'A', "123456"}, {'B', "654321"}}, 3);
    EXPECT_THAT(Rest({{'B', "654321"}}, 5), ElementsAre(OpensAt(0ms)));
    Advance(2s);
    ASSERT_THAT(RelayTimeline(1), SizeIs(2));
    EXPECT_NEAR(std::chrono::duration<double>(RelayTimeline(1)[1].at).count(), 8.6, 0.25);
}

TEST_F(KeepActiveOnTwoReaders, OneCardOnBothReadersHoldsTheDoorOnBoth) {
    EXPECT_THAT(Rest({{'A', "123456"}, {'B', "123456"}}, 5), ElementsAre(OpensAt(0ms)));
    Advance(2s);
    EXPECT_THAT(History(), Contains(testing::StartsWith("17 ")).Times(2));
}

}  // namespace
