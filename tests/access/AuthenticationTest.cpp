/*
 * Drives the door station's access decisions end to end. A test stores users, schedules and
 * settings, presents a card, PIN or plate on a simulated clock, and compares the relays that moved
 * with the door history, the log and the reports to the platform. RelaysAfter starts a fresh
 * timeline, so relays and reports cover only the latest action, while the history grows through
 * the whole test. Where settings change together on a running station, the fixture's Set or an
 * Announce comes last; BeforeBoot and Restart put them in place before the station starts.
 * Credentials that must skip the simulated readers go straight to AuthenticationControl.
 */
#include <atomic>
#include <barrier>
#include <future>
#include <thread>

#include "AccessFixture.h"
#include "access/AuthenticationControl.h"
#include "access/ICKeyControl.h"
#include "common/ActionUrlEvents.h"
#include "common/items/ActionUrls.h"
#include "common/items/Alarms.h"
#include "common/items/Lifts.h"
#include "common/items/WebRelays.h"
#include "core/Control.h"
#include "doors/AlarmControl.h"
#include "platform/config/Config.h"
#include "platform/config/DoorSchedules.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "support/HttpServer.h"
#include "support/StoreWriter.h"

namespace {

// Begin and end are the same date, so the holiday covers the one day on which the tests' clock
// stands. Naming a company limits it to that company's users. A failed ASSERT returns from this
// helper only, and the calling test runs on.
void AddHolidayToday(const char* company = "") {
    HOLIDAY_DATA_T holiday{.Begin = "2024-01-15", .End = "2024-01-15", .SourceType = source::kLocal};
    CopyText(holiday.CompanyUUID, company);
    ASSERT_EQ(cfg_add_holiday(&holiday), 0);
}

// The same user opens by either credential, and each pass leaves its own trace in the timeline,
// the log, the history and the reports. The ten seconds after each entry let the relay close
// before the next one.
TEST_F(Access, CardAndPinEachOpenTheDoorForItsHoldTime) {
    AddUser({.id = "P1", .name = "Ann", .card = "00123456", .pin = "1234", .relays = "1"});
    Swipe('A', "123456");
    Advance(10s);
    EXPECT_EQ(LastEntry(), "Ann 00123456 1 opened 1");
    EnterPin('A', "1234");
    Advance(10s);
    EXPECT_EQ(LastEntry(), "Ann **** 2 opened 1");

    // An entry takes effect after 100 ms and the relay holds for 5 s. The PIN comes after ten
    // seconds of Advance, so the same pattern repeats at 10100 ms and 15100 ms.
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms), ClosesAt(5100ms), OpensAt(10100ms), ClosesAt(15100ms)));
    EXPECT_THAT(LogLines("OPENDOOR_LOG"), ElementsAre("OPENDOOR_LOG:Type:RF KeyCode:00123456 Relay:1 Status:Successful",
                                                      "OPENDOOR_LOG:Type:PIN KeyCode:**** Relay:1 Status:Successful"));
    // The two records number the kinds differently: a card is 3 here and 1 in the history, while a
    // PIN is 2 in both. The platform receives the PIN's digits, where the log and the history show
    // asterisks.
    EXPECT_THAT(Activities(), ElementsAre("3 0 00123456 1 0", "2 0 1234 1 0"));
}

// What opens is the overlap of the user's relays and the reader's doors. The user holds 1 and 3.
// Reader A has door 1, so 1 opens; B is given indices 2 and 3, which are relays 3 and 4, so 3
// opens; C has no doors, so nothing does.
TEST_F(Access, OnlyTheUsersRelaysThatAreDoorsOfTheReaderOpen) {
    AddUser({.id = "P1", .card = "00123456", .relays = "13"});
    item::WiegandRelayEnable(1, 2).Set(1);
    Set(item::WiegandRelayEnable(1, 3), 1);
    EXPECT_EQ(RelaysOfCard("123456", 'A'), "1");
    EXPECT_EQ(RelaysOfCard("123456", 'B'), "3");
    EXPECT_EQ(RelaysOfCard("123456", 'C'), "");

    // In this mode the reader's doors replace the user's: B now opens 3 and 4, although the user
    // does not hold 4.
    Set(item::kReaderDoorMode, 1);
    EXPECT_EQ(RelaysOfCard("123456", 'B'), "34");
    EXPECT_EQ(RelaysOfCard("123456", 'C'), "13") << "a reader without doors keeps the user's relays";
}

// Reader door mode takes the choice of relays away from the user, but not the question of when.
// Schedule 1002 does not cover the present moment, so the entry ends with failure 3, as it does
// without the mode.
TEST_F(Access, ReaderDoorModeStillObeysTheUsersTimes) {
    StoreUser("Ann", "123456", "1234", [](USER_DATA_T& user) { CopyText(user.ScheduleRelay, "1002-1;"); });
    Set(item::kReaderDoorMode, 1);
    EXPECT_EQ(RelaysOfCard("123456"), "");
    EXPECT_EQ(LastEntry(), "Ann 00123456 1 refused 3");
}

/// A platform may name a schedule before it delivers it: the user is kept, opens nothing by it meanwhile, and the log
/// says why.
TEST_F(Access, AScheduleThatIsNotThereOpensNothingAndIsLogged) {
    // Relay 1 hangs on schedule 77, which is not stored, and relay 2 on schedule 1001, which is.
    // Reader A has only door 1, so the valid second pair cannot help and nothing opens.
    StoreUser("Ann", "123456", "1234", [](USER_DATA_T& user) { CopyText(user.ScheduleRelay, "77-1;1001-2;"); });
    EXPECT_EQ(RelaysOfCard("123456"), "");
    EXPECT_THAT(LogLines("no schedule"), ElementsAre(HasSubstr("no schedule 77 of the user's source is stored")));
    // The ID and the source must both match what the user refers to. Once the schedule is stored,
    // the next swipe opens relay 1 without the user being stored again.
    const NEW_DOOR_SCHEDULE_T always{.ID = 77, .SourceType = source::kLocal, .Type = AccessScheduleType::Daily};
    ASSERT_EQ(cfg_add_schedules(&always), 0);
    EXPECT_EQ(RelaysOfCard("123456"), "1");
}

// One reason for refusal. `changeUser` alters the user before it is stored, and `arrange` changes
// the station afterwards; either may be null. `name` becomes part of the test's name, so it must
// be made of letters, digits or underscores. `entry` is the expected history line, and its last
// word must be the failure number, because the test reads it from there.
struct Refusal {
    const char* name;
    std::function<void(USER_DATA_T&)> changeUser;
    std::function<void()> arrange;
    const char* entry;
};

class RefusedCard : public Access, public testing::WithParamInterface<Refusal> {};

