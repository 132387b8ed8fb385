#include "platform/config/KeySchedules.h"

#include <algorithm>
#include <cstdio>

#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr std::string_view kEveryDay = "0123456";
constexpr size_t kHourAndMinuteLength = 5;

#define SAME_TIMES "source = ? AND type = ? AND dates = ? AND week_days = ? AND times = ? AND holiday_exemption = 0"

AccessScheduleType TypeOf(const CARD_SCHEDULE_T& card) {
    if (card.Type == CardScheduleType::Time)
        return AccessScheduleType::Daily;
    return card.Type == CardScheduleType::Days ? AccessScheduleType::Weekly : AccessScheduleType::Date;
}

NEW_DOOR_SCHEDULE_T ScheduleOf(const CARD_SCHEDULE_T& card) {
    NEW_DOOR_SCHEDULE_T schedule{.ID = card.ID, .SourceType = source::kLocal, .Type = TypeOf(card)};
    CopyText(schedule.Name, TextOf(card.Name));
    if (*card.DateBegin && *card.DateEnd)
        CopyText(schedule.Date, kt_str_trim_char(card.DateBegin, '-') + '-' + kt_str_trim_char(card.DateEnd, '-'));
    if (*card.TimeBegin && *card.TimeEnd)
        CopyText(schedule.Daily, Format("%s:00-%s:00", card.TimeBegin, card.TimeEnd));
    std::string days(kEveryDay);
    std::erase_if(days, [&](char day) { return !card.HasDay(day - '0'); });
    CopyText(schedule.Weekly, days);
    return schedule;
}

/// `mon` counts from 1 here. What cannot be read stays 0.
kt_parsed_time ReadDateAndTime(const char* text) {
    kt_parsed_time t;
    sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d", &t.year, &t.mon, &t.day, &t.hour, &t.min, &t.sec);
    return t;
}

/// A window with one bound holds that bound: the other lies beyond any moment the device meets.
NEW_DOOR_SCHEDULE_T RangeScheduleOf(const DOOR_KEY_T& key) {
    constexpr const char* kEarliest = "1970-01-01 00:00:00";
    constexpr const char* kLatest = "9999-12-31 23:59:59";
    const kt_parsed_time a = ReadDateAndTime(*key.BeginDateTime ? key.BeginDateTime : kEarliest);
    const kt_parsed_time b = ReadDateAndTime(*key.EndDateTime ? key.EndDateTime : kLatest);
    NEW_DOOR_SCHEDULE_T schedule{.Type = AccessScheduleType::Range};
    CopyText(schedule.Date, Format("%04d%02d%02d-%04d%02d%02d", a.year, a.mon, a.day, b.year, b.mon, b.day));
    CopyText(schedule.Daily, Format("%02d:%02d:%02d-%02d:%02d:%02d", a.hour, a.min, a.sec, b.hour, b.min, b.sec));
    CopyText(schedule.Weekly, kEveryDay);
    return schedule;
}

NEW_DOOR_SCHEDULE_T RecurringScheduleOf(const DOOR_KEY_T& key) {
    const std::string days = WeekDayDigits(key);
    NEW_DOOR_SCHEDULE_T schedule{.Type = days == kEveryDay ? AccessScheduleType::Daily : AccessScheduleType::Weekly};
    CopyText(schedule.Weekly, days);
    if (TextOf(key.DailyBegin).size() == kHourAndMinuteLength)
        CopyText(schedule.Daily, Format("%s:00-%s:00", key.DailyBegin, key.DailyEnd));
    else if (*key.DailyBegin)
        CopyText(schedule.Daily, Format("%s-%s", key.DailyBegin, key.DailyEnd));
    return schedule;
}

bool IsLocalCard(KeyListId list, const DOOR_KEY_T& key) {
    return list == KeyListId::Cards && key.FromPlatform != 1;
}

}  // namespace

KeySchedules::KeySchedules(Database& db) : m_db(db) {
    Rows rows = db.Query(
        "SELECT id, type, day_mask, begin_date, end_date, begin_time, end_time, name "
        "FROM card_schedules");
    while (rows.Next()) {
        CARD_SCHEDULE_T s{};
        rows.Into(s.ID, s.Type, s.DayMask, s.DateBegin, s.DateEnd, s.TimeBegin, s.TimeEnd, s.Name);
        m_cardSchedules[s.ID] = s;
    }
}

