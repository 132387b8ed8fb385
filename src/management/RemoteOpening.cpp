#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "access/UserControl.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/records/DoorHistory.h"
#include "doors/InterlockControl.h"
#include "doors/MediaControl.h"
#include "doors/RelayControl.h"
#include "doors/UserOpening.h"
#include "events/ActivityControl.h"
#include "management/ClientRequests.h"
#include "management/DclientControl.h"
#include "management/FloorRelease.h"
#include "platform/config/PlatformUsers.h"
#include "platform/util/Log.h"
#include "readers/VirtualDoorControl.h"

namespace {

/// The doors of the device's own reader; all doors when it has none.
std::string MappedRelays() {
    const auto doors = VirtualDoorControl::GetInstance()->GetAccessibleDoors(kInternalReader);
    if (doors.empty())
        return AllDoorRelays();
    std::string relays;
    for (int relay = 0; relay < kRelayCount; ++relay)
        if (std::ranges::count(doors, std::string(1, RelayDigit(relay)), &VirtualDoorControl::Door::first) > 0)
            relays += RelayDigit(relay);
    return relays;
}

/// One request from the app. A person whom the device does not know is the platform's to vouch for, and may ask for
/// every door.
class AppOpening {
public:
    explicit AppOpening(const DCLIENT_APP_OPEN_DOOR_T& request)
        : m_request(request),
          m_user(cfg_get_all_userdata_by_perid(request.AccountID[0] != '\0' ? request.AccountID : request.PerID)),
          m_floors(std::make_shared<FloorRelease>(request, Holder())) {}

    /// Returns the answer.
    DCLIENT_APP_OPEN_DOOR_T Serve() {
        FindAllowedRelays();
        for (int position = 0; m_request.szRelay[position] != '\0'; ++position)
            ServeCharacter(position, m_request.szRelay[position]);

        const std::string recorded = Recorded();
        if (!recorded.empty() || (m_asked.empty() && m_shut.empty())) {
            AddHistory(recorded, !m_opened.empty());
            ReportActivity();
        }
        if (!m_opened.empty())
            m_floors->OnOpened();

        DCLIENT_APP_OPEN_DOOR_T answer = m_request;
        answer.Result = m_opened.empty() ? 0 : 1;
        CopyText(answer.szRelay, m_status);
        return answer;
    }

private:
    /// An opening names the doors that opened; a refusal, those that were asked for but the ones that it shut, which
    /// let nobody in. A door that waits for the platform is recorded when its answer comes.
    std::string Recorded() const {
        if (!m_opened.empty())
            return m_opened;
        std::string refused = m_requested;
        std::erase_if(refused, [&](char digit) { return Contains(m_shut, digit); });
        return refused;
    }

    void FindAllowedRelays() {
        bool holidayExempt = false;
        if (m_user)
            m_time = GetUserControl()->CheckUserTimeAvailable(m_user.get(), m_allowed, holidayExempt);
        else
            m_allowed = AllDoorRelays();
        const char* company = m_user ? m_user->CompanyUUID : nullptr;  // For a stranger, any company's holiday counts.
        m_inHoliday = !holidayExempt && GetUserControl()->CheckInHoliday(company, true) &&
                      GetUserControl()->OnCheckRelayInOneTimeRuns(m_allowed);
    }

    void ServeCharacter(int position, char character) {
        const int relay = character - '0';
        if (!IsDigits({&character, 1})) {
            kt_log_err("pRemoteControlMsg->szRelay[%d] = %c, str is not digit. \n", position, character);
        } else if (!IsRelayIndex(relay)) {
            kt_log_err("Invalid nRelayId = %d .\n", relay);
        } else {
            m_requested += RelayDigit(relay);
            if (MayAskFor(relay) && DoorMayOpen(relay))
                Open(relay);
        }
    }

    bool MayAskFor(int relay) {
        if (m_inHoliday) {
            m_status[relay] = '0';
            kt_log_err("OPENDOOR_LOG:Type:APP RelayId:%d Status:Failed InHoliday:%d ", relay, m_inHoliday);
        } else if (m_time != UserTime::Available) {
            m_status[relay] = '0';
            kt_log_err("OPENDOOR_LOG:Type:APP RelayId:%d Status:Failed, Not In Schedule", relay);
        } else if (!ListsRelay(m_allowed, relay) || !GetRelayControl()->IsDoor(relay)) {
            m_notAllowed += RelayDigit(relay);
            kt_log_err("[%s-%d] OPENDOOR_LOG: Type:APP RelayId:%d Status:Failed, Not Allowed!", __func__, __LINE__,
                       relay);
        } else {
            return true;
        }
        return false;
    }

