#include "core/OldConfigCompat.h"

#include "common/ActionUrlEvents.h"
#include "common/items/Access.h"
#include "common/items/ActionUrls.h"
#include "common/items/Alarms.h"
#include "common/items/Controller.h"
#include "common/items/Relays.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr int kOldInputCount = item::kOldSensorRelay.size();

TextItem AlarmUrl(int event) {
    return item::kAlarmActionUrls[event - ACTION_URL_INPUTBREAKINALARM5];
}

bool WasSensorOf(int oldInput, int relay) {
    return relay < kDoorRelayCount && item::kOldSensorRelay[oldInput].Get() == relay + 1;
}

/// The first input that named the relay becomes its sensor.
void MoveDoorSensor(int relay) {
    for (int input = 0; input < kOldInputCount; ++input) {
        if (!WasSensorOf(input, relay))
            continue;
        item::kRelayDoorSensor[relay].Set(input + 1);
        item::kBreakInAlarm[relay].Set(1);
        item::kBreakInOutputs[relay].Set(item::kOldBreakInOutputs[input].Get());
        item::kBreakInEmail[relay].Set(item::kOldBreakInEmail[input].Get());
        return;
    }
    item::kRelayDoorSensor[relay].Set(0);
    item::kBreakInAlarm[relay].Set(0);
}

/// Returns whether a URL was moved.
bool MoveBreakInUrl(int relay) {
    const TextItem target = AlarmUrl(ACTION_URL_RELAYABREAKINALARM + relay);
    if (!target.Get().empty())
        return false;
    for (int input = 0; input < kOldInputCount; ++input) {
        const std::string url = AlarmUrl(ACTION_URL_INPUTBREAKINALARM5 + input).Get();
        if (WasSensorOf(input, relay) && !url.empty()) {
            target.Set(url);
            return true;
        }
    }
    return false;
}

/// The readers' masks grew from four relays to eight, with the first relay in the highest bit.
void WidenReaderMasks() {
    for (int channel = 0; channel < kReaderChannelCount; ++channel) {
        const IntItem mask = item::kOsdpDoorMask[channel];
        mask.Set((mask.Get() & 0xf) << 4);
    }
}

/// Everything but widening the masks may be repeated. That is saved in one transaction with the note that it is done.
bool OldConfigCompat() {
    bool movedUrl = false;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        MoveDoorSensor(relay);
        movedUrl |= MoveBreakInUrl(relay);
    }
    if (!item::kReaderMasksWidened.IsOn())
        WidenReaderMasks();
    item::kReaderMasksWidened.Set(1);
    return SaveAndAnnounceSection(section::kDoor) == 0 &&
           (!movedUrl || SaveAndAnnounceSection(section::kFeatures) == 0);
}

}  // namespace

void MigrateOldConfigOnce() {
    if (FileExists(kConfigMigratedMarker) || !OldConfigCompat() || !WriteFile(kConfigMigratedMarker, ""))
        return;
    item::kReaderMasksWidened.Set(0);
    SaveSection(section::kDoor);
    kt_log_info("[%s-%s-%d]: Old config compat ", KT_HERE);
}