// The user is stored first, then the station is arranged, and only then are the settings
// announced, so the swipe meets both changes. The same card is used for each reason, which leaves
// the row's change as the only cause of the refusal.
TEST_P(RefusedCard, MovesNoRelayAndTheHistoryNamesTheReason) {
    StoreUser("Ann", "123456", "1234", GetParam().changeUser);
    if (GetParam().arrange)
        GetParam().arrange();
    Announce();
    EXPECT_EQ(RelaysOfCard("123456"), "");
    EXPECT_EQ(LastEntry(), GetParam().entry);
    const std::string_view entry = GetParam().entry;
    // The number after the last space of the history line must also be the detail code of the
    // report. "Ann 00123456 1 refused 22" gives "22" and so "3 1 00123456 1 22". The report still
    // names relay 1, even for an unknown card.
    EXPECT_THAT(Activities(), ElementsAre("3 1 00123456 1 " + std::string(entry.substr(entry.rfind(' ') + 1))));
}

// In the first row the stored card is changed, so the swiped one belongs to nobody and the history
// says "Visitor". A schedule counts only within the user's own source, so a cloud user who names
// the local 1001 is refused like one outside the hours, with 3. "AlreadyInside" needs both the
// area on the user and the entry mode on reader A.
INSTANTIATE_TEST_SUITE_P(
    Access, RefusedCard,
    testing::Values(Refusal{"Unknown", [](USER_DATA_T& user) { CopyText(user.pICKey->Code, "00654321"); }, nullptr,
                            "Visitor 00123456 1 refused 1"},
                    Refusal{"Holiday", nullptr, [] { AddHolidayToday(); }, "Ann 00123456 1 refused 2"},
                    Refusal{"NotInSchedule", [](USER_DATA_T& user) { CopyText(user.ScheduleRelay, "1002-1;"); },
                            nullptr, "Ann 00123456 1 refused 3"},
                    Refusal{"AnotherSourcesSchedule", [](USER_DATA_T& user) { user.SourceType = source::kCloud; },
                            nullptr, "Ann 00123456 1 refused 3"},
                    Refusal{"Expired",
                            [](USER_DATA_T& user) {
                                // The window closes a second before noon on the day of the test,
                                // so the card is refused for its age although the date is still
                                // the right one.
                                CopyText(user.ValidTimeStart, "2024-01-01 00:00:00");
                                CopyText(user.ValidTimeEnd, "2024-01-15 11:59:59");
                            },
                            nullptr, "Ann 00123456 1 refused 22"},
                    Refusal{"PinOnlyDoor", nullptr, [] { item::kRelayUnlockTypes[0].Set(1); },
                            "Ann 00123456 1 refused 4"},
                    Refusal{"AlreadyInside", [](USER_DATA_T& user) { user.Area = 1; },
                            [] { item::kWiegandAntiPassbackMode[0].Set(1); }, "Ann 00123456 1 refused 5"},
                    Refusal{"LockDown", nullptr, [] { item::kRelayLockDown[0].Set(1); }, "Ann 00123456 1 refused 6"}),
    [](const auto& info) { return info.param.name; });

// Berlin: 20 s after 01:59:50 the clock reads 03:00:10, five seconds beyond the end, so the card
// is refused. New York: 1 h 20 s after 00:59:50 it reads 01:00:10 for the second time. That looks
// earlier than the end at 01:00:30, but the end is taken as the first of its two moments, so the
// card is refused there too. The history must show the local time of the swipe.
TEST_F(Access, AValidityWindowAndTheHistoryKeepTheLocalTimeAcrossAChangeOfSummerTime) {
    const struct {
        ZoneChange change;
        const char* start;
        Duration wait;  // Until ten seconds past the change.
        const char* validUntil;
        const char* relays;
        const char* dated;
    } changes[] = {
        {zone::kBerlinForward, "2026-03-29 01:59:50", 20s, "2026-03-29 03:00:05", "", "2026-03-29 03:00:10"},
        // The end names two moments, and the second pass of the hour comes after the first of them.
        {zone::kNewYorkBack, "2026-11-01 00:59:50", 1h + 20s, "2026-11-01 01:00:30", "", "2026-11-01 01:00:10"},
    };
    // Counting up gives each zone a card of its own, so the user stored for the zone before cannot
    // answer the swipe.
    int card = 0x100000;
    for (const auto& [change, start, wait, validUntil, relays, dated] : changes) {
        SetZone(change);
        SetClock(start);
        const std::string hex = Format("%06x", ++card);
        StoreUser(change.place, hex, "", [&](USER_DATA_T& user) {
            CopyText(user.ValidTimeStart, "2026-01-01 00:00:00");
            CopyText(user.ValidTimeEnd, validUntil);
        });
        Skip(wait - 1s);
        Advance(1s);
        EXPECT_EQ(RelaysOfCard(hex), relays) << change.place;
        const DoorHistoryRow entry = History().back();
        EXPECT_EQ(entry.name + ' ' + entry.date + ' ' + entry.time, std::string(change.place) + ' ' + dated);
    }
}

// The plate opens alone although card and PIN are both demanded. Its window belongs to the plate
// and not to the user, and it gives a failure of its own, 7. An unstored plate is recorded under
// "Unknown", where a card would be under "Visitor".
TEST_F(Access, PlatesObeyTheirOwnWindowAndNeedNoSecondFactor) {
    StoreUser("Ann", "123456", "1234", [](USER_DATA_T& user) {
        NEW_DOOR_KEY_T& plate = AddCode(user.pLicensePlate, "AB123");
        // The helper adds codes that are valid without end, so this must be cleared before the end
        // time counts. The end is the present second and is itself still valid: the first showing
        // opens, and the second, seven seconds later, is refused.
        plate.AlwaysValid = 0;
        plate.EndTime = Clock::WallSeconds();
    });
    item::kTwoFactorMode.Set(kCardAndPin);
    Set(item::kRelayUnlockTypes[0], kEveryUnlockType);

    EXPECT_EQ(RelaysAfter([&] { ShowPlate("AB123"); }), "1");
    EXPECT_EQ(LastEntry(), "Ann AB123 13 opened 1");
    EXPECT_EQ(RelaysAfter([&] { ShowPlate("AB123"); }), "");
    EXPECT_EQ(LastEntry(), "Ann AB123 13 refused 7");
    EXPECT_EQ(RelaysAfter([&] { ShowPlate("ZZ999"); }), "");
    EXPECT_EQ(LastEntry(), "Unknown ZZ999 13 refused 1");
}

// A code from a card reader is also looked up among plates, wallet passes and PINs. The reader's
// "00" is part of the code, so 111111 finds the plate "00111111". The history then shows the kind
// that matched (13, 18 or 2) and not the kind of reader.
TEST_F(Access, ACardReadersCodeMayBeAPlateAWalletPassOrAPin) {
    StoreUser("Ann", "123456", "00333333", [](USER_DATA_T& user) {
        AddCode(user.pLicensePlate, "00111111");
        AddCode(user.pWalletKey, "00222222");
    });
    Set(item::kRelayUnlockTypes[0], kEveryUnlockType);
    for (const auto& [hex, entry] : {std::pair{"111111", "Ann 00111111 13 opened 1"},
                                     {"222222", "Ann 00222222 18 opened 1"},
                                     {"333333", "Ann ******** 2 opened 1"}}) {
        EXPECT_EQ(RelaysOfCard(hex), "1");
        EXPECT_EQ(LastEntry(), entry);
    }
    // The third code arrived as a card but matched a PIN, so it must be masked as a PIN in the log
    // and in the events too.
    EXPECT_THAT(LogLines("333333"), IsEmpty());
    EXPECT_THAT(Command("events"), Not(testing::Contains(HasSubstr("333333"))));
}

