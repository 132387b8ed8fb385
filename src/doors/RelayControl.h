#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/Lock.h"
#include "common/records/Access.h"
#include "common/records/Activity.h"
#include "common/records/DoorMode.h"
#include "common/records/Relay.h"
#include "doors/DoorHolds.h"
#include "doors/DtmfCode.h"
#include "doors/RelayData.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// The eight relays and everything that may open or close them. Its thread advances their countdowns every 100 ms.
///
/// Any thread may call it. Operations that change a relay take the relay mutex, which is not recursive; the const
/// ones take no lock and may be called from under it. `relay` is an index, 0 to 7; `door` is that plus 1.
class CRelayControl : public Singleton<CRelayControl> {
public:
    CRelayControl();

    int Init();
    void ReloadCfg();

    /// Opens a relay for its hold time, or toggles a bistable one, and says what it did. Only an opening moves the web
    /// relays that `webRelay` asks for. The last four arguments describe the user.
    RelayOutcome Trig(int relay, OpenDoorMode openDoorMode = OpenDoorMode::Inside, bool webRelay = false,
                      RelayType type = RelayType::Timed, std::string_view scheduleRelays = {}, int userId = 0,
                      bool lockdownBypass = false, std::string_view initiator = {});
    // Each ends an ordinary opening, but no hold.
    void CloseRelay(int relay);
    /// At the door sensor's close, when it ends a door-held-open alarm.
    void ForceCloseRelay(int relay);
    void RelockWhenDoorClosed(int relay);
    /// Whether that way of shutting may end what keeps the relay open now.
    bool MayShut(int relay, DoorShutting way) const {
        return IsRelayIndex(relay) && MayEnd(way, m_relays[relay].GetType());
    }

    /// The words are made by `ApiOrderWord` and `ApiTimingWord`.
    void TrigByAPI(int order, int timing, ApiOrderSource source = ApiOrderSource::New);
    /// Adds or ends an emergency's hold on the listed doors, for `holdMinutes` unless that is 0, and returns the doors
    /// that it took, or that it left with no emergency holding them: none for negative minutes. `beforeSwitching`, when
    /// given, is told those doors before they change, under the relay mutex.
    ///
    /// A keep-open is known by its `eventId`, and stands until its own close or time limit; a close of an event id
    /// that none has ends every keep-open on the doors that it lists; `local` marks one that a rule of this device's
    /// inputs asked for, which is a keep-open all the same. The local emergency, of `TrigByLocalEmergency`, has a hold
    /// of its own. Neither ends the other, nor a lockdown or an API hold: a door stays open while any
    /// emergency holds it, and what stands beneath is in force again when the last has ended. `holdOpenTimeout` is
    /// unused and kept for the callers' sake.
    std::optional<std::string> TrigByEmergency(bool open, std::string_view relays, std::string_view securityRelays,
                                               std::string_view initiator, int initiatorType, bool local,
                                               int holdMinutes, bool holdOpenTimeout,
                                               std::optional<std::string_view> messageId, std::string_view eventId = {},
                                               const std::function<void(std::string_view)>& beforeSwitching = {});
    int TrigByLocalEmergency(bool open);
    /// False, with a line in the log, for minutes that no hold-open can last: it is refused before a relay moves.
    static bool IsHoldOpenTime(int minutes);
    /// While a keep-open stands on a door.
    bool IsInCloudEmergency() const;
    /// The listed doors that an emergency holds open.
    std::string HeldByEmergency(std::string_view relays) const;
    /// The listed relays whose keep-opens the keep-opens file holds: those that a restart finds again.
    std::string KeptOpenOnFile(std::string_view relays) const;
    /// Stores the keep-opens as they stand where the file refused them before, as a retry of the command asks.
    void SaveRefusedKeepOpens();
    /// Keeps the doors' schedules from undoing an emergency close, or a lockdown release.
    void OnEmergencyOFF(std::string_view relays);
    void OnLockDownOFF(std::string_view relays);
    void RemoveAllRelayLockDown();
    /// Holds a relay open while a card stays at the reader, and says whether the door is open for it. A locked-down
    /// door stays shut, unless the card's user may pass a lockdown. A door that another hold keeps open stays open.
    RelayOutcome KeepActiveControl(int relay, bool on, bool lockdownBypass = false);