    bool DoorMayOpen(int relay) {
        const bool passesLockdown = m_user && m_user->LockDownByPass == 1;
        if (m_request.AllDoors != 1 && !ListsRelay(m_mapped, relay)) {
            m_status[relay] = '0';
            m_notMapped += RelayDigit(relay);
        } else if (!passesLockdown && GetRelayControl()->IsRelayLockDown(relay)) {
            m_status[relay] = '0';
            m_lockedDown += RelayDigit(relay);
            GetMediaControl()->PlayLockDownAlarm(true);
        } else if (GetRelayControl()->CheckRelayInterlock(relay)) {
            m_interlocked = true;
        } else if (AskPlatform(relay)) {
            m_status[relay] = '0';
            m_asked += RelayDigit(relay);
            std::erase(m_requested, RelayDigit(relay));
        } else {
            return true;
        }
        return false;
    }

    /// Whether the door waits for the platform's consent, which `FinishAsked` then carries out.
    bool AskPlatform(int relay) const {
        return CInterlockControl::GetInstance()->CheckRelayOpenInterlock(
                   relay, [relay, user = Holder(), perId = std::string(TextOf(m_request.PerID)), floors = m_floors](
                              bool allowed) { FinishAsked(relay, user, perId, allowed, *floors); }) == 0;
    }

    /// Runs on the thread that brings the platform's verdict, by which time the door may have been locked down or
    /// another interlocked door opened.
    static void FinishAsked(int relay, const std::optional<USER_DATA_T>& user, const std::string& perId, bool allowed,
                            FloorRelease& floors) {
        RelayOutcome outcome{.reason = AccessFailure::RelayInterlock};
        if (allowed && !(user && user->LockDownByPass == 1) && GetRelayControl()->IsRelayLockDown(relay)) {
            outcome.reason = AccessFailure::LockDown;
            GetMediaControl()->PlayLockDownAlarm(true);
        } else if (allowed && !GetRelayControl()->CheckRelayInterlock(relay)) {
            outcome = OpenDoor(relay, user);
        }
        if (outcome.change == RelayOutcome::Change::Shut)
            return;  // Shutting a bistable door lets nobody in, and is not recorded.
        if (outcome.Opened())
            floors.OnOpened();
        const std::string relays(1, RelayDigit(relay));
        CDclientControl::GetInstance()->AddOpenDoorHistory("--", user ? TextOf(user->Name) : "", relays,
                                                           OPEN_DOOR_TYPE_E::Server, user ? perId : "",
                                                           outcome.Opened());
        GetActivityControlInstance()->OnActivityEvent(
            {.type = ACTIVITY_EVENT_TYPE_E::Remote,
             .result = ActivityResultOf(outcome),
             .initiator = perId,
             .relays = outcome.reason == AccessFailure::RelayInterlock ? "" : relays,
             .failDetailCode = outcome.reason});
    }

    /// At once rather than queued, so that what is recorded is what the relay did.
    static RelayOutcome OpenDoor(int relay, const std::optional<USER_DATA_T>& user) {
        const RelayOutcome outcome = OpenDoorFor(relay, true, user.value_or(USER_DATA_T{}));
        if (outcome.Opened())
            kt_log_err("OPENDOOR_LOG:Type:APP Relay:%d Status:Successful", relay + 1);
        return outcome;
    }

    /// The user as the opening carries them, or none.
    std::optional<USER_DATA_T> Holder() const {
        return m_user ? std::optional(WithoutCredentials(*m_user)) : std::nullopt;
    }

    void Open(int relay) {
        const RelayOutcome outcome = OpenDoor(relay, Holder());
        m_status[relay] = outcome.Opened() ? '1' : '0';
        if (outcome.Opened())
            m_opened += RelayDigit(relay);
        else if (outcome.reason == AccessFailure::LockDown)
            m_lockedDown += RelayDigit(relay);
        else if (outcome.reason == AccessFailure::RelayInterlock)
            m_interlocked = true;
        else if (outcome.change == RelayOutcome::Change::Shut)
            m_shut += RelayDigit(relay);
    }

    void AddHistory(std::string_view relays, bool opened) const {
        CDclientControl::GetInstance()->AddOpenDoorHistory(
            "--", m_user ? m_user->Name : "", relays, OPEN_DOOR_TYPE_E::Server, m_user ? m_request.PerID : "", opened);
    }

    /// The queued copy outlives the credentials that the user points to.
    static USER_DATA_T WithoutCredentials(USER_DATA_T user) {
        for (const auto list : kCredentialLists)
            user.*list = nullptr;
        return user;
    }

