#include <optional>
#include <string>

#include "access/AntiPassbackControl.h"
#include "access/AuthenticationControl.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/messages/Door.h"
#include "core/DoorControl.h"
#include "doors/InterlockControl.h"
#include "doors/LiftControl.h"
#include "doors/MediaControl.h"
#include "events/ActivityControl.h"
#include "management/ClientRequests.h"
#include "management/DclientControl.h"
#include "platform/config/PlatformUsers.h"
#include "platform/util/Log.h"

namespace {

constexpr int kMaxPolls = 3 * kTicksPerSecond;
/// A trigger below 0 is a Wiegand index less this.
constexpr int kWiegandTriggerOffset = 10;

/// What the door hub knows about one key, and what follows from it.
class TempKeyCheck {
public:
    TempKeyCheck(const CDoorControl& hub, const std::string& code)
        : m_code(code),
          m_status(hub.GetRemoteKeyStatus(code)),
          m_trigger(hub.GetRemoteKeyTriggerID(code)),
          m_reader(hub.GetRemoteKeyTriggerReader(code)),
          m_failure(static_cast<AccessFailure>(hub.GetRemoteKeyFailType(code))),
          m_relays(hub.GetRemoteKeyRelay(code)),
          m_perId(hub.GetRemoteKeyPerID(code)),
          m_company(hub.GetRemoteKeyCompanyUUID(code)),
          m_unitApt(hub.GetRemoteKeyUnitApt(code)),
          m_floors(hub.GetRemoteKeyFloor(code)) {}

    RemoteKeyStatus Status() const { return m_status; }
    int Channel() const { return m_trigger < 0 ? m_trigger + kWiegandTriggerOffset : m_trigger; }
    int FactorReader() const { return FactorReaderOf(Channel(), m_trigger < 0); }

    void Finish() {
        const UserList owner(cfg_get_all_userdata_by_perid(m_perId));
        if (m_status != RemoteKeyStatus::Accepted)
            Reject(m_failure);
        else if (IsShutByHoliday(owner.get()))
            Reject(m_failure == AccessFailure::None ? AccessFailure::InHoliday : m_failure);
        else
            Admit(owner.get());
    }

private:
    bool IsShutByHoliday(const USER_DATA_T* owner) {
        bool exempt = false;
        if (std::string ownRelays; owner)
            GetUserControl()->CheckUserTimeAvailable(owner, ownRelays, exempt);
        return !exempt && GetUserControl()->CheckInHoliday(m_company.c_str(), true) &&
               GetUserControl()->OnCheckRelayInOneTimeRuns(m_relays);
    }

    /// The user that the key stands for, with the key as its one PIN.
    UserList NewKeyUser() const {
        USER_DATA_T* head = nullptr;
        USER_DATA_T& user = ChainBuilder(head).Add();
        CopyText(user.Name, kTempKeyUserName);
        CopyText(user.ScheduleRelay, m_relays.empty() ? AllDoorRelays() : m_relays);
        CopyText(ChainBuilder(user.pPrivateKey).Add().Code, m_code);
        return UserList(head);
    }

    static void TakeOverRights(const USER_DATA_T& owner, USER_DATA_T& user) {
        user.ID = owner.ID;
        CopyText(user.ElevatorAccess, owner.ElevatorAccess);
        user.LockDownByPass = owner.LockDownByPass;
        user.WebRelay = std::max(owner.WebRelay, 0);
        CopyText(user.DoorScheduleActivation, owner.DoorScheduleActivation);
        if (owner.Name[0] != '\0')
            CopyText(user.Name, owner.Name);
    }

    void Reject(AccessFailure reason) const {
        const UserList user = NewKeyUser();
        Refuse(*user, user->ScheduleRelay, reason);
        kt_log_err("OPENDOOR_LOG:Type:TEMPKEY KeyCode:%s Status:Failed", Masked(m_code).c_str());
    }

    void Refuse(const USER_DATA_T& user, std::string_view relays, AccessFailure reason) const {
        GetPrivateKeyControl()->OnFailed(user, true, false, m_reader, relays, true, reason, OPEN_DOOR_TYPE_E::None);
        GetPrivateKeyControl()->AddICKeyFailedHistory(user, kNoChannel, false, m_reader, AccessFailure::None, 0,
                                                      OPEN_DOOR_TYPE_E::None);
    }

    void Admit(const USER_DATA_T* owner) const {
        const UserList user = NewKeyUser();
        CopyText(user->PerID, m_perId);
        // The floors are released by a door that opens.
        CopyText(user->UnitApt, m_unitApt);
        CopyText(user->LiftFloorNum, WholeFloors(m_floors, sizeof user->LiftFloorNum - 1));
        if (owner)
            TakeOverRights(*owner, *user);
        if (KeepOpenableDoors(*user))
            Open(*user);
    }

