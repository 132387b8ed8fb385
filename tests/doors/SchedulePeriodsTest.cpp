// What a door's schedule gives (a first credential, a manual end, a holiday, a switched-off hold or lockdown, the
// lockdown itself) lasts for its own period, and is read only while the clock is inside it, however the clock got
// out: stepped a day on or back, run over midnight, over a holiday's first or last moment, or over summer time.

#include <algorithm>
#include <cctype>

#include "Doors.h"

namespace {

using enum DoorMode;

/// What is looked at once the clock has moved: whether the door is held, or what a card does at that moment.
enum class Seen { Held, Shut, CardOpens, CardRefused };

struct Move {
    const char* state;
    const char* how;
    DoorMode mode;
    const char* begin;
    const char* end;
    bool manualTermination;
    const char* holiday;  ///< A day, or null.
    const char* from;     ///< Where the state is made.
    void (*make)(Doors&);
    const char* to;  ///< Where the clock is stepped; null to let it run.
    Duration run;    ///< How long it then runs before the look.
    Seen seen;
    const ZoneChange* zone = nullptr;
};

/// Door A under one platform period on every day of the week.
class SchedulePeriods : public Doors, public testing::WithParamInterface<Move> {
protected:
    void SetUp() override {
        Doors::SetUp();
        AddUser({.id = "P1", .card = "00123456"});
    }

    static void Daily(const Move& move) {
        for (int day = 0; day < kDaysPerWeek; ++day) {
            NORMAL_DOOR_SCHEDULE_T period{.DoorID = 1,
                                          .Mode = move.mode,
                                          .SourceType = source::kCloud,
                                          .WeekDay = day,
                                          .ManualTermination = move.manualTermination};
            CopyText(period.BeginTime, move.begin);
            CopyText(period.EndTime, move.end);
            ASSERT_EQ(cfg_add_normal_schedule_list(&period), 0);
        }
        if (!move.holiday)
            return;
        HOLIDAY_DATA_T holiday{.CompanyUUID = "any company's"};
        CopyText(holiday.Begin, move.holiday);
        CopyText(holiday.End, move.holiday);
        ASSERT_EQ(cfg_add_holiday(&holiday), 0);
    }