// The holiday belongs to "acme". The Clerk is of that company and is refused, and the Neighbour of
// another company passes. The Guard is of "acme" as well, but opens by schedule 7, which is exempt
// from holidays.
TEST_F(Access, HolidaySparesExemptSchedulesAndOtherCompanies) {
    const NEW_DOOR_SCHEDULE_T exempt{
        .ID = 7, .SourceType = source::kLocal, .Type = AccessScheduleType::Daily, .HolidayExemption = 1};
    ASSERT_EQ(cfg_add_schedules(&exempt), 0);
    AddHolidayToday("acme");
    StoreUser("Clerk", "000001", "1", [](USER_DATA_T& user) { CopyText(user.CompanyUUID, "acme"); });
    StoreUser("Neighbour", "000002", "2", [](USER_DATA_T& user) { CopyText(user.CompanyUUID, "other"); });
    StoreUser("Guard", "000003", "3", [](USER_DATA_T& user) {
        CopyText(user.CompanyUUID, "acme");
        CopyText(user.ScheduleRelay, "7-1;");
    });
    EXPECT_EQ(RelaysOfCard("000001"), "");
    EXPECT_EQ(RelaysOfCard("000002"), "1");
    EXPECT_EQ(RelaysOfCard("000003"), "1");
}

// User and reader both have relays 1 and 2, so the holiday alone decides. Door 2 has a one-time
// run from 08:00 to 18:00 on that date and opens; door 1 has none and stays shut.
TEST_F(Access, OnAHolidayOnlyTheDoorsInAOneTimeRunOpen) {
    AddUser({.id = "P1", .card = "00123456", .relays = "12"});
    Set(item::WiegandRelayEnable(0, 1), 1);
    AddHolidayToday();
    ONE_TIME_RUNS_DATE_T today{.BeginDate = "2024-01-15", .EndDate = "2024-01-15"};
    ONE_TIME_RUNS_TIME_T hours{.Mode = DoorMode::Normal, .BeginTime = "08:00", .EndTime = "18:00"};
    const ONE_TIME_RUNS_DOOR_SCHEDULE_T openDay{.DoorID = 2,
                                                .EveryDay = 1,
                                                .SourceType = source::kLocal,
                                                .Kind = ScheduleKind::OneTimeRuns,
                                                .pDates = &today,
                                                .pTimes = &hours};
    // The schedule points to `today` and `hours`, so both must still exist when this call reads
    // them.
    ASSERT_EQ(cfg_add_one_time_runs_schedule_list(&openDay), 0);
    // The stored schedule is taken up by this message, and the two seconds give the station time
    // for it before the swipe.
    Receive(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
    Advance(2s);
    EXPECT_EQ(RelaysOfCard("123456"), "2");
}

// Lock-down is judged relay by relay: with relay 2 locked, the same swipe still opens relay 1. The
// Guard's bypass lifts the lock for that user only.
TEST_F(Access, PartialLockDownOpensTheRestAndSomeUsersPassIt) {
    AddUser({.id = "P1", .card = "00123456", .relays = "12"});
    StoreUser("Guard", "000003", "3", [](USER_DATA_T& user) {
        user.LockDownByPass = 1;
        CopyText(user.ScheduleRelay, "1001-12;");
    });
    item::WiegandRelayEnable(0, 1).Set(1);
    Set(item::kRelayLockDown[1], 1);

    EXPECT_EQ(RelaysOfCard("123456"), "1");
    // One swipe gives two reports, the refusal first: relay 2 with result 2 and failure 6, then
    // relay 1 as a pass.
    EXPECT_THAT(Activities(), ElementsAre("3 2 00123456 2 6", "3 0 00123456 1 0"));
    EXPECT_EQ(RelaysOfCard("000003"), "12");

    Set(item::kCardKeepActive[0], 1);
    EXPECT_EQ(RelaysOfCard("123456"), "1") << "a card kept at the reader";
    EXPECT_EQ(RelaysOfCard("000003"), "12");
}

// Reader A is set as the entry and B as the exit, and both serve relay 1, so only the side Ann is
// on can refuse her. She starts outside: leaving by B fails, A lets her in, A again fails, B lets
// her out, and A lets her in once more. A refused attempt does not change her side.
TEST_F(Access, LocalAntiPassbackAlternatesEntryAndExit) {
    StoreUser("Ann", "123456", "1234");
    item::WiegandRelayEnable(1, 0).Set(1);
    item::kWiegandAntiPassbackMode[0].Set(1);
    Set(item::kWiegandAntiPassbackMode[1], 2);
    std::vector<std::string> moved;
    for (const char reader : {'B', 'A', 'A', 'B', 'A'})
        moved.push_back(RelaysOfCard("123456", reader));
    EXPECT_THAT(moved, ElementsAre("", "1", "", "1", "1"));
}

/// The area that a pass flips is written behind the loop's back: the loop moves the next card's relay while the disk
/// is busy, the next entry is still refused, and a restart finds the area where the pass left it.
TEST_F(Access, TheAreaOfAPassStandsBeforeItIsOnTheDisk) {
    // The ID is read now because the user is looked up by it after the store has been closed and
    // opened again.
    StoreUser("Ann", "123456", "1234");
    const int ann = UserList(cfg_get_user_by_perid("Ann", source::kLocal))->ID;
    item::WiegandRelayEnable(1, 0).Set(1);
    item::kWiegandAntiPassbackMode[0].Set(1);
    Set(item::kWiegandAntiPassbackMode[1], 2);
    std::promise<void> holding;
    std::promise<void> done;
    std::atomic<bool> heldToTheEnd = false;
    // The callback keeps the store's write open until the test says so, for at most ten seconds of
    // real time. If a pass waited for the disk, the signal could not come in time and
    // `heldToTheEnd` would stay false.
    std::thread busyDisk([&] {
        ConfigStore().Write([&](Database&) {
            holding.set_value();
            heldToTheEnd = done.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        });
    });
    // The swipes may start only once the write is really under way; otherwise they could finish
    // before the store is busy.
    holding.get_future().wait();
    std::vector<std::string> moved;
    for (const char reader : {'A', 'A', 'B'})
        moved.push_back(RelaysOfCard("123456", reader));
    // The signal must come before the join, or the join would sit out the ten seconds and the flag
    // would be false.
    done.set_value();
    busyDisk.join();
    EXPECT_TRUE(heldToTheEnd) << "the passes waited for the disk";
    EXPECT_THAT(moved, ElementsAre("1", "", "1"));

    // After A, A, B Ann is outside, so this pass puts her inside. Closing the store must bring
    // that change to the disk, since the area is read back from the reopened store and the next
    // entry has to be refused by it.
    RelaysOfCard("123456", 'A');
    cfg_close();
    ASSERT_EQ(cfg_open(), "");
    EXPECT_EQ(UserList(cfg_get_user_by_id(ann))->Area, 1) << "inside, as the last pass left Ann";
    EXPECT_EQ(RelaysOfCard("123456", 'A'), "");
}

// Both readers are entries here, so two passes at the same moment compete for one change of area.
// Each round must yield one opening and one anti-passback refusal: 40 rounds give 80 history rows,
// 40 of each.
TEST_F(Access, TwoEntryReadersAtOnceLetACardInOnce) {
    constexpr int kRounds = 40;
    StoreUser("Ann", "123456", "1234");
    const int ann = UserList(cfg_get_user_by_perid("Ann", source::kLocal))->ID;
    item::WiegandRelayEnable(1, 0).Set(1);
    item::kWiegandAntiPassbackMode[0].Set(1);
    Set(item::kWiegandAntiPassbackMode[1], 1);
    for (int round = 0; round < kRounds; ++round) {
        // Ann is put outside again at the start of a round; without it both readers would refuse
        // her from the second round on.
        ASSERT_EQ(cfg_set_area_by_id(ann, 0), 0);
        // The barrier releases both threads together, the second being the test's own, so that the
        // two checks overlap as closely as possible.
        std::barrier start(2);
        const auto reader = [&](int wiegand) {
            start.arrive_and_wait();
            GetAuthenticationControl()->OnMessage(kAuthenticateCard, wiegand, kNoChannel, "00123456");
        };
        std::thread first(reader, 0);
        reader(1);
        first.join();
        // The loop opens the doors of both passes, and refuses the one that finds Ann on the other side.
        Settle();
    }
    const std::vector<DoorHistoryRow> rows = History();
    ASSERT_THAT(rows, SizeIs(2 * kRounds));
    EXPECT_EQ(std::ranges::count(rows, 1, &DoorHistoryRow::result), kRounds) << "each round, one of them lets Ann in";
    EXPECT_EQ(std::ranges::count(rows, static_cast<int>(AccessFailure::AntiPassback), &DoorHistoryRow::failure),
              kRounds);
}

// Disarming needs three things: the user's disarm flag, the two-factor exemption that marks an
// administrator here, and the station's setting. Ann has only the flag. The alarm is raised once,
// so the attempt that succeeds has to come last.
TEST_F(Access, OnlyAnAdministratorsCardDisarmsAndOnlyWhereThatIsOn) {
    StoreUser("Ann", "123456", "1234", [](USER_DATA_T& user) { user.AlarmDisarm = 1; });
    StoreUser("Guard", "000003", "3", [](USER_DATA_T& user) { user.TwoFactorByPass = user.AlarmDisarm = 1; });
    Set(item::kTamperAlarm, 1);
    GetAlarmControl()->OnAlarmEvent(0, 1);
    // Presents the card twice, a second apart, and tells whether no alarm is left.
    const auto disarms = [&](const char* card) {
        Swipe('A', card);
        Advance(1s);
        Swipe('A', card);
        return GetAlarmControl()->CheckAlarmEventMapIsEmpty();
    };
    EXPECT_FALSE(disarms("000003"));
    Set(item::kAdminDisarm, 1);
    EXPECT_FALSE(disarms("123456"));
    EXPECT_TRUE(disarms("000003"));
}

// The URL list starts at the "make call" event, so an event's place is its number less that one. A
// valid card fills `$card_sn` with the full code, including the leading "00", and an unknown PIN
// fills `$code`.
TEST_F(Access, ActionUrlsCarryTheCredential) {
    HttpServer server;
    StoreUser("Ann", "123456", "1234");
    item::kActionUrlEnable.Set(1);
    item::kDoorActionUrls[ACTION_URL_VALIDCARDENTERED - ACTION_URL_MAKECALL].Set(server.Url("/card?n=$card_sn"));
    item::kDoorActionUrls[ACTION_URL_INVALIDCODEENTERED - ACTION_URL_MAKECALL].Set(server.Url("/bad?c=$code"));
    Announce(section::kFeatures);

    Swipe('A', "123456");
    EnterPin('A', "777");
    const std::vector<HttpRequest> requests = server.WaitForRequests(2);
    ASSERT_THAT(requests, SizeIs(2));
    EXPECT_EQ(requests[0].target, "/card?n=00123456");
    EXPECT_EQ(requests[1].target, "/bad?c=777");
}

/// Where only web relays open doors, a user opens by the web relay that the user names, and a number that names none
/// (one without an address, or outside 1 to 50) opens nothing: it is not told as a pass.
TEST_F(Access, WhereOnlyWebRelaysOpenAUsersWebRelayThatNamesNoneOpensNothing) {
    // Users count web relays from 1 and the settings from 0, so web relay 2 is the address at
    // index 1, the only one set. Number 3 is in range but has no address; 0, -1 and 99 are outside
    // the range.
    HttpServer webRelay;
    Restart([&] {
        item::kWebRelayType.Set(kWebRelaysOnly);
        item::kWebRelayUrl[1].Set(webRelay.Url("/garage"));
    });
    const struct {
        int webRelay;
        bool opens;
    } cases[] = {{2, true}, {0, false}, {3, false}, {-1, false}, {99, false}};
    for (const auto& c : cases) {
        // Adding 100 keeps IDs and cards distinct and free of a minus sign: web relay -1 becomes
        // user "W99" with card 000099.
        const std::string id = Format("W%d", c.webRelay + 100);
        StoreUser(id, Format("%06d", c.webRelay + 100), "", [&](USER_DATA_T& user) { user.WebRelay = c.webRelay; });
        Swipe('A', Format("%06d", c.webRelay + 100));
        Advance(7s);
        EXPECT_EQ(LastEntry().find(" opened ") != std::string::npos, c.opens)
            << "web relay " << c.webRelay << ": " << LastEntry();
    }
    // Of the five swipes, only the one for web relay 2 may have reached the server.
    EXPECT_THAT(webRelay.WaitForRequests(1), SizeIs(1));
}

TEST_F(Access, APassReleasesTheUsersFloorAndFiresItsWebRelay) {
    HttpServer lift;
    HttpServer webRelay;
    // The user below comes from another source than the fixture's default, and schedules are
    // looked up by source, so 1001 must be stored for that source too.
    const NEW_DOOR_SCHEDULE_T always{.ID = 1001, .SourceType = source::kFerd, .Type = AccessScheduleType::Daily};
    ASSERT_EQ(cfg_add_schedules(&always), 0);
    StoreUser("Ann", "123456", "1234", [](USER_DATA_T& user) {
        user.SourceType = source::kFerd;
        user.WebRelay = 2;
        // The floor is taken from the apartment: "7-1203" is apartment 1203 on floor 12, which
        // goes to the controller as 11.
        CopyText(user.UnitApt, "7-1203");
    });
    Restart([&] {
        item::kLiftType.Set(kLiftTypeLX70);
        item::kFirstLiftAddresses.Set("127.0.0.1");
        item::kFirstLiftPort.Set(lift.Port());
        item::kLiftActionUrls[0].Set("/$floor");
        item::kActionUrlEnable.Set(1);
        item::kWebRelayType.Set(kWebRelaysOnly);
        item::kWebRelayUrl[0].Set(webRelay.Url("/front"));
        // Both addresses are set, so a request for "/garage" shows that the user's web relay 2 was
        // chosen and not simply the first one.
        item::kWebRelayUrl[1].Set(webRelay.Url("/garage"));
    });

    Swipe('A', "123456");
    EXPECT_EQ(lift.WaitForRequests(1).at(0).target, "/11") << "floor 12; the controller counts from 0";
    EXPECT_EQ(webRelay.WaitForRequests(1).at(0).target, "/garage");
}

/// A platform's user may hold more floors than a request to the lift carries: the floors left out are whole ones,
/// and none that the user does not hold is released in their place.
TEST_F(Access, AListOfFloorsTooLongForTheLiftLosesWholeFloorsOnly) {
    // The list "5;101;...;116" is 65 characters long. Were it cut in the middle of a number, the
    // rest of "116" would release floor 1, seen as "/0". The check runs once by card and once by
    // PIN.
    HttpServer lift;
    const NEW_DOOR_SCHEDULE_T always{.ID = 1001, .SourceType = source::kFerd, .Type = AccessScheduleType::Daily};
    ASSERT_EQ(cfg_add_schedules(&always), 0);
    // 5, then 101 to 116: the cut falls within "116", whose first digit is floor 1.
    std::string floors = "5";
    for (int floor = 101; floor <= 116; ++floor)
        floors += Format(";%d", floor);
    StoreUser("Ann", "123456", "1234", [&](USER_DATA_T& user) {
        user.SourceType = source::kFerd;
        CopyText(user.LiftFloorNum, floors);
    });
    Restart([&] {
        item::kLiftType.Set(kLiftTypeLX70);
        item::kFirstLiftAddresses.Set("127.0.0.1");
        item::kFirstLiftPort.Set(lift.Port());
        item::kLiftActionUrls[0].Set("/$floor");
        item::kActionUrlEnable.Set(1);
    });
    size_t seen = 0;
    for (const auto& show :
         std::initializer_list<std::function<void()>>{[&] { Swipe('A', "123456"); }, [&] { EnterPin('A', "1234"); }}) {
        show();
        // A request of floor 50 after it shows where the user's floors end.
        FLOOR_CTRL_DATA_T marker{.Floors = "50"};
        // The marker passes through the same loop after the entry, so once "/49" has arrived, the
        // user's own floors have all been sent.
        PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, marker);
        std::vector<std::string> released;
        // Floor 5, floors 101 to 115 and the marker make 17 requests a round. The server keeps the
        // earlier ones, so the second round waits for 34 in all and drops the first 17 before it
        // compares.
        for (const HttpRequest& request : lift.WaitForRequests(seen + 17))
            released.push_back(request.target);
        released.erase(released.begin(), released.begin() + static_cast<std::ptrdiff_t>(seen));
        seen += 17;
        EXPECT_EQ(released.front(), "/4");
        EXPECT_EQ(released.back(), "/49") << "floors 101 to 115 and nothing else";
        EXPECT_THAT(released, testing::Not(testing::Contains("/0")));
    }
}

