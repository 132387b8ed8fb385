/*
 * Opens and closes the relays under one mutex and passes on what follows from a switch. Trig
 * checks the interlock, and TrigLocked then chooses between a plain timed output, the web relays
 * and the relay's own trigger logic. The close methods first ask whether their way of shutting may
 * end what keeps the relay open, so a hold outlasts an ordinary close. Init restores the standing
 * keep-opens before it starts the workers, one of which runs Tick to advance the countdowns.
 */
#include "doors/RelayControl.h"

#include <algorithm>
#include <limits>

#include "common/Message.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "core/DoorControl.h"
#include "doors/DoorLock.h"
#include "doors/InputControl.h"
#include "doors/Output12VControl.h"
#include "doors/Periodic.h"
#include "doors/WebRelayControl.h"
#include "events/ActionUrlControl.h"
#include "management/DclientControl.h"
#include "platform/device/Device.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr Duration kTick = Duration(1s) / kRelayTicksPerSecond;
/// Openings that follow each other more closely are announced once.
constexpr int kWarningIntervalSeconds = 2;

void LogDisabledOutput(int relay) {
    kt_log_info("DOORLOG:Auxiliary Output %d is Disabled!!!", relay - kDoorRelayCount);
}

// The sensor setting counts inputs from 1, so a setting of 3 reads input index 2. Any setting
// outside the inputs, other than the one that always shows open, leaves the relay's own status to
// decide.
bool CountsAsOpenForInterlock(const CRelayData& relay) {
    const int sensor = relay.settings.interlockSensor;
    if (sensor == item::kInterlockSensorShowsOpen)
        return true;
    return relay.GetStatus() || (sensor >= 1 && sensor <= kInputCount && GetInputControl()->IsTriggered(sensor - 1));
}

/// Why a door that has just closed must stay unlocked, or null.
const char* ReasonNotToRelock(const CRelayControl& relays, int relay) {
    const DoorMode mode = relays.GetDoorStatusMode(relay);
    // An index outside the relays reads as not open too, so it gets this reason and is not closed.
    if (!relays.GetRelayDataStatus(relay))
        return "it is not open";
    if (!relays.MayShut(relay, DoorShutting::RelockWhenDoorClosed))
        return "it is held open";
    if (relays.GetRelayMode(relay) == kRelayBistable)
        return "it is bistable";
    // Shutting the relay here would work against the mode that the schedule has set for the door.
    if (mode == DoorMode::Lockdown || mode == DoorMode::HoldOpen)
        return "its schedule governs it";
    return nullptr;
}

}  // namespace

// Each relay's ID equals its array index; the methods here use the two interchangeably.
CRelayControl::CRelayControl() {
    for (int relay = 0; relay < kRelayCount; ++relay)
        m_relays[relay].SetID(relay);
}

int CRelayControl::Init() {
    // A second call must not clear holds that are in force while the relay thread runs.
    if (m_relayThread.IsRunning())
        return 0;
    // The local emergency and API holds end with a run; a keep-open, which the platform was told of, stands again, as
    // a lockdown does.
    RemoveTree(kCloudEmergencyMarker);
    RemoveTree(kLocalEmergencyMarker);
    {
        const DoorLock guard(m_mutex);
        for (DoorHolds& holds : m_holds)
            holds.Clear();
        for (CRelayData& relay : m_relays)
            relay.SetCardRests(false);
        m_inCloudEmergency = false;
        m_inLocalEmergency = false;
    }
    ReloadCfg();
    {
        // The lock covers this block alone, because SaveKeepOpens takes the same mutex itself and
        // the mutex is not recursive.
        const DoorLock guard(m_mutex);
        RestoreKeepOpens();
    }
    SaveKeepOpens();
    // The threads start last, so that neither meets holds that are only partly restored.
    m_relayThread.Start("RlyCtl", [this] { OnThreadRun(); });
    m_holdOpenTimeoutThread.Start("RlyCtl-HoldTO", [this] { OnThreadHoldOpenTimeoutRun(); });
    return 0;
}

void CRelayControl::OnThreadRun() {
    RunEvery(kTick, [this] { Tick(); });
}

