/*
 * Exercises the stores of door schedules, holidays, emergency rules, the device list and the lifts
 * through the cfg_ functions, in places with a PowerCycle to show what was really saved. Schedules
 * and holidays belong to a source, such as local or cloud, and replacing one source leaves the
 * others untouched. Queries return chains of C structs; the helpers wrap them in owning lists and
 * reduce them to ids or names that can be compared. Emergency rules or a device file that cannot
 * be taken as a whole are refused and leave the earlier content in place.
 */
#include "platform/config/DeviceList.h"
#include "platform/config/DoorSchedules.h"
#include "platform/config/EmergencyRules.h"
#include "platform/config/Lifts.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "support/Platform.h"

namespace {

using ScheduleStore = Platform;
using DeviceListStore = Platform;

int AddSchedule(int id, int sourceType) {
    const NEW_DOOR_SCHEDULE_T schedule{.ID = id, .SourceType = sourceType};
    return cfg_add_schedules(&schedule);
}

// Takes over the chain that a query returned and frees it with the list, so the caller must not
// use `head` afterwards.
std::vector<int> Ids(NEW_DOOR_SCHEDULE_T* head) {
    const ScheduleList list(head);
    std::vector<int> ids;
    for (const NEW_DOOR_SCHEDULE_T& schedule : Linked(list))
        ids.push_back(schedule.ID);
    return ids;
}

std::string HolidayNames(int sourceType, const char* company) {
    const HolidayList list(cfg_get_holiday_by_source_type_and_company(sourceType, company));
    std::string names;
    for (const HOLIDAY_DATA_T& holiday : Linked(list))
        names += holiday.Name;
    return names;
}

/// One record of every kind, for door 1.
ScheduleSet OneOfEach(int sourceType) {
    ScheduleSet set;
    set.access.reset(new NEW_DOOR_SCHEDULE_T{.ID = 5, .SourceType = sourceType});
    set.holidays.reset(new HOLIDAY_DATA_T{.Name = "H", .SourceType = sourceType});
    set.normal.reset(new NORMAL_DOOR_SCHEDULE_T{.DoorID = 1, .SourceType = sourceType});
    set.oneTimeRuns.reset(
        new ONE_TIME_RUNS_DOOR_SCHEDULE_T{.DoorID = 1, .SourceType = sourceType, .Kind = ScheduleKind::Routine});
    // One date is written without dashes and one with them; both forms are accepted, and the test
    // that replaces a source reads the first back as 2024-01-01.
    ChainBuilder(set.oneTimeRuns->pDates).Add({.BeginDate = "20240101", .EndDate = "2024-06-30"});
    ChainBuilder(set.oneTimeRuns->pTimes).Add({.Mode = DoorMode::HoldOpen, .WeekDay = 3});
    return set;
}

TEST_F(ScheduleStore, AlwaysAndNeverCannotBeChangedOrRemoved) {
    ASSERT_EQ(AddSchedule(1, source::kLocal), 0);
    const ScheduleList always(cfg_get_schedule_list_by_id(std::array{kScheduleAlways}, source::kLocal));
    ASSERT_TRUE(always);
    EXPECT_EQ(cfg_update_schedules(always.get()), -1);
    // Clears schedule 1 but not the two fixed ones, and still reports success.
    EXPECT_EQ(cfg_clear_schedule(source::kLocal), 0);
    EXPECT_THAT(Ids(cfg_get_schedule_list_by_source(source::kLocal)), ElementsAre(kScheduleAlways, kScheduleNever));
    PowerCycle();
    EXPECT_THAT(Ids(cfg_get_schedule_list_by_source(source::kLocal)), ElementsAre(kScheduleAlways, kScheduleNever));
}

TEST_F(ScheduleStore, IdsBelongToTheirSourceAndKeepTheOrderOfAdding) {
    for (const int id : {7, 1, 3})
        ASSERT_EQ(AddSchedule(id, source::kLocal), 0);
    EXPECT_EQ(AddSchedule(3, source::kCloud), 0);
    EXPECT_EQ(AddSchedule(3, source::kLocal), kScheduleExists);

    // Asks for 3 twice and for 99, which does not exist: the answer holds each match once, in the
    // order of adding, so 7 comes before 3.
    const std::array wanted = {3, 7, 3, 99};
    EXPECT_THAT(Ids(cfg_get_schedule_list_by_id(wanted, source::kLocal)), ElementsAre(7, 3));
    EXPECT_THAT(Ids(cfg_get_schedule_list_by_id(wanted, source::kCloud)), ElementsAre(3));
    // Local ids 1, 3 and 7 are taken, which leaves 2 as the first free one.
    EXPECT_EQ(cfg_get_recommend_schedule_display_id(), 2);
}

TEST_F(ScheduleStore, AnUpdateCannotTakeAnotherSchedulesIdOrReachAnotherSource) {
    AddSchedule(1, source::kLocal);
    AddSchedule(2, source::kLocal);
    const ScheduleList schedule(cfg_get_schedule_list_by_id(std::array{2}, source::kLocal));
    schedule->ID = 1;
    EXPECT_EQ(cfg_update_schedules(schedule.get()), kScheduleExists);
    schedule->ID = 9;
    // The source is part of what finds the record: a local schedule passed as a cloud one is
    // refused, even with a free id. Back under its own source the same change succeeds and id 2
    // becomes 9.
    schedule->SourceType = source::kCloud;
    EXPECT_EQ(cfg_update_schedules(schedule.get()), -1);
    schedule->SourceType = source::kLocal;
    EXPECT_EQ(cfg_update_schedules(schedule.get()), 0);
    EXPECT_THAT(Ids(cfg_get_schedule_list_by_id(std::array{1, 2, 9}, source::kLocal)), ElementsAre(1, 9));
}

TEST_F(ScheduleStore, LocalSchedulesAreLimited) {
    // The head counts as the first, so the loop starts at 1 and the chain holds exactly
    // kMaxLocalSchedules. One more local schedule is then too many, while a cloud one is not
    // counted against the limit.
    const ScheduleList many(new NEW_DOOR_SCHEDULE_T{.ID = 2000, .SourceType = source::kLocal});
    ChainBuilder rest(many->next);
    for (int i = 1; i < kMaxLocalSchedules; ++i)
        rest.Add({.ID = 2000 + i, .SourceType = source::kLocal});
    ASSERT_EQ(cfg_add_schedules(many.get()), 0);
    EXPECT_EQ(AddSchedule(1, source::kLocal), kSchedulesFull);
    EXPECT_EQ(AddSchedule(1, source::kCloud), 0);
}

TEST_F(ScheduleStore, ACompanyHasItsOwnHolidaysAndEverybodys) {
    for (const HOLIDAY_DATA_T& holiday :
         {HOLIDAY_DATA_T{.Name = "A", .CompanyUUID = "acme"}, HOLIDAY_DATA_T{.Name = "B", .CompanyUUID = "bolt"},
          HOLIDAY_DATA_T{.Name = "E", .SourceType = source::kFerd}})
        ASSERT_EQ(cfg_add_holiday(&holiday), 0);
    // A null company asks for all holidays, a named one for its own and those without a company,
    // and an empty one just for the latter.
    EXPECT_EQ(HolidayNames(source::kAny, nullptr), "ABE");
    EXPECT_EQ(HolidayNames(source::kAny, "bolt"), "BE");
    EXPECT_EQ(HolidayNames(source::kAny, ""), "E");
    EXPECT_EQ(HolidayNames(source::kCloud, nullptr), "AB");
}

TEST_F(ScheduleStore, ReplacingASourceLeavesTheOthersAlone) {
    ASSERT_EQ(cfg_replace_schedules(source::kFerd, OneOfEach(source::kFerd)), 0);
    EXPECT_FALSE(cfg_is_exist_cloud_door_schedule());
    ASSERT_EQ(cfg_replace_schedules(source::kCloud, OneOfEach(source::kCloud)), 0);
    EXPECT_TRUE(cfg_is_exist_cloud_door_schedule());

    // An empty set is a valid replacement that clears the cloud's records; the checks after the
    // restart show that the other source's schedule, holiday and routine remain.
    ASSERT_EQ(cfg_replace_schedules(source::kCloud, {}), 0);
    PowerCycle();
    EXPECT_FALSE(cfg_is_exist_cloud_door_schedule());
    EXPECT_THAT(Ids(cfg_get_schedule_list_by_source(source::kCloud)), IsEmpty());
    EXPECT_THAT(Ids(cfg_get_schedule_list_by_source(source::kFerd)), ElementsAre(5));
    EXPECT_EQ(HolidayNames(source::kAny, nullptr), "H");
    const OneTimeRunsScheduleList routine(cfg_get_one_time_runs_schedule_by_door_id(1, ScheduleKind::Routine));
    ASSERT_TRUE(routine && !routine->next && routine->pDates && routine->pTimes);
    EXPECT_STREQ(routine->pDates->BeginDate, "2024-01-01");
    EXPECT_EQ(routine->pTimes->WeekDay, 3);
}

TEST_F(ScheduleStore, EmergencyRulesThatCannotAllBeStoredReplaceNothing) {
    ASSERT_EQ(cfg_replace_emrule_all({{.bindInputIndex = 1, .targets = {{.ip = "old"}}}}, {{.mac = "lift"}}), 0);
    // Two rules for input 2 clash. The rule and the lift from before must both survive, so nothing
    // may be deleted for good until the whole new set is stored.
    EXPECT_EQ(cfg_replace_emrule_all({{.bindInputIndex = 2}, {.bindInputIndex = 2}}, {}), -1);
    EXPECT_EQ(cfg_get_emrule_count(), 1);
    EXPECT_THAT(cfg_get_emrule_targets_by_input(1), ElementsAre(EMERGENCY_RULE_TARGET_INFO_T{.ip = "old"}));
    EXPECT_THAT(cfg_get_emrule_elevators(), SizeIs(1));
}

TEST_F(DeviceListStore, TheExampleKeepsItsFieldsAndItsOrder) {
    WriteFile(kZolpAddressFile, ReadProjectFile("examples/device-list.xml"));
    const DeviceGroupList flat(cfg_get_zolp_addr_list());
    ASSERT_TRUE(flat && flat->next && flat->devices && flat->devices->next);
    EXPECT_THAT((std::array{flat->name, flat->number, flat->displayName, flat->displayText, flat->next->name}),
                ElementsAre("Flat 1205", "7001205", "The Okafors", "1205", "Concierge"));
    EXPECT_EQ(flat->callType, GroupCallType::AllAtOnceWithMonitors);
    EXPECT_EQ(flat->namingFlag, 1);

    const DEVICE_NODE_T& d = *flat->devices;
    EXPECT_THAT(std::tuple(d.type, d.extension, d.ringExtraNumber, d.phoneIsFallback),
                testing::FieldsAre(2, 1, true, true));
    EXPECT_THAT((std::array{d.name, d.nodeAddress, d.roomNumber, d.ipAddress, d.userId, d.sequence, d.furtherSequence}),
                ElementsAre("Hall", "1.2.3.12.5", "1205", "192.0.2.51", "U1205", "1-1", "2-1"));
    EXPECT_THAT((std::array{d.sipNumber, d.secondNumber, d.extraNumber, d.phoneNumber}),
                ElementsAre("5101", "5102", "5103", "5550100"));
    // The empty places matter: each text keeps its key's position.
    EXPECT_THAT(d.next->keyTexts, ElementsAre("ada", "", "", "okafor"));
}

TEST_F(DeviceListStore, ADamagedFileLeavesTheDevicesAndLiftsInPlace) {
    WriteFile("/tmp/list", ReadProjectFile("examples/device-list.xml"));
    ASSERT_EQ(cfg_save_devinfo_file("/tmp/list"), 0);
    for (const char* damaged : {"", "<DeviceList><Group>", "<Other/>"}) {
        WriteFile("/tmp/list", damaged);
        EXPECT_EQ(cfg_save_devinfo_file("/tmp/list"), -1) << damaged;
    }
    EXPECT_EQ(cfg_save_devinfo_file("/tmp/none"), -1);
    EXPECT_TRUE(DeviceGroupList(cfg_get_devinfo_list()));

    // The lifts are derived from the device list, so finding two of them shows that the list kept
    // its content and not just its presence.
    cfg_rebuild_lift_data();
    ASSERT_EQ(cfg_get_elevator_count(), 2);
    EXPECT_THAT(*cfg_get_elevator_info(0),
                testing::FieldsAre("02AABB000001", "", 0xfff, 1, 8, LiftFloorMode::EveryFloor));
    EXPECT_EQ(ReadFile(kFloorNamesFile), R"([{"MAC":"02AABB000001","Floor":1,"Name":"Lobby"},)"
                                         R"({"MAC":"02AABB000001","Floor":65,"Name":"Roof garden"}])");
}

}  // namespace