class TwoFactors : public Access {
protected:
    // Mode and users are in place before the station starts, so no announcement is needed.
    void BeforeBoot() override {
        item::kTwoFactorMode.Set(kCardAndPin);
        StoreUser("Ann", "123456", "1234");
        StoreUser("Bob", "654321", "4321");
    }

    /// Words of six characters are cards, the others PINs.
    std::string RelaysOfEntry(std::string_view words) {
        // The words are entered one after another without a pause, and the seven seconds that
        // follow let an unanswered first factor run out within the same call.
        return RelaysAfter([&] {
            for (const std::string_view word : Split(words, " "))
                word.size() == 6 ? Swipe('A', word) : EnterPin('A', word);
        });
    }
};

// The factor that comes last sets the kind: a PIN after a card is 14 in the history and 19 in the
// report, a card after a PIN 15 and 20. A second PIN replaces the first, so "1234 4321 654321"
// opens for Bob. The same PIN twice is no second factor and ends in the time-out, failure 19. That
// report has no code, hence the two spaces in "20 1  1 19".
TEST_F(TwoFactors, BothFactorsOfOneUserOpenInEitherOrder) {
    const struct {
        const char* words;
        const char* relays;
        const char* entry;
        const char* activity;
    } cases[] = {
        {"123456 1234", "1", "Ann **** 14 opened 1", "19 0 1234 1 0"},
        {"1234 123456", "1", "Ann 00123456 15 opened 1", "20 0 00123456 1 0"},
        {"1234 654321", "", "Ann 00654321 15 refused 1", "20 1 00654321 1 1"},
        {"123456 9999", "", "Ann **** 14 refused 1", "19 1 9999 1 1"},
        {"1234 4321 654321", "1", "Bob 00654321 15 opened 1", "20 0 00654321 1 0"},
        {"1234 1234", "", "Ann -- 15 refused 19", "20 1  1 19"},
        {"123456", "", "Ann -- 14 refused 19", "19 1  1 19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(RelaysOfEntry(c.words), c.relays);
        EXPECT_EQ(LastEntry(), c.entry);
        EXPECT_THAT(Activities(), ElementsAre(c.activity));
    }
}

// With the setting at 1, a PIN 9.6 s after the card still counts and one after 10.4 s does not.
// Reader B also serves relay 1, so the last case fails for the change of reader and not for want
// of a door.
TEST_F(TwoFactors, SecondFactorMustComeInTimeAndOnTheSameChannel) {
    item::WiegandRelayEnable(1, 0).Set(1);
    Set(item::kSecondFactorTimeout, 1);
    const auto cardThenPin = [&](Duration pause, char pinReader) {
        const std::string relays = RelaysAfter([&] {
            Swipe('A', "123456");
            Advance(pause);
            EnterPin(pinReader, "1234");
        });
        // Together with the seven seconds of RelaysAfter this makes twelve, longer than the wait,
        // so that no first factor is left over for the next case.
        Advance(5s);
        return relays;
    };
    EXPECT_EQ(cardThenPin(9600ms, 'A'), "1");
    EXPECT_EQ(cardThenPin(10400ms, 'A'), "");
    EXPECT_EQ(cardThenPin(1s, 'B'), "");
}

TEST_F(TwoFactors, SecondFactorCountsOnlyAtTheReaderOfTheFirstThoughAnotherKindOfReaderHasItsNumber) {
    // OSDP channel 1 and Wiegand interface B have the same number, and both serve relay 1.
    item::kOsdpAddress[1].Set(6);
    // The mask counts relays from its highest bit: 0x80 is relay 1.
    item::kOsdpDoorMask[1].Set(0x80);
    item::WiegandRelayEnable(1, 0).Set(1);
    Set(item::kSecondFactorTimeout, 2);
    const auto atOsdp = [](uint32_t msg, std::string_view code) {
        GetAuthenticationControl()->OnMessage(msg, kNoChannel, 1, code);
    };
    // Ann's PIN at B does not complete her card at the OSDP reader, and it starts a wait of its
    // own at B. Bob's PIN then replaces it there, while the card at the OSDP reader goes on
    // waiting through both steps.
    EXPECT_EQ(RelaysAfter([&] {
                  atOsdp(kAuthenticateCard, "00123456");
                  EnterPin('B', "1234");
              }),
              "");
    EXPECT_EQ(RelaysAfter([&] {
                  EnterPin('B', "4321");
                  Swipe('B', "654321");
              }),
              "1")
        << "Bob at B, while Ann's card waits at the OSDP reader";
    EXPECT_EQ(RelaysAfter([&] { atOsdp(kAuthenticatePin, "1234"); }), "1") << "Ann's card still waits there";

    Advance(20s);
    // Sixteen seconds after Ann's card its wait has run out, while Bob's PIN at B is only six
    // seconds old. His card must still complete it.
    EXPECT_EQ(RelaysAfter([&] {
                  atOsdp(kAuthenticateCard, "00123456");
                  Advance(10s);
                  EnterPin('B', "4321");
                  Advance(6s);
                  Swipe('B', "654321");
              }),
              "1")
        << "the time-out at the OSDP reader ends no wait at B";
}

// An exempt user's card is recorded as a plain card, 1 in the history and 3 in the report, and not
// as the 14 or 15 of a pair.
TEST_F(TwoFactors, ExemptUserNeedsOneAndAnUnknownModeOpensNothing) {
    StoreUser("Guard", "000003", "3", [](USER_DATA_T& user) { user.TwoFactorByPass = 1; });
    EXPECT_EQ(RelaysOfCard("000003"), "1");
    EXPECT_EQ(LastEntry(), "Guard 00000003 1 opened 1");
    EXPECT_THAT(Activities(), ElementsAre("3 0 00000003 1 0")) << "a card, not the end of a two-factor entry";

    // Under a mode the station does not know, nothing opens and nothing is recorded: the one
    // history row is still the Guard's.
    Set(item::kTwoFactorMode, 2);
    EXPECT_EQ(RelaysOfEntry("123456 1234"), "");
    EXPECT_THAT(History(), SizeIs(1));
}

TEST_F(TwoFactors, ACardStoppedByTheInterlockIsNotReportedUnderThePin) {
    item::kRelayInterlock[0].Set(1);
    Set(item::kRelayInterlock[1], 1);
    // Relays are counted from 0 in this message, so 1 opens relay 2. The interlock then keeps
    // relay 1 shut while relay 2 is open.
    PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOOR, 1);
    Advance(1s);

    // Relay 2 is in motion from the message before and may appear in the result, so only relay 1
    // is ruled out.
    EXPECT_THAT(RelaysOfEntry("1234 123456"), Not(HasSubstr("1")));
    EXPECT_TRUE(Logged("OPENDOOR_LOG:Type:RF KeyCode:00123456 Relay:1 Status:Invalid Relay Number!"));
    EXPECT_EQ(LastEntry(), "Ann 00123456 15 refused 21");
    // The history keeps the kind of the pair, 15, but the report is that of a plain card, 3, with
    // the card's own code and not the PIN entered first.
    EXPECT_THAT(Activities(), ElementsAre("3 1 00123456 1 21"));
}