// One lock covers the whole pass. A hang-up countdown of 1 reaches 0 in this tick and fires; at 0
// none is pending, so it does not fire again.
void CRelayControl::Tick() {
    const DoorLock guard(m_mutex);
    for (CRelayData& relay : m_relays) {
        relay.UpdateTick();
        relay.UpdateTriggerTick();
    }
    // Left to the hub, which alone may read the call list, and whose hang-up comes back to `ResetDtmf`.
    if (m_hangUpTicks > 0 && --m_hangUpTicks == 0)
        CDoorControl::GetInstance()->HangUpAfterOpening(m_hangUpCall, 1);
}

RelayOutcome CRelayControl::Trig(int index, OpenDoorMode openDoorMode, bool webRelay, RelayType type,
                                 std::string_view scheduleRelays, int userId, bool lockdownBypass,
                                 std::string_view initiator) {
    // Only indexes that are too large end here. A negative one goes on, since it may still ask for
    // the web relays.
    if (index >= kRelayCount)
        return {};
    // Stored before the relay moves, because SendOpenDoorWarning reads it to choose the camera
    // message.
    m_openDoorMode = openDoorMode;
    RelayOpening request{.type = type,
                         .userId = userId,
                         .scheduleRelays = scheduleRelays,
                         .lockdownBypass = lockdownBypass,
                         .byInput = openDoorMode == OpenDoorMode::Input,
                         .initiator = index < kDoorRelayCount ? initiator : std::string_view()};
    // IsDoor is false for a negative index, which keeps the array access within bounds.
    if (IsDoor(index) && request.MayActOnSchedule(index))
        request.inOldCloudSchedule = m_relays[index].RefreshSchedule();

    // The interlock is tested and the relay opened under the same lock. Otherwise two interlocked
    // doors could each find the other shut and both open.
    const DoorLock guard(m_mutex);
    if (index >= 0 && IsTrigInterlocked(m_relays[index], type)) {
        kt_log_info("%s-%s-%d: relay:%d blocked by interlock, type:%d", KT_HERE, index, static_cast<int>(type));
        return {.reason = AccessFailure::RelayInterlock};
    }
    if (index < 0) {
        // Naming no relay of its own, it asks for the web relays alone.
        if (webRelay)
            GetWebRelayControl()->OpenRelay(0);
        kt_log_info("DOORLOG:Open Relay, Relay Id: %d, Status:Unknow Relay!", index);
        return {};
    }
    const RelayOutcome outcome = TrigLocked(m_relays[index], request, webRelay);
    if (webRelay && outcome.Opened())
        GetWebRelayControl()->OpenRelay(0);
    return outcome;
}

// The caller holds the relay mutex. An outcome of Opened may also stand for web relays that the
// caller has yet to move.
RelayOutcome CRelayControl::TrigLocked(CRelayData& relay, const RelayOpening& request, bool webRelay) const {
    using Change = RelayOutcome::Change;
    kt_log_info("DOORLOG:Open Relay ,Relay Id: %d, Status:Open Relay!", relay.GetID());
    const RelayOpening opening = relay.ConfiguredOpening(request);
    if (relay.IsDisabled()) {
        LogDisabledOutput(relay.GetID());
        return {};
    }
    // A plain output without a latch is simply opened for its configured times; an Open result of
    // 0 means success.
    if (!relay.IsDoor() && !relay.IsBistable())
        return {relay.Open({.holdSeconds = opening.holdSeconds, .delaySeconds = opening.delaySeconds}) == 0
                    ? Change::Opened
                    : Change::Refused};
    // Where the web relays alone are used, they are doors A to D.
    if (relay.GetID() < kDoorRelayCount && m_webRelaysOnly && !(request.byInput && m_inputsKeepLocalDoors))
        return {webRelay ? Change::Opened : Change::Refused};
    // Doors that keep their own relay and bistable outputs get here. A bistable one may close
    // instead of open, which the outcome tells the caller.
    return relay.Trigger(opening);
}

bool CRelayControl::IsTrigInterlocked(const CRelayData& relay, RelayType type) const {
    // A latched relay that is triggered by a type at least as high as the one holding it will
    // toggle shut. Closing a door cannot break the interlock, so that request passes even while
    // another door is open.
    const bool willClose = relay.IsLatched() && type >= relay.GetType();
    return type != RelayType::Schedule && type != RelayType::Emergency && !willClose &&
           CheckRelayInterlock(relay.GetID());
}

