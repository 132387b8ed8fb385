/*
 * Keeps the time, the AM/PM mark, the date and the weekday up to date. UpdateTime and UpdateDate
 * compare the present moment with what was last shown and write only on a change, using the
 * formats that UpdateTimeDateFormat stored. A change between 12 and 24 hours raises m_bTimeRedraw,
 * which ResetTimePos uses up. DateDisplay decides which of the two date labels are visible, and
 * RollDate moves them in turn when both are.
 */
#include <utility>

#include "common/DataIds.h"
#include "platform/util/Log.h"
#include "platform/util/Time.h"
#include "screens/IdleDlg.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"

namespace {

constexpr int kNoon = 12;
constexpr int k24HourFormat = 1;
// Counted down by one per RollDate call, so it lasts three seconds only if that runs once a tick.
constexpr int kRollPauseTicks = 3 * kTicksPerSecond;

// Indexed by the parsed weekday, where 0 is Sunday; kMonths likewise starts with 0 for January.
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kShortWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The numbers are compared with the configured date format, so reordering the names would change
// what existing settings show.
enum DateFormat { kYmdDashes = 0, kYmdSlashes, kDmyDashes, kDmySlashes, kWeekdayDayMonth, kWeekdayMonthDay };

std::string DateText(const kt_parsed_time& now, int format) {
    // Months count from 0. With year 2024, mon 0 and day 5, kDmySlashes gives 05/01/2024.
    const int month = now.mon + 1;
    switch (format) {
    case kYmdSlashes:
        return Format("%04d/%02d/%02d", now.year, month, now.day);
    case kDmyDashes:
        return Format("%02d-%02d-%04d", now.day, month, now.year);
    case kDmySlashes:
        return Format("%02d/%02d/%04d", now.day, month, now.year);
    case kWeekdayDayMonth:
        return Format("%s %02d %s", Translate(kShortWeekdays[now.wday]), now.day, Translate(kMonths[now.mon]));
    case kWeekdayMonthDay:
        return Format("%s %s %02d", Translate(kShortWeekdays[now.wday]), Translate(kMonths[now.mon]), now.day);
    // Serves kYmdDashes and any number without a format of its own.
    default:
        return Format("%04d-%02d-%02d", now.year, month, now.day);
    }
}

}  // namespace

void CIdleDlg::UpdateTimeDateFormat() {
    SETTING_DATETIME_STR formats{};
    GetData(DLG_ID_DATETIME_FORMAT, DATA_ID_DATETIME_FORMAT, &formats);
    const bool is24Hour = ToInt(TextOf(formats.szTimeFormat)) == k24HourFormat;
    // The |= keeps a redraw that is still pending. The date format needs no such flag, because
    // UpdateDate compares it along with the date.
    m_bTimeRedraw |= std::exchange(m_b24Hour, is24Hour) != is24Hour;
    m_nDateFormat = ToInt(TextOf(formats.szDateFormat));
}

void CIdleDlg::UpdateTime() {
    const kt_parsed_time now = kt_get_parsedtime();
    // The second is stored in either case; a pending redraw gets through even within the same
    // second.
    if (std::exchange(m_shownSecond, now.sec) == now.sec && !m_bTimeRedraw)
        return;
    if (m_boxMessage.IsWindowVisible())
        m_boxMessage.SetReDraw(true);  // It lies over the clock.
    // In 12-hour form 15 becomes 03 with PM, while 12 stays 12 with PM.
    const int hour = m_b24Hour || now.hour <= kNoon ? now.hour : now.hour - kNoon;
    const char* half = now.hour < kNoon ? "AM" : "PM";
    ResetTimePos(m_b24Hour, Format("%02d:%02d:%02d", hour, now.min, now.sec).c_str(), m_b24Hour ? "" : Translate(half));
}