/// Reader A gives a first part half a minute; reader B, which may open relay 1 too, keeps the default time-out.
class ApartmentPin : public Access {
protected:
    static constexpr Duration kTimeOutOfA = 30s;

    void BeforeBoot() override {
        // Only A's time-out is changed. B gets relay 1 as a door, so a refusal there comes from
        // the time-out or the change of reader.
        item::kWiegandPinTimeout[0].Set(30);
        item::WiegandRelayEnable(1, 0).Set(1);
    }

    /// The relays that the second part opens, once the first part has had `pause` on its reader.
    std::string RelaysOfTwoParts(char firstReader, Duration pause, char secondReader) {
        // Enters both parts as separate PINs. A user's code "101+2468" is typed as 101 and then
        // 2468; the plus exists only in the stored code.
        return RelaysAfter([&] {
            EnterPin(firstReader, "101");
            Advance(pause);
            EnterPin(secondReader, "2468");
        });
    }
};

// Each reader applies its own time-out: on A 29 s pass and 31 s do not, on B 3 s pass and 4 s do
// not. A part entered on one reader is never completed on the other, even at once.
TEST_F(ApartmentPin, BothPartsMustComeOnOneReaderWithinItsTimeOut) {
    StoreUser("Ann", "123456", "101+2468");
    const struct {
        char firstReader;
        Duration pause;
        char secondReader;
        std::string relays;
    } cases[] = {
        {'A', 0s, 'A', "1"}, {'A', 29s, 'A', "1"}, {'A', 31s, 'A', ""}, {'A', 0s, 'B', ""},
        {'B', 3s, 'B', "1"}, {'B', 4s, 'B', ""},   {'B', 0s, 'A', ""},
    };
    for (const auto& c : cases) {
        Advance(kTimeOutOfA);  // whatever the case before left behind has lapsed
        EXPECT_EQ(RelaysOfTwoParts(c.firstReader, c.pause, c.secondReader), c.relays)
            << c.firstReader << " " << std::chrono::duration_cast<std::chrono::seconds>(c.pause).count() << " s "
            << c.secondReader;
    }
}