void CRelayControl::CloseRelay(int index) {
    if (!IsRelayIndex(index))
        return;
    const DoorLock guard(m_mutex);
    CRelayData& relay = m_relays[index];
    if (index >= kDoorRelayCount)
        kt_log_info("DOORLOG:Close Relay ,Relay Id: %d, Status:Close Relay!", index);

    // A bistable door that is not latched is already shut, so the close leaves it alone.
    const bool isClosedBistableDoor = relay.IsDoor() && relay.IsBistable() && !relay.IsLatched();
    // An output that is neither a door nor a plain output is not driven; the request just leaves a
    // line in the log.
    if (!relay.IsDoor() && relay.settings.usage != kRelayPlainOutput)
        LogDisabledOutput(index);
    else if (MayEnd(DoorShutting::InputClose, relay.GetType()) && !isClosedBistableDoor)
        relay.Close();
}

void CRelayControl::ForceCloseRelay(int relay) {
    if (!IsRelayIndex(relay)) {
        kt_log_err("[%s,%s,%d], Invalid RelayID %d", KT_HERE, relay);
        return;
    }
    const DoorLock guard(m_mutex);
    // The status also covers a relay that is about to open, so a delayed opening does not return
    // here.
    if (!m_relays[relay].GetStatus())
        return;
    if (!MayShut(relay, DoorShutting::SensorClosedAtRestore)) {
        kt_log_info("[%s,%s,%d], Relay %d is held open, not closed", KT_HERE, relay);
        return;
    }
    m_relays[relay].Close();
    kt_log_info("[%s,%s,%d], ForceCloseRelay %d success", KT_HERE, relay);
}

void CRelayControl::RelockWhenDoorClosed(int relay) {
    // The reasons are checked under the lock that the close needs, so no hold can be added between
    // the two.
    const DoorLock guard(m_mutex);
    if (const char* reason = ReasonNotToRelock(*this, relay)) {
        kt_log_err("[%s,%s,%d], Relay %d is not relocked: %s", KT_HERE, relay, reason);
        return;
    }
    m_relays[relay].Close();
    kt_log_info("[%s,%s,%d],Relocked when door closed success", KT_HERE);
}

bool CRelayControl::CheckRelayInterlock(int index) const {
    if (!IsRelayIndex(index)) {
        kt_log_info("%s-%s-%d:nRelayID:%d is not interlock", KT_HERE, index);
        return false;
    }
    const CRelayData& relay = m_relays[index];
    if (!relay.IsDoor())
        return false;
    // An emergency unlock outranks the interlock, so this test comes before the interlock setting
    // is read.
    if (relay.GetEmergencyStatus()) {
        kt_log_info("%s-%s-%d:nRelayID:%d EmergencyStatus is RELAY_EMERGENCY_UNLOCK, interlock invalid", KT_HERE,
                    index);
        return false;
    }
    if (!relay.settings.interlocked) {
        kt_log_info("%s-%s-%d:m_nRelayInterlockEnable is not enable", KT_HERE);
        return false;
    }
    const bool blocked = IsBlockedByInterlock(relay);
    kt_log_info("%s-%s-%d:CheckRelayInterlock ret: %d", KT_HERE, blocked);
    return blocked;
}

bool CRelayControl::IsBlockedByInterlock(const CRelayData& relay) const {
    // Both doors must be interlocked: with A and B interlocked and B open, A is blocked, but if A
    // is not interlocked it opens freely. The relay is told from the others by its address, so
    // callers must pass the array element and not a copy.
    return relay.IsDoor() && relay.settings.interlocked && std::ranges::any_of(m_relays, [&](const CRelayData& other) {
               return &other != &relay && other.settings.interlocked && CountsAsOpenForInterlock(other);
           });
}

void CRelayControl::CoverWiegandRelayEnable(int reader, bool* enable, int size) const {
    // A longer array would run past the relays, so it is left untouched.
    if (size > kRelayCount) {
        kt_log_err("%s-%s-%d: nSize:%d  > :%d, error", KT_HERE, size, kRelayCount);
        return;
    }
    for (int relay = 0; relay < size; ++relay) {
        // Relays that are not interlocked keep the caller's value. An interlocked one with source
        // 1 becomes true for reader 1 and false for reader 0, whatever it held before.
        if (Settings(relay).interlocked)
            enable[relay] = Settings(relay).interlockSource == reader;
    }
}

int CRelayControl::CoverInputTrigRelay(int relay, int input) const {
    for (const CRelayData& candidate : m_relays) {
        // Sources number the readers first and the inputs after them, so input 0 is stored as
        // kReaderPortCount. The first match wins, and with no match the caller's relay stands.
        if (candidate.settings.interlocked && candidate.settings.interlockSource == kReaderPortCount + input)
            return candidate.GetID();
    }
    return relay;
}