void CIdleDlg::ResetTimePos(bool is24Hour, const char* time, const char* noon) {
    if (!time || !noon) {
        kt_log_info("ResetTimePos:pszTime or pszNoon is NULL!");
        return;
    }
    const bool clockShows = m_btnTime.IsWindowVisible();
    // The flag is cleared even when the clock is hidden, which lets HideTimeWindow work again. The
    // early return above leaves it set.
    if (std::exchange(m_bTimeRedraw, false) && clockShows) {
        m_btnTime.HideWindow(true);  // Wipes it.
        m_btnTime.HideWindow(false);
    }
    m_btnTime.SetAlign(is24Hour ? kAlignCentre : kAlignLeft);
    m_btnTime.SetWindowText(time);
    if (!is24Hour)
        m_btnNoon.SetWindowText(noon);
    // In 12-hour form the mark is uncovered only along with a visible clock, so it never appears
    // beside a hidden one.
    if (is24Hour || clockShows)
        m_btnNoon.HideWindow(is24Hour);
}

void CIdleDlg::HideTimeWindow(bool hide) {
    if (m_bTimeRedraw)
        return;
    m_btnTime.HideWindow(hide);
    m_btnNoon.HideWindow(hide || m_b24Hour);
}

void CIdleDlg::UpdateDate() {
    const kt_parsed_time now = kt_get_parsedtime();
    // The format is part of the comparison, so a new one counts as a new date. m_shownDate starts
    // with day 0, which no real date has, so the first call writes.
    const std::array date{now.year, now.mon, now.day, m_nDateFormat};
    if (std::exchange(m_shownDate, date) != date)
        UpdateDateLanguage();
}

// Writes both labels without comparing, so it also serves when the language changes but the date
// does not.
void CIdleDlg::UpdateDateLanguage() {
    const kt_parsed_time now = kt_get_parsedtime();
    m_btnWeek.SetWindowText(Translate(kWeekdays[now.wday]));
    m_btnDate.SetWindowText(Translate(DateText(now, m_nDateFormat).c_str()));
}

void CIdleDlg::DateDisplay() {
    int mode = kNoDate;
    CSettingControl::GetInstance()->GetDateDisplayMode(&mode);
    const bool isNew = std::exchange(m_nDateDisplayMode, mode) != mode;
    // A label shown alone must sit at offset 0, since rolling may have left it shifted.
    if (isNew && (mode == kWeekdayOnly || mode == kDateOnly)) {
        m_btnDate.SetRealY(0);
        m_btnWeek.SetRealY(0);
    } else if (isNew && mode == kWeekdayAndDate) {
        m_nDateRollPause = 0;
        m_bDateRollReset = true;
    }
    m_btnDate.HideWindow(mode != kDateOnly && mode != kWeekdayAndDate);
    m_btnWeek.HideWindow(mode != kWeekdayOnly && mode != kWeekdayAndDate);
}

void CIdleDlg::RollDate() {
    if (m_nDateDisplayMode != kWeekdayAndDate)
        return;
    if (m_nDateRollPause > 0) {
        --m_nDateRollPause;
        return;
    }
    UpdateDateLabel();
    // Pauses whenever one label has arrived at its resting place; between pauses each call moves
    // both by one step.
    if (m_btnDate.GetRealY() == 0 || m_btnWeek.GetRealY() == 0)
        m_nDateRollPause = kRollPauseTicks;
}

void CIdleDlg::UpdateDateLabel() {
    if (m_boxMessage.IsWindowVisible())
        return;
    // Reached only without a message box, so a reset requested meanwhile is kept. It sets the date
    // one label height apart from the weekday: with top 20 and bottom 44 the date starts at 24 and
    // the weekday at 0.
    if (std::exchange(m_bDateRollReset, false)) {
        const RECT_T area = m_btnDate.GetWindowRect();
        m_btnDate.SetRealY(area.bottom - area.top);
        m_btnWeek.SetRealY(0);
        m_btnDate.HideWindow(false);
    }
    m_btnWeek.VScroll();
    m_btnDate.VScroll();
}
