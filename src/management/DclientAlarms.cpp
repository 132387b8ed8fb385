#include <functional>
#include <utility>

#include "common/messages/Management.h"
#include "common/records/Alarm.h"
#include "common/records/EmergencyRequests.h"
#include "events/EventReportControl.h"
#include "management/DclientControl.h"
#include "schedules/EmergencyInputs.h"
#include "schedules/EmergencyRuleConfigControl.h"

namespace {

/// As many digits as a 32-bit number can have.
constexpr int kAllDigits = 10;
constexpr int kMaxDigits = 63;

/// The store keeps the next block of report numbers by its writer, ahead of time, and a second's reports may draw past
/// the block that it holds before the writer comes to it: a number goes out in turn after that keeping, so that no
/// restart after a power cut draws it again.
void SendOnceItsNumberIsKept(std::function<void()> send) {
    CEventReportControl::GetInstance()->SendInTurn(std::move(send));
}

DCLIENT_ALARM_MSG_T NewAlarm(std::string_view text, int customize, int code, int location, int zone,
                             std::string_view locationText) {
    DCLIENT_ALARM_MSG_T alarm{};
    alarm.AlarmCode = code;
    alarm.AlarmLocation = location;
    alarm.AlarmZone = zone;
    alarm.AlarmCustomize = customize;
    CopyText(alarm.szText, text);
    CopyText(alarm.szLocation, locationText);
    return alarm;
}

}  // namespace

int CDclientControl::SendAlarm(std::string_view text, int customize, int code, int location, int zone, int inputIndex,
                               std::string_view eventId) {
    DCLIENT_ALARM_MSG_T alarm = NewAlarm(text, customize, code, location, zone, GetInputName(inputIndex));
    alarm.nSequenceNum = GetSequenceNum(kAllDigits);
    CopyText(alarm.szEventID, eventId);
    const auto send = [alarm] { PostMsgToDclient(MSG_P2D_ALARM, alarm); };
    if (eventId.empty())
        SendOnceItsNumberIsKept(send);
    else
        GetEmergencyRuleConfigControl()->ReportEmergencyAlarmOffline(alarm, inputIndex, send);
    return 0;
}

int CDclientControl::SendAlarm(std::string_view text, int customize, int code, int location, int zone,
                               std::string_view locationText) {
    PostMsgToDclient(MSG_P2D_ALARM, NewAlarm(text, customize, code, location, zone, locationText));
    return 0;
}

int CDclientControl::SendEmergencyAlarmRestore(int code, int inputIndex, std::string_view eventId) {
    DCLIENT_ALARM_RESTORE_MSG_T restore{};
    restore.Sequence = GetSequenceNum(kAllDigits);
    restore.AlarmCode = code;
    CopyText(restore.InputName, GetInputName(inputIndex));
    CopyText(restore.EventID, eventId);
    const auto send = [restore] { PostMsgToDclient(MSG_P2D_EMERGENCY_ALARM_RESTORE, restore); };
    if (eventId.empty())
        SendOnceItsNumberIsKept(send);
    else
        GetEmergencyRuleConfigControl()->ReportEmergencyAlarmRestoreOffline(restore, inputIndex, send);
    return 0;
}

uint32_t CDclientControl::GetSequenceNum(int digits) {
    if (digits < 1 || digits > kMaxDigits)
        return 0;
    uint64_t limit = 1;
    for (int digit = 0; digit < std::min(digits, kAllDigits); ++digit)
        limit *= 10;
    return static_cast<uint32_t>(CEventReportControl::GetInstance()->GetNextReportSequence() % limit);
}

int CDclientControl::GetSquenceNum() {
    constexpr unsigned kFirst = 100000;
    constexpr unsigned kCount = 900000;
    return static_cast<int>(kFirst + ++m_sixDigitNumbersDrawn % kCount);
}