    /// Whether the local interlock keeps the relay closed.
    bool CheckRelayInterlock(int relay) const;
    /// Whether another interlocked door stands open, whatever holds this one: what a hold that takes the door meets.
    bool IsBlockedByInterlock(const CRelayData& relay) const;
    /// Whether an API hold stands on the relay, in force or beneath another; the caller holds the relay mutex.
    bool HasApiHold(int relay) const { return m_holds[relay].Has(HoldSource::Api); }
    /// An interlocked relay is opened by its own reader or input alone, whatever those are set to open.
    void CoverWiegandRelayEnable(int reader, bool* enable, int size) const;
    int CoverInputTrigRelay(int relay, int input) const;
    /// The first relay that this input guards, or -1.
    int GetDoorIdByDoorSensorBindInputId(int input) const;
    /// The last relay used as a door that this input guards, or -1. Break-ins are counted against that one.
    int GetGuardedDoor(int input) const;
    /// The input that guards the relay, or `kNoInput`.
    int GetDoorSensorInput(int relay) const;

    /// Moves the doors that this kind of credential may not open from `relays` to `refused`. False when none is left.
    /// `holderSource` is the source of the user who holds it (`source::kLocal` for the public PIN): the platform in use
    /// decides on the cards and PINs of its own users.
    bool OnCheckRelayUnlockType(char* relays, int relaysSize, char* refused, int refusedSize,
                                ACTIVITY_EVENT_TYPE_E kind, std::string_view cardCode, int holderSource) const;

    /// A key of a door code: 0 to 9, 10 for "*", 11 for "#". Only the door hub may hand over the key of a call, once it
    /// has found that the call may open doors.
    int AddDtmf(int key, const KeyedCall& from);
    /// A door whose DTMF code has been keyed in, and where.
    struct DtmfOpening {
        int relay;
        std::string code;
        KeyedCall from;
    };
    /// Finishes an opening by DTMF that waited for the server interlock.
    void OpenByDtmfConsent(const DtmfOpening& opening, bool allowed);
    void ResetDtmf();
    /// Calls off the hang-up that follows an opening by DTMF.
    void ResetOpenRelayHangUp();
    bool GetDTMFLocalIsSucc() const { return m_dtmfSucceeded; }
    static char TransNum2Asc(int key) { return DtmfCode::KeyText(key); }
    static int TransAsc2Num(char text) { return DtmfCode::KeyNumber(text); }

    /// Asks the door hub for the status reports; a burst of calls gives one.
    void ReportRelayStatus() const;
    int ReportDoorRelayStatus() const;
    /// A digit for each relay: 0 closed, 1 open, 2 not reported.
    std::string GetReportRelayStatus() const;
    /// The seconds since 1970 of "YYYY-MM-DD HH:MM:SS"; 0 for any other text.
    static int64_t TransTimestamp(std::string_view text);

    // For the relay-schedule thread.
    void CheckRelayScheduleUpdate();
    void CheckRelaySchedule(int relay);
    /// Has that thread evaluate every door's schedules anew.
    void ReloadAllDoorScheduleStatus();
    void OnDoorScheduleLockDownChange(int door);

    bool IsRelayLockDown(int relay) const;
    /// Held by the schedule, an API order or an emergency.
    bool IsRelayHoldOpen(int relay) const;
    /// What the schedule asks for, before holidays and overrides.
    bool IsRelayScheduleLockDown(int relay) const;
    bool CheckInOneTimeRuns(int relay) const;
    DoorMode GetDoorStatusMode(int relay) const;