    Seen Look(Seen wanted) {
        if (wanted == Seen::Held || wanted == Seen::Shut)
            return IsUnlocked(kA) ? Seen::Held : Seen::Shut;
        const size_t before = History().size();
        Swipe('A', "123456");
        const std::vector<std::string> history = History();
        return history.size() > before && history.back().ends_with("opened") ? Seen::CardOpens : Seen::CardRefused;
    }
};

void PermittedCard(Doors&) {
    GetRelayControl()->Trig(kA, OpenDoorMode::Inside, false, RelayType::Timed, "1", 7, false, "P7");
}
void EmergencyClose(Doors&) {
    GetRelayControl()->OnEmergencyOFF("1");
}
void LockdownOff(Doors&) {
    GetRelayControl()->OnLockDownOFF("1");
}
void Nothing(Doors&) {}

constexpr const char* kNoHoliday = nullptr;
constexpr const char* kAllDay = "23:59:59";

// Berlin skips 02:00 to 03:00 on Sunday 2026-03-29; Santiago repeats 23:00 to midnight on Saturday 2026-04-04.
const Move kMoves[] = {
    {"first credential", "on a day", FirstCredentialIn, "08:00", "17:00", false, kNoHoliday, "2030-01-01 10:00:00",
     PermittedCard, "2030-01-02 10:00:00", 600ms, Seen::Shut},
    {"first credential", "back a day", FirstCredentialIn, "08:00", "17:00", false, kNoHoliday, "2030-01-01 10:00:00",
     PermittedCard, "2029-12-31 10:00:00", 600ms, Seen::Shut},
    {"first credential", "over midnight", FirstCredentialIn, "00:00", kAllDay, false, kNoHoliday, "2030-01-01 23:59:50",
     PermittedCard, "2030-01-01 23:59:59", 1600ms, Seen::Shut},
    {"first credential", "within its period over summer time", FirstCredentialIn, "00:00", kAllDay, false, kNoHoliday,
     "2026-03-29 01:30:00", PermittedCard, nullptr, 1h, Seen::Held, &zone::kBerlinForward},
    {"manual end", "on a day", HoldOpen, "08:00", "17:00", true, kNoHoliday, "2030-01-01 10:00:00", PermittedCard,
     "2030-01-02 10:00:00", 600ms, Seen::Held},
    {"manual end", "back a day", HoldOpen, "08:00", "17:00", true, kNoHoliday, "2030-01-01 10:00:00", PermittedCard,
     "2029-12-31 10:00:00", 600ms, Seen::Held},
    {"manual end", "over midnight", HoldOpen, "00:00", kAllDay, true, kNoHoliday, "2030-01-01 23:59:50", PermittedCard,
     "2030-01-01 23:59:59", 1600ms, Seen::Held},
    {"manual end", "within its period over summer time", HoldOpen, "00:00", kAllDay, true, kNoHoliday,
     "2026-03-29 01:30:00", PermittedCard, nullptr, 1h, Seen::Shut, &zone::kBerlinForward},
    {"holiday lifting a lockdown", "over its end", Lockdown, "00:00", kAllDay, false, "2026-12-31",
     "2026-12-31 12:00:00", Nothing, "2026-12-31 23:59:59", 1500ms, Seen::CardRefused},
    {"holiday lifting a lockdown", "over its start", Lockdown, "00:00", kAllDay, false, "2026-12-31",
     "2026-12-30 12:00:00", Nothing, "2026-12-30 23:59:59", 1500ms, Seen::CardOpens},
    {"holiday lifting a lockdown", "on a day", Lockdown, "00:00", kAllDay, false, "2026-12-31", "2026-12-31 12:00:00",
     Nothing, "2027-01-01 12:00:00", 500ms, Seen::CardRefused},
    {"holiday lifting a lockdown", "back a day", Lockdown, "00:00", kAllDay, false, "2026-12-31", "2026-12-31 12:00:00",
     Nothing, "2026-12-30 12:00:00", 500ms, Seen::CardRefused},
    {"holiday lifting a lockdown", "into the hour that summer time repeats", Lockdown, "00:00", kAllDay, false,
     "2026-04-04", "2026-04-04 22:30:00", Nothing, nullptr, 2h, Seen::CardRefused, &zone::kSantiagoBack},
    {"holiday ending a hold", "over its start", HoldOpen, "00:00", kAllDay, false, "2027-01-01", "2026-12-31 12:00:00",
     Nothing, "2026-12-31 23:59:59", 1600ms, Seen::Shut},
    {"holiday ending a hold", "over its end", HoldOpen, "00:00", kAllDay, false, "2026-12-31", "2026-12-31 12:00:00",
     Nothing, "2026-12-31 23:59:59", 1600ms, Seen::Held},
    {"hold switched off", "on a day", HoldOpen, "08:00", "17:00", false, kNoHoliday, "2030-01-01 10:00:00",
     EmergencyClose, "2030-01-02 10:00:00", 600ms, Seen::Held},
    {"hold switched off", "back a day", HoldOpen, "08:00", "17:00", false, kNoHoliday, "2030-01-01 10:00:00",
     EmergencyClose, "2029-12-31 10:00:00", 600ms, Seen::Held},
    {"lockdown switched off", "on a day", Lockdown, "08:00", "17:00", false, kNoHoliday, "2030-01-01 10:00:00",
     LockdownOff, "2030-01-02 10:00:00", 100ms, Seen::CardRefused},
    {"lockdown switched off", "back a day", Lockdown, "08:00", "17:00", false, kNoHoliday, "2030-01-01 10:00:00",
     LockdownOff, "2029-12-31 10:00:00", 100ms, Seen::CardRefused},
    {"lockdown", "out of its period", Lockdown, "08:00", "17:00", false, kNoHoliday, "2030-01-01 10:00:00", Nothing,
     "2030-01-01 18:00:00", 100ms, Seen::CardOpens},
    {"lockdown", "back into its period", Lockdown, "08:00", "17:00", false, kNoHoliday, "2030-01-01 18:00:00", Nothing,
     "2030-01-01 10:00:00", 100ms, Seen::CardRefused},
    {"lockdown", "over the midnight that begins it", Lockdown, "00:00", kAllDay, false, "2030-01-02",
     "2030-01-02 12:00:00", Nothing, "2030-01-02 23:59:59", 1500ms, Seen::CardRefused},
    {"lockdown", "over the midnight that ends it", Lockdown, "00:00", kAllDay, false, "2030-01-02",
     "2030-01-01 12:00:00", Nothing, "2030-01-01 23:59:59", 1500ms, Seen::CardOpens},
};

TEST_P(SchedulePeriods, AStateIsReadOnlyWhileTheClockIsInsideItsPeriod) {
    const Move& move = GetParam();
    if (move.zone)
        SetZone(*move.zone);
    SetClock(move.from);
    Daily(move);
    Receive(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
    Advance(10s);
    move.make(*this);
    Advance(1s);
    if (move.to)
        SetClock(move.to);
    // Hours go by as after a suspension, and only the last second is counted out.
    const Duration skipped = move.run >= 1min ? move.run - 1s : 0s;
    Skip(skipped);
    Advance(move.run - skipped);
    EXPECT_EQ(Look(move.seen), move.seen) << move.state << ", " << move.how;
}

std::string NameOf(const testing::TestParamInfo<Move>& info) {
    std::string name = Format("%s %s", info.param.state, info.param.how);
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Moves, SchedulePeriods, testing::ValuesIn(kMoves), NameOf);

}  // namespace