// Each key starts the time-out afresh. The first row takes 15 s for its second part but never
// pauses for more than 3 s, so it opens. The other rows hold one pause of 4 s: before the first
// digit, between two digits, or before the closing Enter.
TEST_F(ApartmentPin, TheSecondPartMayTakeAsLongAsItsKeysFollowEachOtherWithinTheTimeOut) {
    StoreUser("Ann", "123456", "101+2468");
    // Keys on reader B, whose time-out is 4 s: B is Enter, a comma three seconds and a full stop four.
    const std::pair<std::string_view, bool> rows[] = {
        {"101B,2,4,6,8,B", true},
        {"101B.2468B", false},
        {"101B,24.68B", false},
        {"101B,24,68.B", false},
    };
    for (const auto& [keys, opens] : rows) {
        Advance(kTimeOutOfA);
        const std::string relays = RelaysAfter([&] {
            for (const char key : keys) {
                if (key == ',' || key == '.')
                    Advance(key == ',' ? 3s : 4s);
                else
                    Swipe('B', std::string{key, '0'}, 4);
            }
        });
        EXPECT_EQ(relays, opens ? "1" : "") << keys;
    }
}

// Bob's 1234 must be looked up as it was typed and not as "101+1234": on B because the waiting
// part belongs to A, and on A because thirty seconds have gone by.
TEST_F(ApartmentPin, AnAbandonedFirstPartLeavesTheNextPinWhole) {
    StoreUser("Ann", "123456", "101+2468");
    StoreUser("Bob", "654321", "1234");
    EnterPin('A', "101");
    EXPECT_EQ(RelaysOfPin("1234", 'B'), "1") << "a first part on A is nothing to B";
    EXPECT_EQ(LastEntry(), "Bob **** 2 opened 1");

    EnterPin('A', "101");
    Advance(kTimeOutOfA);
    EXPECT_EQ(RelaysOfPin("1234"), "1");
    EXPECT_EQ(LastEntry(), "Bob **** 2 opened 1");
}