int CRelayControl::GetDoorSensorInput(int relay) const {
    return CInputControl::GetInputDoorSensorMap(GetRelayDoorSensor(relay));
}

int CRelayControl::GetDoorIdByDoorSensorBindInputId(int input) const {
    // An input that is no sensor ends the loop before its first pass and gives -1.
    for (int relay = 0; IsSensor(input) && relay < kRelayCount; ++relay) {
        if (GetDoorSensorInput(relay) == input)
            return relay;
    }
    return -1;
}

int CRelayControl::GetGuardedDoor(int input) const {
    // Searches downwards: if one input guards doors 1 and 4, this gives 4, while
    // GetDoorIdByDoorSensorBindInputId gives 1. Running out of relays leaves -1.
    int relay = kRelayCount - 1;
    while (relay >= 0 && !(IsDoor(relay) && GetDoorSensorInput(relay) == input))
        --relay;
    return relay;
}

int CRelayControl::GetRelayOpenStatus(int relay) const {
    if (!IsRelayIndex(relay))
        return kRelayDisabled;
    // The first kDoorRelayCount relays are doors whatever their usage setting says.
    return relay < kDoorRelayCount ? int{kRelayDoor} : Settings(relay).usage.load();
}

int CRelayControl::GetRelayStatus(int relay) const {
    return devctrl_get_relay(relay);
}

void CRelayControl::OnRelayOpened(int relay) {
    SendOpenDoorWarning();
    // Notifications number the relays from 1, so index 0 is sent as 1.
    CDclientControl::GetInstance()->NotifyDeviceTriggerRelay(relay + 1, 1);
    OnRelayTrigEvent(relay, true);
    GetOutput12VControl()->Trig();
    OnActionEvent(relay);
}

void CRelayControl::OnRelayClosed(int relay) const {
    ReportRelayStatus();
    CDclientControl::GetInstance()->NotifyDeviceTriggerRelay(relay + 1, 0);
    OnRelayTrigEvent(relay, false);
}

void CRelayControl::SendOpenDoorWarning() {
    if (!m_openDoorWarning)
        return;
    // The interval is in whole seconds and restarts at each opening, announced or not. Openings at
    // 0, 1, 2 and 3 seconds give one warning, at 0; the next at 5 seconds is announced again, but
    // one at 4.9 is not.
    if (GetOpenInterval() >= kWarningIntervalSeconds) {
        if (m_openDoorMode == OpenDoorMode::Inside)
            ipc_send(peer::kCamera, MSG_P2CAMERA_OPEN_DOOR_WARNING, 1, 0);
        else if (m_openDoorMode == OpenDoorMode::Outside)
            ipc_send(peer::kCamera, MSG_P2CAMERA_OPEN_DOOR_WARNING_2, 1, 0);
    }
    UpdateOpenInterval();
}

int64_t CRelayControl::GetOpenInterval() const {
    const Duration last = m_lastOpening.load();
    // Before the first opening the largest value passes any threshold, and subtracting the
    // smallest duration, which would overflow, is avoided.
    return last == kNeverOpened ? std::numeric_limits<int64_t>::max() : (Clock::Uptime() - last) / 1s;
}

void CRelayControl::UpdateOpenInterval() {
    m_lastOpening = Clock::Uptime();
}

void CRelayControl::OnRelayTrigEvent(int relay, bool open) const {
    CActionUrlCtrl& urls = *CActionUrlCtrl::GetInstance();
    if (!IsDoor(relay) || !urls.GetActionURLEnabled())
        return;
    // Each event family must stay consecutive, in relay order: index 2 gives the relay A event
    // plus 2, and index 5 the relay E event plus 1.
    if (relay < kDoorRelayCount)
        urls.TriggerActionUrlEvent((open ? ACTION_URL_RELAYATRIGGERED : ACTION_URL_RELAYACLOSED) + relay);
    else
        urls.TriggerActionUrlEvent((open ? ACTION_URL_RELAYETRIGGERED : ACTION_URL_RELAYECLOSED) + relay -
                                   kDoorRelayCount);
}

void CRelayControl::OnActionEvent(int relay) const {
    if (Settings(relay).actionEmail)
        PostToLoop(MSG_CTRL_DOORPHONE_ACTION_EMAIL, kActionByRelay);
}
