#include "common/items/Alarms.h"
#include "common/items/Inputs.h"
#include "doors/AlarmControl.h"
#include "doors/DoorLock.h"
#include "doors/InputControl.h"
#include "doors/RelayControl.h"
#include "doors/Update.h"
#include "management/DclientControl.h"

namespace {

/// Of the outputs E to H, an exit button may work only doors, and a door position sensor only those that are none.
bool DropIfUnfit(int input, int& relayNumber, const IntItem& setting) {
    if (relayNumber <= kDoorRelayCount || IsAuxInput(input) ||
        GetRelayControl()->IsDoor(relayNumber - 1) == IsExitButton(input))
        return false;
    relayNumber = 0;
    setting.Set(0);
    return true;
}

}  // namespace

void CInputControl::ReloadCfg() {
    const DoorLock guard(m_stateLock);
    m_tamperInput = item::kTamperAlarm.IsOn() ? kFirstAuxInput + item::kTamperInput.Get() : kNoInput;
    m_localEmergencyAction = item::kLocalEmergencyAction.Get();

    bool changed = false;
    for (int input = 0; input < kInputCount; ++input)
        changed |= LoadInput(input);
    DropUnfitBindings();
    ApplyMonitorType(changed);
    for (const int input : kSensorInputs)
        LoadBreakIn(input);
    UpdateLedState();
}

/// True when the door status report may have changed.
bool CInputControl::LoadInput(int input) {
    Input& state = m_inputs[input];
    state.email = item::kInputActionEmail[input].IsOn();
    state.actionUrl = item::kInputActionUrl[input].IsOn();
    state.localEmergency = item::kInputLocalEmergency[input].IsOn();
    // A sensor whose switch is bad works, so that its door relocks as it shuts, but opens no door, as it would not
    // while switched off. An exit button whose switch is bad is off.
    state.opensDoors = !item::kInputOpenMode[input].ReadsAsSafe();
    state.openRelay = state.opensDoors ? item::kInputOpenRelay[input].Get() : 0;
    state.closeRelay = item::kInputCloseRelay[input].Get();
    if (IsSensor(input)) {
        state.timeoutEnabled = item::kSensorOpenTimeout[SensorIndex(input)].IsOn();
        state.reportTimeout = item::kSensorReportTimeout[SensorIndex(input)].IsOn();
        state.closeAtRestore = item::kSensorCloseAtRestore[SensorIndex(input)].IsOn();
    }
    state.delaySeconds = IsAuxInput(input) && !state.timeoutEnabled ? 0 : item::kInputDelay[input].Get();

    bool changed = Update(state.enabled, item::kInputOpenMode[input].IsOn());
    changed |= Update(state.triggerLevel, item::kInputTriggerLevel[input].Get());
    changed |= Update(state.reported, IsExitButton(input) && item::kExitButtonReport[IndexInKind(input)].IsOn());
    return changed;
}

void CInputControl::DropUnfitBindings() {
    bool dropped = false;
    for (int input = 0; input < kInputCount; ++input) {
        dropped |= DropIfUnfit(input, m_inputs[input].openRelay, item::kInputOpenRelay[input]);
        dropped |= DropIfUnfit(input, m_inputs[input].closeRelay, item::kInputCloseRelay[input]);
    }
    if (dropped)
        SaveDoorSettingsInBackground();
}

void CInputControl::ApplyMonitorType(bool inputsChanged) {
    const int type = item::kDoorMonitorType.Get();
    const bool typeChanged = Update(m_monitorType, type);
    if (!typeChanged && !inputsChanged)
        return;
    CDclientControl::GetInstance()->SetReportDoorType(type);
    if (typeChanged && type == kMonitorNone) {
        CDclientControl::GetInstance()->ReportLatestDoorStatus();
    } else {
        ReportInputStatus();
        GetRelayControl()->ReportRelayStatus();
    }
}

void CInputControl::LoadBreakIn(int input) {
    Input& state = m_inputs[input];
    const int relay = GetRelayControl()->GetGuardedDoor(input);
    state.doorRelay = relay + 1;
    state.breakInEnabled = relay >= 0 && item::kBreakInAlarm[relay].IsOn();
    if (state.breakInRaised && (!state.breakInEnabled || !state.enabled || state.WorksRelays()))
        GetAlarmControl()->StopBreakInAlarm(input, false);
}