// The wait is measured in elapsed time and not by the wall clock. After 20 s a jump to 2030 does
// not end it. In the second half the clock is set back, and the part still lapses after 20 + 11 =
// 31 s.
TEST_F(ApartmentPin, AClockStepNeitherEndsNorProlongsAFirstPart) {
    StoreUser("Ann", "123456", "101+2468");
    EnterPin('A', "101");
    Advance(20s);
    SetClock("2030-01-01 12:00:00");
    EXPECT_EQ(RelaysOfPin("2468"), "1");

    EnterPin('A', "101");
    Advance(20s);
    SetClock("2024-01-15 12:00:00");
    Advance(11s);
    EXPECT_EQ(RelaysOfPin("2468"), "");
}

// A first part alone opens nothing and leaves no entry. Bob's valid PIN after it is used up as a
// second part and ends the wait, so 2468 by itself then finds nobody and 4321 is Bob's PIN again.
// The calls are seven seconds apart, within A's thirty, so no time-out is involved.
TEST_F(ApartmentPin, ApartmentPinTakesTwoStepsAndAWrongSecondPartEndsIt) {
    StoreUser("Ann", "123456", "101+2468");
    StoreUser("Bob", "654321", "4321");
    EXPECT_EQ(RelaysOfPin("101"), "");
    EXPECT_EQ(LastEntry(), "none");
    EXPECT_EQ(RelaysOfPin("2468"), "1");

    EnterPin('A', "101");
    EXPECT_EQ(RelaysOfPin("4321"), "") << "taken as the second part";
    EXPECT_EQ(RelaysOfPin("2468"), "");
    EXPECT_EQ(RelaysOfPin("4321"), "1");
}

TEST_F(ApartmentPin, ApartmentPinOpensOnlyWithItsWholeSecondPart) {
    StoreUser("Ann", "123456", "202+2468");
    StoreUser("Bob", "654321", "303+13579");
    // No keypad gives a code of three parts, and none is stored any more; a store from before may hold one.
    ASSERT_EQ(ConfigStore().Write([](Database& db) {
        db.Run("UPDATE credentials SET code = '202+2468+9753' WHERE code = '202+2468'");
    }),
              0);
    // "202+2468" finds Ann's longer code; "303+135" must find nothing, as a look-up by prefix would find Bob's.
    for (const auto& [first, second] : {std::pair{"202", "2468"}, {"303", "135"}}) {
        EnterPin('A', first);
        EXPECT_EQ(RelaysOfPin(second), "") << first << " " << second;
    }
    // Bob's full second part still opens, which shows that 135 failed for being incomplete.
    EnterPin('A', "303");
    EXPECT_EQ(RelaysOfPin("13579"), "1");
}

class PublicPin : public Access {
protected:
    void BeforeBoot() override {
        item::kPublicPinEnabled.Set(1);
        item::kPublicPin.Set("2580");
    }
};

// The public PIN belongs to no user, so neither the holiday nor the two-factor mode holds it back.
// The limits of the door remain: reader B has no doors and gives failure 3, and a locked-down
// relay stays shut with failure 6.
TEST_F(PublicPin, OpensTheReadersDoorsWithoutScheduleOrSecondFactor) {
    AddHolidayToday();
    Set(item::kTwoFactorMode, kCardAndPin);
    EXPECT_EQ(RelaysOfPin("2580"), "1");
    EXPECT_EQ(LastEntry(), "Public PIN **** 3 opened 1");

    EXPECT_EQ(RelaysOfPin("2580", 'B'), "");
    EXPECT_EQ(LastEntry(), "Public PIN **** 3 refused 3");

    Set(item::kRelayLockDown[0], 1);
    EXPECT_EQ(RelaysOfPin("2580"), "");
    EXPECT_THAT(Activities(), ElementsAre("2 2 2580 1 6"));
}

TEST_F(PublicPin, IsNoCodeWhileItIsOffOrEmpty) {
    Set(item::kPublicPinEnabled, 0);
    EXPECT_EQ(RelaysOfPin("2580"), "");
    item::kPublicPinEnabled.Set(1);
    Set(item::kPublicPin, "");
    // An empty code is handed over directly; it must not count as equal to the empty setting.
    EXPECT_EQ(RelaysAfter([] { GetAuthenticationControl()->OnMessage(kAuthenticatePin, 0, kNoChannel, ""); }), "");
}

// Reader B serves only indices 4 and 5, relays 5 and 6, and none of the main doors. Relay 5 moves
// alone, and that must be enough for the history to say "opened" and not "refused".
TEST_F(PublicPin, OnAnAuxiliaryDoorAloneIsRecordedAsAPass) {
    item::WiegandRelayEnable(1, 4).Set(1);
    item::WiegandRelayEnable(1, 5).Set(1);
    Set(item::kOutputUsage[0], 2);
    EXPECT_EQ(RelaysOfPin("2580", 'B'), "5");
    EXPECT_EQ(LastEntry(), "Public PIN **** 3 opened 5");
}

// The list holds a plain PIN, both parts of an apartment PIN, the public PIN and two that nobody
// has. Each is followed by a card in both modes, so that passes, refusals, pairs and time-outs all
// get the chance to write a PIN down.
TEST_F(PublicPin, NoPinOfAnyKindReachesALogOrTheHistory) {
    StoreUser("Ann", "ABCDEF", "7395184", [](USER_DATA_T& user) { AddCode(user.pPrivateKey, "6048271+5937162"); });
    item::kPublicPin.Set("8406295");
    item::kConnectMode.Set(kConnectCloud);
    Set(item::kServerAntiPassback[0], 1);
    const std::vector<std::string> pins = {"7395184", "6048271", "5937162", "8406295", "3816049", "97531864"};
    for (const int mode : {kSingleFactor, kCardAndPin}) {
        Set(item::kTwoFactorMode, mode);
        for (const std::string& pin : pins) {
            EnterPin('A', pin);
            Swipe('A', "ABCDEF");
            Advance(6s);
        }
    }

    std::string everything = testing::PrintToString(Command("history")) + testing::PrintToString(Command("events"));
    for (const std::string& line : LogLines())
        everything += line + '\n';
    // Masked PINs must be present in the collected text; without this, the checks below would also
    // pass on text that holds no PIN entry at all.
    ASSERT_THAT(everything, HasSubstr("*******"));
    for (const std::string& pin : pins)
        EXPECT_FALSE(Contains(everything, pin)) << pin;
}