    /// Narrows the user's relays to the reader's doors that are not locked down, and refuses when none is left.
    bool KeepOpenableDoors(USER_DATA_T& user) const {
        std::string relays = user.ScheduleRelay;
        std::string locked;
        const bool served = GetAuthenticationControl()->CheckVirtualDoorOpen(relays, m_reader, true, false);
        const bool openable = served && GetAuthenticationControl()->OnCheckRelayLockDown(relays, locked, &user);
        CopyText(user.ScheduleRelay, relays);

        if (!served) {
            Refuse(user, relays, AccessFailure::NotInSchedule);
        } else if (!openable) {
            GetMediaControl()->PlayLockDownAlarm(true);
            Refuse(user, locked, AccessFailure::LockDown);
        } else if (!locked.empty()) {
            ReportLockedDoors(locked);
        }
        return openable;
    }

    void ReportLockedDoors(std::string_view locked) const {
        GetActivityControlInstance()->OnActivityEvent({.type = ACTIVITY_EVENT_TYPE_E::TempKey,
                                                       .result = ActivityResult::LockedDown,
                                                       .initiator = m_code,
                                                       .perId = m_perId,
                                                       .relays = locked,
                                                       .reader = m_reader,
                                                       .failDetailCode = AccessFailure::LockDown});
    }

    /// The relays that need a server's consent are taken off the user's list, and open when it comes.
    void Open(USER_DATA_T& user) const {
        ICKeyControl* pins = GetPrivateKeyControl();
        CInterlockControl* interlock = CInterlockControl::GetInstance();
        if (CAntiPassbackControl::GetInstance()->CheckAntiPassbackIsOpen())
            pins->OnCheckRelayIsOpenAntiPassback(&user, false, m_reader, m_trigger < 0 ? Channel() : kNoChannel,
                                                 OPEN_DOOR_TYPE_E::None);
        if (interlock->CheckInterlockIsOpen())
            interlock->CheckRelayIsOpenInterlock(&user, OPEN_DOOR_TYPE_E::QrCode, KeySelector::Pin, Channel(), 0, false,
                                                 true, false, m_reader, Channel(), m_code);
        if (user.ScheduleRelay[0] != '\0')
            pins->OnCheckSucc(user, Channel(), true, false, m_reader, "", OPEN_DOOR_TYPE_E::None);
    }

    std::string m_code;
    RemoteKeyStatus m_status;
    int m_trigger;
    READER_TYPE_T m_reader;
    AccessFailure m_failure;
    std::string m_relays;  ///< Empty stands for all doors.
    std::string m_perId;
    std::string m_company;
    std::string m_unitApt;
    std::string m_floors;
};

}  // namespace

int CDclientControl::StartCheckTmpKey(std::string_view keyCode, int triggerId, READER_TYPE_T reader) {
    const AutoLock lock(m_tmpKeyLock);
    m_tmpKeyCode = keyCode;
    m_tmpKeyPolls = 0;
    CDoorControl::GetInstance()->CheckRemoteKey(keyCode, triggerId, reader);
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_CHECK_TMP_KEY, 1);
    return 0;
}

int CDclientControl::CheckingTmpKey() {
    // The timer is cancelled under the lock, or it could be that of a check which a reader has started meanwhile.
    std::unique_lock lock(m_tmpKeyLock);
    TempKeyCheck check(*CDoorControl::GetInstance(), m_tmpKeyCode);
    const bool isOver = check.Status() != RemoteKeyStatus::Pending || m_tmpKeyPolls++ >= kMaxPolls;
    if (isOver)
        CDoorControl::GetInstance()->KillTimer(TIMER_ID_CHECK_TMP_KEY);
    lock.unlock();

    GetAuthenticationControl()->Reset(check.FactorReader());
    kt_log_debug("nStatus=%d", static_cast<int>(check.Status()));
    if (isOver)
        check.Finish();
    return 0;
}

void CDclientControl::CheckSendLiftData(std::string_view unitApt, std::string_view floor,
                                        std::string_view elevatorAccess, std::string_view perId) {
    if (GetLiftControl()->GetLiftControlEnabled() == 0)
        return;
    FLOOR_CTRL_DATA_T request{};
    request.Kind = LIFT_TRIGGER_TYPE::TempKey;
    if (!floor.empty())
        request.SetFloors(floor);
    else if (!unitApt.empty())
        CopyText(request.Floors, std::to_string(ICKeyControl::ParseUnitApt(unitApt)));
    CopyText(request.UnitApt, unitApt);
    CopyText(request.ElevatorAccess, elevatorAccess);
    CopyText(request.PerID, perId);
    PostToLoop(MSG_CTRL_DOORPHONE_SEND_LIFT_DATA, 0, 0, request);
}
