#include "common/items/ActionUrl.h"
#include "common/items/Management.h"
#include "common/items/Relays.h"
#include "common/items/WebRelays.h"
#include "doors/DoorLock.h"
#include "doors/Inputs.h"
#include "doors/RelayControl.h"
#include "doors/Update.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

/// "user:password" of the door's HTTP user, for the device's other processes.
constexpr const char* kDoorUserFile = "/tmp/door.user";

void LoadOpening(RelaySettings& settings, int relay) {
    settings.holdSeconds = item::kRelayHoldTime[relay].Get();
    settings.delaySeconds = item::kRelayOpenDelay[relay].Get();
    settings.mode = item::kRelayMode[relay].Get() == kRelayBistable ? kRelayBistable : kRelayMonostable;
    settings.linkedOutput = item::kRelayLinkedOutput[relay].Get();
    settings.doorSensor = item::kRelayDoorSensor[relay].Get();
    settings.actionEmail = item::kRelayActionEmail[relay].IsOn();
    settings.unlockTypes = item::kRelayUnlockTypes[relay].Get();
}

void LoadInterlock(CRelayData& relay) {
    const int index = relay.GetID();
    relay.settings.interlocked = relay.IsDoor() && item::kRelayInterlock[index].IsOn();
    relay.settings.interlockSensor = item::kRelayInterlockSensor[index].Get();
    relay.settings.interlockSource = item::kRelayInterlockSource[index].Get();
}

void LoadScheduleSwitches(CRelayData& relay) {
    relay.settings.scheduleActivation = item::kRelayScheduleActivation[relay.GetID()].IsOn();
    if (Update(relay.settings.scheduleTermination, item::kRelayScheduleTermination[relay.GetID()].IsOn()))
        relay.ResetScheduleCheckType();
}

/// Which level keeps a lock shut is a matter of its wiring, which a bad contact type does not say: the door keeps the
/// rest that it has, and a relay that just became a door rests unpowered.
bool LoadContactType(CRelayData& relay, bool wasDoor) {
    const IntItem& contactType = item::kRelayContactType[relay.GetID()];
    const bool on = contactType.IsOn();
    if (wasDoor && contactType.ReadsAsSafe())
        return false;
    return relay.ApplyContactType(on, !wasDoor);
}

}  // namespace

void CRelayControl::ReloadCfg() {
    bool changed = false;
    bool droppedLinks = false;
    {
        const DoorLock guard(m_mutex);
        changed |= LoadCommonSettings();
        for (CRelayData& relay : m_relays)
            changed |= LoadRelay(relay);
        changed |= ReleaseFormerDoors();
        droppedLinks = DropLinksToDoors();
    }
    if (droppedLinks)
        SaveDoorSettingsInBackground();
    UpdateAuthData();
    if (changed)
        ReportRelayStatus();
}

/// True when the door status report may have changed, as for the steps below.
bool CRelayControl::LoadCommonSettings() {
    for (size_t slot = 0; slot < m_dtmfCodes.size(); ++slot)
        m_dtmfCodes[slot].Configure(item::kDtmfCodeOption.Get(), item::kDtmfSingleKey[slot].Get(),
                                    item::kDtmfCode[slot].Get());
    m_hangUpDelaySeconds = item::kHangUpAfterOpenDelay.Get();
    m_openDoorWarning = item::kOpenDoorWarning.IsOn();
    const int webRelayType = item::kWebRelayType.Get();
    m_webRelaysOnly = webRelayType != kLocalRelaysOnly && webRelayType != kLocalAndWebRelays;
    m_inputsKeepLocalDoors = item::kWebRelayType.ReadsAsSafe();
    return Update(m_monitorType, item::kDoorMonitorType.Get());
}

bool CRelayControl::LoadRelay(CRelayData& relay) {
    const int index = relay.GetID();
    const bool wasDoor = relay.IsDoor();
    if (index >= kDoorRelayCount)
        relay.settings.usage = item::kOutputUsage[index - kDoorRelayCount].Get();
    LoadOpening(relay.settings, index);
    LoadInterlock(relay);
    LoadScheduleSwitches(relay);
    if (!relay.IsBistable())
        relay.Unlatch();

    bool changed = Update(relay.settings.reported, item::kRelayReport[index].IsOn());
    changed |= Update(relay.settings.statusInput, SensorNamed(item::kRelayStatusInput[index].Get()));
    if (relay.IsDoor()) {
        changed |= LoadContactType(relay, wasDoor);
        DoorHolds& holds = m_holds[index];
        item::kRelayLockDown[index].IsOn() ? holds.Add(HoldSource::Lockdown) : void(holds.End(HoldSource::Lockdown));
        changed |= ApplyHolds(relay, true);
    }
    return changed;
}

/// Neither the schedule nor an API order goes on holding an output that is no door.
bool CRelayControl::ReleaseFormerDoors() {
    bool released = false;
    for (CRelayData& relay : m_relays) {
        if (!relay.IsDoor())
            m_holds[relay.GetID()].End(HoldSource::Api);
        if (!relay.IsDoor() && (relay.GetType() == RelayType::Schedule || relay.GetType() == RelayType::Api)) {
            relay.Release(CRelayData::Logging::Always);
            released = true;
        }
    }
    return released;
}

/// One door must not open another by a link. True when a setting was rewritten.
bool CRelayControl::DropLinksToDoors() {
    bool dropped = false;
    for (CRelayData& relay : m_relays) {
        const int output = relay.settings.linkedOutput;
        if (output > kDoorRelayCount && IsDoor(output - 1)) {
            relay.settings.linkedOutput = 0;
            item::kRelayLinkedOutput[relay.GetID()].Set(0);
            dropped = true;
        }
    }
    return dropped;
}

/// Every change of the door settings comes here, on the loop that moves the relays: the file is written only when
/// what it says changes.
void CRelayControl::UpdateAuthData() {
    if (!item::kHttpOpenEnabled.IsOn()) {
        RemoveFile(kDoorUserFile);
        return;
    }
    const std::string login = item::kHttpOpenUser.Get() + ':' + item::kHttpOpenPassword.Get();
    if (ReadFile(kDoorUserFile) != login && !WriteFile(kDoorUserFile, login, kOwnerOnly))
        kt_log_err("%s-%s-%d: cannot write %s", KT_HERE, kDoorUserFile);
}