// The doors' lists replace the older per-reader settings. Wiegand A is in neither list and loses
// relay 1; C gains relay 2 from the second door's exit list. The OSDP readers fill the slots in
// the order of the doors: address 6 with 0x80 for relay 1, then address 5 with 0x40 for relay 2.
TEST_F(Access, ReaderListsOutrankAndRewriteTheOlderSettings) {
    AddUser({.id = "P1", .card = "00123456", .relays = "12"});
    item::kDoorEntryReaders[0].Set("RS485_A_6");
    Set(item::kDoorExitReaders[1], "Wiegand_C;RS485_A_5");

    EXPECT_EQ(item::kDoorReaderListsInForce.Get(), 1);
    EXPECT_EQ(item::WiegandRelayEnable(0, 0).Get(), 0);
    EXPECT_EQ(item::WiegandRelayEnable(2, 1).Get(), 1);
    EXPECT_THAT((std::array{item::kOsdpAddress[0].Get(), item::kOsdpAddress[1].Get()}), ElementsAre(6, 5));
    EXPECT_THAT((std::array{item::kOsdpDoorMask[0].Get(), item::kOsdpDoorMask[1].Get()}), ElementsAre(0x80, 0x40));
    EXPECT_THAT((std::array{item::kReaderPortMode[0].Get(), item::kReaderPortMode[2].Get()}), ElementsAre(1, 0));
    EXPECT_EQ(RelaysOfCard("123456", 'C'), "2");
    EXPECT_EQ(RelaysAfter([] { GetAuthenticationControl()->OnMessage(kAuthenticateCard, kNoChannel, 0, "00123456"); }),
              "1");
}

/// The loop that moves the relays leaves the store's forced write of the rewritten settings to a thread of its own.
TEST_F(Access, TheOlderSettingsRewrittenFromTheListsAreStoredOffTheLoop) {
    // The callback counts the commits made on the loop's thread. It refers to this local variable,
    // so it is taken out again before the test ends.
    std::atomic<int> onTheLoop = 0;
    ConfigStore().committed.Set([&onTheLoop] { onTheLoop += CControl::IsLoopThread(); });
    Set(item::kDoorExitReaders[1], "Wiegand_C;RS485_A_5");
    ConfigStore().committed.Set({});

    EXPECT_EQ(onTheLoop, 0);
    // A second connection reads what is really stored and not what the station holds in memory.
    // With only one OSDP reader listed, address 5 takes the first slot, and 64 is 0x40, relay 2.
    StoreWriter other(DevicePath(kConfigDatabasePath));
    EXPECT_EQ(other.Stored(section::kDoor, item::WiegandRelayEnable(2, 1).key), "1");
    EXPECT_EQ(other.Stored(section::kDoor, item::kOsdpAddress[0].key), "5");
    EXPECT_EQ(other.Stored(section::kDoor, item::kOsdpDoorMask[0].key), "64");
}

/// What the store refused waits for no later save, so that the older settings that another process saves later are
/// not overwritten by it.
TEST_F(Access, OlderSettingsThatTheStoreRefusesAreUndone) {
    const IntItem relayEnable = item::WiegandRelayEnable(2, 1);
    StoreWriter other(DevicePath(kConfigDatabasePath));
    // Refusing this one key is enough to make the rewrite fail. The setting must then go back to 0
    // in memory as well; otherwise the save of the section further down would write the 1 after
    // all.
    other.RefuseWrites(relayEnable.section, relayEnable.key);
    Set(item::kDoorExitReaders[1], "Wiegand_C");
    other.AcceptWrites();

    EXPECT_EQ(relayEnable.Get(), 0);
    EXPECT_THAT(LogLines(), Contains(HasSubstr("rewritten from the doors' lists cannot be saved")));
    ASSERT_EQ(SaveSection(section::kDoor), 0);
    EXPECT_NE(other.Stored(section::kDoor, relayEnable.key), "1");
}

// The mask 0x41 has the bits 0x40 and 0x01, which from the highest bit down are relays 2 and 8.
// The reader is found by its address 7, and the lists stay out of force because none was set.
TEST_F(Access, OlderSettingsMapAnOsdpReaderByItsMask) {
    item::kOsdpAddress[5].Set(7);
    Set(item::kOsdpDoorMask[5], 0x41);
    std::string doors;
    GetAuthenticationControl()->CheckVirtualDoorOpen(doors, OsdpReader(1, 7), false, true);
    EXPECT_EQ(doors, "28");
    EXPECT_EQ(item::kDoorReaderListsInForce.Get(), 0);
}

// The map is rebuilt 300 times on one thread while this one keeps asking for reader A's door. An
// answer from the old or the new map is fine; a single refusal means that a half-built map was
// visible.
TEST_F(Access, ACardDuringAReloadNeverMeetsAnEmptyMap) {
    std::atomic<bool> done = false;
    std::thread reloads([&] {
        for (int i = 0; i < 300; ++i)
            ICKeyControl::ReloadVirtualDoorCfg();
        done = true;
    });
    int refusals = 0;
    while (!done) {
        // The call may change the string it is given, so each round starts with the relay afresh.
        std::string relays = "1";
        refusals += !GetAuthenticationControl()->CheckVirtualDoorOpen(relays, WiegandReader(0), false, false);
    }
    reloads.join();
    EXPECT_EQ(refusals, 0);
}

// With this setting the callback gets the relays and the station moves none itself. The history
// still counts the pass, as kind 16 with the relays the callback says it opened, and nothing is
// reported to the platform.
TEST_F(Access, KeepActiveCardIsHandedToTheReaderAndNotReported) {
    StoreUser("Ann", "123456", "1234");
    Set(item::kCardKeepActive[0], 1);
    std::string held;
    GetAuthenticationControl()->SetCardKeepActiveCallback(
        [&](int, std::string_view, int, std::string_view relays, bool) {
            held = relays;
            return DoorsTried{.opened = held};
        });

    EXPECT_EQ(RelaysAfter([] { GetAuthenticationControl()->OnMessage(kAuthenticateCard, 0, kNoChannel, "00123456"); }),
              "");
    EXPECT_EQ(held, "1");
    EXPECT_EQ(LastEntry(), "Ann 00123456 16 opened 1");
    EXPECT_THAT(Activities(), IsEmpty());
}

// The door was locked down after the card was let through, and before the reader could hold it.
TEST_F(Access, KeepActiveCardWhoseDoorTheReaderCannotHoldIsRecordedAsRefused) {
    StoreUser("Ann", "123456", "1234");
    Set(item::kCardKeepActive[0], 1);
    // The callback's answer decides the entry: the card was accepted, but the history takes over
    // the refusal and its reason.
    GetAuthenticationControl()->SetCardKeepActiveCallback([](int, std::string_view, int, std::string_view, bool) {
        return DoorsTried{.refused = "1", .reason = AccessFailure::LockDown};
    });

    GetAuthenticationControl()->OnMessage(kAuthenticateCard, 0, kNoChannel, "00123456");
    EXPECT_EQ(LastEntry(), Format("Ann 00123456 16 refused %d", static_cast<int>(AccessFailure::LockDown)));
    EXPECT_THAT(Activities(), IsEmpty());
}

// The pairs are no channel at all, 32 as too high a number on either side, and -2 beside a valid
// OSDP channel. Each is turned away with -1 before the PIN is looked at, so not even a refusal is
// recorded.
TEST_F(Access, CodesOnNoChannelAreTurnedAway) {
    StoreUser("Ann", "123456", "1234");
    for (const auto& [wiegand, osdp] : {std::pair{-1, -1}, {-1, 32}, {32, -1}, {-2, 0}})
        EXPECT_EQ(GetAuthenticationControl()->OnMessage(kAuthenticatePin, wiegand, osdp, "1234"), -1);
    EXPECT_EQ(LastEntry(), "none");
}

}  // namespace