    /// Whether the relay is open or about to open. False for an unknown relay, as is `IsDoor`.
    bool GetRelayDataStatus(int relay) const { return IsRelayIndex(relay) && m_relays[relay].GetStatus(); }
    bool IsDoor(int relay) const { return GetRelayOpenStatus(relay) == kRelayDoor; }
    /// Whether the web relays stand for the door, whose own relay a credential then leaves alone.
    bool LeavesToWebRelays(int relay) const { return relay >= 0 && relay < kDoorRelayCount && m_webRelaysOnly; }
    /// A `RelayUsage`.
    int GetRelayOpenStatus(int relay) const;
    /// The output's level.
    int GetRelayStatus(int relay) const;
    /// The contact type, which is the output's level at rest.
    int GetRelayType(int relay) const { return Settings(relay).contactType; }
    bool IsOutputOpen(int relay) const { return m_relays.at(relay).IsOutputOpen(); }
    int GetRelayMode(int relay) const { return Settings(relay).mode; }
    int GetRelayDoorSensor(int relay) const { return Settings(relay).doorSensor; }
    int GetRelayTrigOutput(int relay) const { return Settings(relay).linkedOutput; }
    bool GetRelayScheduleActivationEnable(int relay) const { return Settings(relay).scheduleActivation; }
    bool GetRelayScheduleTerminationEnable(int relay) const { return Settings(relay).scheduleTermination; }

    bool GetOpenDoorWarning() const { return m_openDoorWarning; }
    OpenDoorMode GetOpenDoorMode() const { return m_openDoorMode; }
    /// The seconds since the last opening that could have been announced; the most there are before the first.
    int64_t GetOpenInterval() const;
    void UpdateOpenInterval();

private:
    friend class CRelayData;

    struct ApiOrder;
    /// An emergency's hold to add or end: the local emergency, or a keep-open of the platform or of a rule.
    struct EmergencyOrder {
        HoldSource source;
        bool open;
        std::string_view relays;
        std::string_view initiator;
        int initiatorType;
        bool local;
        int holdMinutes = 0;
        std::string_view eventId;
    };
    struct EmergencyOutcome {
        std::string switched;
    };
    struct DtmfMatch {
        int relay;
        std::string code;
        std::optional<AccessFailure> failure;  ///< None when the door opened; absent while it awaits the server.
    };
    enum class ApiVerdict { Allowed, AskedServer, LocalInterlock, ServerInterlock, LockedDown };
    static constexpr Duration kNeverOpened = Duration::min();

    const RelaySettings& Settings(int relay) const { return m_relays.at(relay).settings; }

    void OnThreadRun();
    void Tick();
    RelayOutcome TrigLocked(CRelayData& relay, const RelayOpening& request, bool webRelay) const;
    bool IsTrigInterlocked(const CRelayData& relay, RelayType type) const;

    // What a relay sets off when it has switched.
    void OnRelayOpened(int relay);
    void OnRelayClosed(int relay) const;
    void SendOpenDoorWarning();
    void OnRelayTrigEvent(int relay, bool open) const;
    void OnActionEvent(int relay) const;

    bool LoadRelay(CRelayData& relay);
    bool LoadCommonSettings();
    bool DropLinksToDoors();
    bool ReleaseFormerDoors();
    static void UpdateAuthData();

    ApiVerdict JudgeApiOrder(const ApiOrder& order, ApiOrderSource source) const;
    /// True when it shut a bistable door.
    bool CarryOutApiOrder(const ApiOrder& order);
    /// The listed relays that an emergency may take.
    std::string EmergencyTargets(bool open, std::string_view relays, bool local) const;
    bool IsOpenToEmergency(const CRelayData& relay, bool open, bool local) const;
    std::optional<std::string> ChangeEmergencyHold(const EmergencyOrder& order,
                                                   const std::function<void(std::string_view)>& beforeSwitching = {});
    /// The relays on which a hold of the source stands; needs the relay mutex.
    std::string RelaysHeldBy(HoldSource source) const;
    /// Ends an emergency's hold on the listed relays; the doors that no emergency holds any more are returned, and the
    /// plain outputs that it let go of.
    std::string EndEmergencyHolds(HoldSource source, std::string_view eventId, std::string_view relays);
    bool SwitchForEmergency(CRelayData& relay, bool open, bool toSchedule) const;
    static void RecordEmergencyOpening(const EmergencyOutcome& outcome, std::string_view initiator, int initiatorType,
                                       bool local);
    void OnThreadHoldOpenTimeoutRun();
    /// Takes the relay mutex; true when the keep-opens that stand have changed.
    bool EndExpiredKeepOpens();
    // These need the relay mutex.
    /// Drives the relay as the hold in force on it asks, and says whether its output switched. `toSchedule` gives the
    /// door to its schedule at once when nothing above it stands, without shutting it between.
    bool ApplyHolds(CRelayData& relay, bool toSchedule = false);
    bool RefuseReturningApiHold(const CRelayData& relay) const;
    /// What the markers are to say, the ends that the report shows, and the keep-opens that a restart finds again;
    /// true when the markers or the keep-opens have changed, for `SaveKeepOpens`.
    bool NoteHolds();
    void NoteKeepOpenEnded(std::string_view eventId);
    void RestoreKeepOpens();
    /// Makes the keep-opens that stand durable, and the markers of the emergencies say whether one stands. It takes the
    /// relay mutex for a moment, and waits on the disk without it.
    void SaveKeepOpens();
    /// Whether the file does not hold the keep-opens as they stand, as after a write that it refused.
    bool KeepOpensUnsaved() const;

