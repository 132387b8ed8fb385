#include "doors/LedControl.h"

#include <utility>

#include "common/items/Outputs.h"
#include "doors/InputControl.h"
#include "doors/Periodic.h"
#include "doors/RelayControl.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"

namespace {

constexpr int kTickMs = 200;
/// The board's number of each `LedId`.
constexpr std::array<int, kLedCount> kDeviceLeds = {1, 2, 4, 5, 3, 6};
/// How long a reader shows a verdict, and how often a refusal is written again meanwhile.
constexpr int kVerdictTicks = 25;
constexpr int kRefusalRepeatTicks = 5;

bool IsVerdict(ReaderLight light) {
    return light == ReaderLight::Granted || light == ReaderLight::Refused;
}

bool MayReplace(ReaderLight shown, ReaderLight wanted) {
    if (wanted == ReaderLight::Idle && IsVerdict(shown))
        return false;
    return shown != ReaderLight::Lockdown || (wanted != ReaderLight::Idle && wanted != ReaderLight::DoorOpen);
}

ReaderLight DoorLight(bool open) {
    return open ? ReaderLight::DoorOpen : ReaderLight::Idle;
}

/// The door's sensor input when it has one that is switched on, else `kNoInput`.
int WorkingSensor(int door) {
    const int input = door > 0 ? GetRelayControl()->GetDoorSensorInput(door - 1) : kNoInput;
    return input != kNoInput && GetInputControl()->GetInputOpenMode(input) ? input : kNoInput;
}

}  // namespace

int CLedControl::Init() {
    ReloadCfg();
    return StartLEDThread();
}

int CLedControl::StartLEDThread() {
    return m_thread.Start("Leds", [this] { Run(); }) ? 0 : 1;
}

void CLedControl::ReloadCfg() {
    const AutoLock guard(m_lock);
    for (int index = 0; index < kReaderPortCount; ++index) {
        const int door = item::kReaderLedDoor[index].Get();
        const bool showsSensor = item::kReaderLedSource[index].Get() == 1;
        if (door != m_readers[index].door || showsSensor != m_readers[index].showsSensor)
            m_readers[index] = {.door = door, .showsSensor = showsSensor, .changed = true};
    }
}

int CLedControl::SetLedState(int id, LED_STATE_E state, int onMs, int offMs, int durationMs) {
    if (id < 0 || id >= kLedCount) {
        kt_log_warn("[%s-%s-%d] invalid led id:%d", KT_HERE, id);
        return -1;
    }
    const AutoLock guard(m_lock);
    Indicator& led = m_indicators[id];
    if (state == LED_STATE_BLINK) {
        led.onTicks = onMs / kTickMs;
        led.offTicks = offMs / kTickMs;
        led.nextPhaseIsOn |= led.state != LED_STATE_BLINK;
    }
    led.state = state;
    led.ticksLeft = durationMs < 1 ? kLedEndless : durationMs / kTickMs;
    led.dirty = true;
    return 0;
}

void CLedControl::UpdateWiegandRGBState(int reader, ReaderLight state, bool force) {
    if (reader < 0 || reader >= kReaderPortCount)
        return;
    const AutoLock guard(m_lock);
    Show(reader, state, force);
}

void CLedControl::UpdataInputRGBState(int input) {
    const AutoLock guard(m_lock);
    for (int reader = 0; reader < kReaderPortCount; ++reader) {
        if (m_readers[reader].showsSensor && IsSensor(input) && WorkingSensor(m_readers[reader].door) == input)
            Show(reader, DoorLight(GetInputControl()->IsTriggered(input)), false);
    }
}

void CLedControl::UpdataDoorRGBState(int door, bool open, DoorLightEvent event) {
    if (door < 1 || door > kRelayCount) {
        kt_log_debug("%s-%s-%d:Update Door RGB Pos ErrId:%d", KT_HERE, door);
        return;
    }
    if (const int usage = GetRelayControl()->GetRelayOpenStatus(door - 1); usage != kRelayDoor) {
        kt_log_debug("%s-%s-%d:Relay %d Status is %d not Door Status", KT_HERE, door, usage);
        return;
    }
    const AutoLock guard(m_lock);
    for (int reader = 0; reader < kReaderPortCount; ++reader) {
        if (m_readers[reader].door != door)
            continue;
        if (event != DoorLightEvent::Switched)
            Show(reader, event == DoorLightEvent::LockdownOn ? ReaderLight::Lockdown : ReaderLight::Idle, true);
        else if (!m_readers[reader].showsSensor)
            Show(reader, DoorLight(open), false);
    }
}