void KeySchedules::PreTransSchedule() {
    for (const auto& entry : m_cardSchedules)
        IdOfCardSchedule(entry.first);
}

std::vector<int> KeySchedules::PreTransDoorKey(KeyListId list, const DOOR_KEY_T& key, int sourceType) {
    // A blocked card stays blocked, whatever schedules it still names.
    if (IsLocalCard(list, key) && key.ScheduleMode == kKeyNeverAllowed)
        return {kScheduleNever};
    std::vector<int> ids;
    if (key.ScheduleID[0] == 0)
        ids.push_back(IdOfOwnTimes(list, key, sourceType));
    for (const int id : key.ScheduleID)
        ids.push_back(sourceType == source::kLocal ? IdOfCardSchedule(id) : id);
    std::erase(ids, 0);
    std::ranges::sort(ids, std::greater());
    return ids;
}

/// A card schedule keeps its id unless an access schedule with other times has it. One without any times gives 0. An
/// id that is no card schedule's is taken to be an access schedule's.
int KeySchedules::IdOfCardSchedule(int id) {
    const auto card = m_cardSchedules.find(id);
    if (card == m_cardSchedules.end())
        return id;
    const NEW_DOOR_SCHEDULE_T s = ScheduleOf(card->second);
    if (!*s.Date && !*s.Daily && !*s.Weekly)
        return 0;
    const auto holderIsSame = m_db.Number("SELECT " SAME_TIMES " FROM access_schedules WHERE source = ?1 AND id = ?",
                                          s.SourceType, s.Type, s.Date, s.Weekly, s.Daily, id);
    if (!holderIsSame)
        Insert(s);
    return holderIsSame.value_or(true) ? id : FindOrMake(s);
}

int KeySchedules::IdOfOwnTimes(KeyListId list, const DOOR_KEY_T& key, int sourceType) {
    const bool hasWindow = *key.BeginDateTime || *key.EndDateTime;
    NEW_DOOR_SCHEDULE_T schedule = hasWindow ? RangeScheduleOf(key) : RecurringScheduleOf(key);
    schedule.SourceType = sourceType;
    kt_log_debug("user type:%d code:%s Weekly:%s Daily:%s Date:%s", static_cast<int>(schedule.Type),
                 list == KeyListId::Pins ? Masked(key.Code).c_str() : key.Code, schedule.Weekly, schedule.Daily,
                 schedule.Date);
    return IsLocalCard(list, key) && key.ScheduleMode == kKeyAlwaysAllowed ? kScheduleAlways : FindOrMake(schedule);
}

int KeySchedules::FindOrMake(NEW_DOOR_SCHEDULE_T s) {
    if (const auto id = m_db.Number("SELECT id FROM access_schedules WHERE " SAME_TIMES, s.SourceType, s.Type, s.Date,
                                    s.Weekly, s.Daily))
        return static_cast<int>(*id);
    const char* prefix = s.SourceType == source::kLocal ? "local" : "schedule";
    const auto made = m_db.Number("SELECT count(*) FROM access_schedules WHERE source = ? AND name GLOB ? || '[0-9]*'",
                                  s.SourceType, prefix);
    s.ID = UnusedId(s.SourceType);
    CopyText(s.Name, Format("%s%04d", prefix, static_cast<int>(*made) + 1));
    Insert(s);
    return s.ID;
}

int KeySchedules::UnusedId(int sourceType) {
    int64_t largest = *m_db.Number("SELECT max(id) FROM access_schedules WHERE source = ? AND number > 0", sourceType);
    if (sourceType == source::kLocal && !m_cardSchedules.empty())
        largest = std::max<int64_t>(largest, m_cardSchedules.rbegin()->first);
    const int id = static_cast<int>(largest + 1);
    return id == kScheduleAlways || id == kScheduleNever ? kScheduleNever + 1 : id;
}

/// The limit on local schedules does not apply here: no key may lose its times.
void KeySchedules::Insert(const NEW_DOOR_SCHEDULE_T& s) {
    m_db.Run("INSERT INTO access_schedules VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, 0)", s.ID, s.Name, s.SourceType, s.Type,
             s.Date, s.Weekly, s.Daily);
}