    /// The relays that the activity names, and the reason that it gives.
    std::pair<std::string_view, AccessFailure> Outcome() const {
        if (!m_notAllowed.empty() && m_notAllowed.back() >= RelayDigit(kDoorRelayCount))
            return {m_notAllowed, AccessFailure::None};
        if (!m_lockedDown.empty())
            return {m_lockedDown, AccessFailure::LockDown};
        if (!m_opened.empty())
            return {m_opened, AccessFailure::None};
        if (m_interlocked)
            return {"", AccessFailure::RelayInterlock};
        if (m_inHoliday)
            return {m_mapped, AccessFailure::InHoliday};
        if (m_time == UserTime::OutsideValidity)
            return {m_mapped, AccessFailure::NotInUserValidTime};
        if (m_time == UserTime::NotInSchedule)
            return {m_mapped, AccessFailure::NotInSchedule};
        if (!m_notAllowed.empty())
            return {m_mapped, AccessFailure::NotFound};
        return {m_notMapped, AccessFailure::None};
    }

    void ReportActivity() const {
        const auto [relays, failure] = Outcome();
        GetActivityControlInstance()->OnActivityEvent(
            {.type = ACTIVITY_EVENT_TYPE_E::Remote,
             .result = m_opened.empty() ? ActivityResult::Refused : ActivityResult::Success,
             .initiator = m_request.PerID,
             .relays = relays,
             .failDetailCode = failure});
    }

    const DCLIENT_APP_OPEN_DOOR_T m_request;
    const UserList m_user;
    const std::shared_ptr<FloorRelease> m_floors;
    UserTime m_time = UserTime::Available;
    bool m_inHoliday = false;
    bool m_interlocked = false;
    /// By relay index. The answer ends at the first place after the fourth that was never set.
    char m_status[kRelayCount + 1] = "----";

    // Texts of relay digits.
    const std::string m_mapped = MappedRelays();
    std::string m_allowed;
    std::string m_requested;
    std::string m_opened;
    std::string m_notAllowed;
    std::string m_notMapped;
    std::string m_lockedDown;
    std::string m_asked;
    std::string m_shut;
};

}  // namespace

std::string AllDoorRelays() {
    std::string relays;
    for (int relay = 0; relay < kRelayCount; ++relay)
        if (relay < kDoorRelayCount || GetRelayControl()->IsDoor(relay))
            relays += RelayDigit(relay);
    return relays;
}

void OnRemoteControl(const DCLIENT_REMOTE_CONTROL_T& command) {
    kt_log_info("[%s-%d] pRemoteControlMsg->szValue[1] = %s", __func__, __LINE__, command.RelayIndex);
    if (TextOf(command.Command) != "OpenDoor")
        return;
    // Empty is the first relay; a text that is no decimal number opens none.
    const std::string_view index = kt_strtrim(TextOf(command.RelayIndex));
    const int relay = index.empty() ? 0 : ParseDigits(index).value_or(-1);
    kt_log_info("[%s-%d] szRelayId = %d", __func__, __LINE__, relay);
    if (!IsRelayIndex(relay)) {
        kt_log_err("Invalid nRelayId = %d .\n", relay);
        return;
    }

    // The relays keep a locked-down or interlocked door shut, and the records say so. Shutting a bistable door lets
    // nobody in, and is not recorded.
    const RelayOutcome outcome = GetRelayControl()->Trig(relay, OpenDoorMode::Inside, true);
    if (outcome.change == RelayOutcome::Change::Shut)
        return;
    const std::string picture = CActivityControl::GetCaptureFileName(ACTIVITY_EVENT_TYPE_E::Remote);
    GetActivityControlInstance()->AddEvent({.type = ACTIVITY_EVENT_TYPE_E::Remote,
                                            .result = ActivityResultOf(outcome),
                                            .capture = {picture, CapturePath(picture)},
                                            .initiator = command.Initiator,
                                            .failDetailCode = outcome.reason});
    CDclientControl::GetInstance()->AddOpenDoorHistory(command.Command, command.Initiator, std::to_string(relay + 1),
                                                       OPEN_DOOR_TYPE_E::Cloud, "", outcome.Opened());
}

void OnAppOpenDoor(const ClientMessage& message) {
    const auto request = message.Read<DCLIENT_APP_OPEN_DOOR_T>();
    if (!request)
        return;
    kt_log_info("[%s-%d] OpenDoor By Remote Control, RelayID = %s", __func__, __LINE__, request->szRelay);
    const DCLIENT_APP_OPEN_DOOR_T answer = AppOpening(*request).Serve();
    PostMsgToDclient(MSG_P2D_APP_OPEN_DOOR_RESULT, 0, message.lParam, &answer, sizeof answer);
}

int CDclientControl::AddOpenDoorHistory(std::string_view code, std::string_view name, std::string_view relays,
                                        OPEN_DOOR_TYPE_E kind, std::string_view perId, bool opened) {
    DOOR_HISTORY_DATA_T entry = NewDoorHistory(kind, opened, name, code);
    CopyText(entry.PerID, perId);
    CopyText(entry.Relays, relays);
    return PostToLoop(MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY, 0, 0, entry);
}