void CLedControl::Show(int index, ReaderLight light, bool force) {
    Wiegand_RGB_DATA_T& reader = m_readers[index];
    if (!force && !MayReplace(reader.state, light))
        return;
    if (reader.state != light)
        kt_log_debug("%s-%s-%d:Update RGB State Reader is:%d OldState is:%d New State is:%d ", KT_HERE, index,
                     static_cast<int>(reader.state), static_cast<int>(light));
    reader.state = light;
    reader.ticks = 0;
}

void CLedControl::Run() {
    RunEvery(std::chrono::milliseconds(kTickMs), [this] {
        DriveIndicators();
        DriveReaders();
    });
}

std::optional<bool> CLedControl::Indicator::Tick() {
    if (ticksLeft >= 0 && --ticksLeft < 1) {
        ticksLeft = kLedEndless;
        state = LED_STATE_OFF;
        dirty = true;
    }
    const bool wasSet = std::exchange(dirty, false);
    if (state != LED_STATE_BLINK)
        return wasSet ? std::optional(state == LED_STATE_ON) : std::nullopt;
    if (phaseTicksLeft > 0) {
        --phaseTicksLeft;
        return std::nullopt;
    }
    phaseTicksLeft = nextPhaseIsOn ? onTicks : offTicks;
    return std::exchange(nextPhaseIsOn, !nextPhaseIsOn);
}

void CLedControl::DriveIndicators() {
    std::array<std::optional<bool>, kLedCount> levels;
    {
        const AutoLock guard(m_lock);
        for (int id = 0; id < kLedCount; ++id)
            levels[id] = m_indicators[id].Tick();
    }
    for (int id = 0; id < kLedCount; ++id) {
        if (levels[id])
            devctrl_set_led(kDeviceLeds[id], *levels[id]);
    }
}

void CLedControl::DriveReaders() {
    const Colours colours = TickReaders();
    if (!colours.refresh && colours.red == m_written.red && colours.green == m_written.green &&
        colours.blue == m_written.blue)
        return;
    kt_log_debug("%s-%s-%d:set wiegand_rgb R(%d) G(%d) B(%d) ", KT_HERE, colours.red, colours.green, colours.blue);
    devctrl_set_wiegand_rgb_output_all(colours.red, colours.green, colours.blue);
    m_written = colours;
}

CLedControl::Colours CLedControl::TickReaders() {
    const AutoLock guard(m_lock);
    Colours colours;
    for (int index = 0; index < kReaderPortCount; ++index) {
        Wiegand_RGB_DATA_T& reader = m_readers[index];
        const bool changed = std::exchange(reader.changed, false);
        if (changed || (IsVerdict(reader.state) && reader.ticks++ == kVerdictTicks))
            UpdateRGBStateAfterOpenDoor(reader);

        const bool refused = reader.state == ReaderLight::Refused;
        colours.red |= (refused || reader.state == ReaderLight::Lockdown) << index;
        colours.green |= (reader.state == ReaderLight::Granted || reader.state == ReaderLight::DoorOpen) << index;
        colours.blue |= refused << index;
        colours.refresh |= changed || (refused && reader.ticks % kRefusalRepeatTicks == 1);
    }
    return colours;
}

void CLedControl::UpdateRGBStateAfterOpenDoor(Wiegand_RGB_DATA_T& reader) {
    const CRelayControl& relays = *GetRelayControl();
    if (reader.door == 0) {
        reader.state = ReaderLight::Idle;
    } else if (relays.IsRelayLockDown(reader.door - 1)) {
        reader.state = ReaderLight::Lockdown;
    } else if (reader.showsSensor) {
        const int sensor = WorkingSensor(reader.door);
        reader.state = DoorLight(sensor != kNoInput && GetInputControl()->IsTriggered(sensor));
    } else {
        reader.state = DoorLight(relays.IsOutputOpen(reader.door - 1));
    }
}