    std::vector<DtmfMatch> OnCheckDtmf(int key, int callId);
    std::optional<AccessFailure> OpenByDtmf(CRelayData& relay, int callId);
    AccessFailure OpenUnlessInterlocked(CRelayData& relay, int callId);
    static void ReportDtmf(const DtmfOpening& opening, AccessFailure failure, bool refusedByServer);
    void ResetDtmfLocked();

    DoorRelayStatus StatusOf(const CRelayData& relay) const;
    int64_t HoldOpenStopTime(const CRelayData& relay) const;
    /// Whether an emergency holds the door open, whoever drives the relay; read without the relay mutex.
    bool IsHeldOpenByEmergency(const CRelayData& relay) const;
    void ReloadAllDoorScheduleStatusInternal() const;

    CLock m_mutex;
    std::array<CRelayData, kRelayCount> m_relays;
    std::array<DtmfCode, 2> m_dtmfCodes;  ///< Of relays A and B.
    int m_hangUpDelaySeconds = 0;
    int64_t m_hangUpTicks = 0;
    int m_hangUpCall = 0;  ///< The call that the countdown ends.
    std::atomic<bool> m_webRelaysOnly = false;
    /// The web relay type's stored text is bad: its safe reading keeps cards off the local doors, but an input still
    /// drives its local door, so that a mistyped setting shuts nobody in.
    bool m_inputsKeepLocalDoors = false;

    std::atomic<bool> m_dtmfSucceeded = false;
    std::atomic<bool> m_openDoorWarning = false;
    std::atomic<OpenDoorMode> m_openDoorMode = OpenDoorMode::Inside;
    std::atomic<Duration> m_lastOpening{kNeverOpened};  ///< Of the uptime.
    std::atomic<int> m_monitorType = 0;
    std::atomic<bool> m_scheduleReloadWanted = false;

    std::array<DoorHolds, kRelayCount> m_holds;
    std::atomic<bool> m_inCloudEmergency = false;
    bool m_inLocalEmergency = false;  ///< As the marker is to say.
    std::string m_standingKeepOpens;  ///< As the file is to hold them.
    /// The last events whose keep-opens ended, the oldest first: a close retried after its event ended lets go of no
    /// other event's keep-open.
    std::vector<std::string> m_endedKeepOpens;
    std::set<std::string, std::less<>> m_keepOpenEvents;  ///< Those that stand, as `NoteHolds` last saw them.
    CLock m_keepOpensFileMutex;                           ///< Comes before the relay mutex.
    bool m_keepOpensRefused = false;                      ///< The file refused the last write; under its mutex.
    mutable CLock m_keptOpenMutex;                        ///< Comes after the others.
    std::string m_keptOpen;  ///< The keep-opens as the file holds them, once written or read.

    mutable CLock m_holdOpenEndMutex;  ///< Comes after the relay mutex.
    /// The ends of the emergencies that hold each door open, for the report, which reads them without the relay mutex.
    std::array<std::optional<Duration>, kRelayCount> m_holdOpenEnds;
    /// Whether an emergency holds each door open, as `NoteHolds` last saw it: a card resting at the reader keeps the
    /// relay in its own name meanwhile, and the door is the emergency's all the same.
    std::array<bool, kRelayCount> m_heldOpen{};

    Worker m_relayThread;
    Worker m_holdOpenTimeoutThread;
};

inline CRelayControl* GetRelayControl() {
    return CRelayControl::GetInstance();
}
