#pragma once

#include <array>
#include <optional>

#include "common/Limits.h"
#include "common/Lock.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// The indicator LEDs of the station.
enum LedId : int { kLedRunning, kLedSpare, kLedPlatform, kLedCardRead, kLedDoorInputs, kLedAuxInputs, kLedCount };

enum LED_STATE_E { LED_STATE_OFF = 0, LED_STATE_ON = 1, LED_STATE_BLINK = 2 };

/// The usual half period of a blink, and the duration of a state that lasts until the next one is set.
inline constexpr int kLedBlinkMs = 500;
inline constexpr int kLedEndless = -1;

/// What the LEDs of a Wiegand reader show.
enum class ReaderLight { Idle = 0, Granted = 1, Refused = 2, Lockdown = 3, DoorOpen = 4 };

enum class DoorLightEvent { Switched = 0, LockdownOn = 1, LockdownOff = 2 };

/// Drives the indicator LEDs and the LED lines of the Wiegand readers from its own thread. Any thread may call it,
/// also with the relay mutex or the input state lock held.
class CLedControl : public Singleton<CLedControl> {
public:
    int Init();
    void ReloadCfg();

    /// Returns 0, or -1 for an unknown LED. Times count in whole passes of 200 ms.
    int SetLedState(int id, LED_STATE_E state, int onMs = 0, int offMs = 0, int durationMs = kLedEndless);

    /// Unless forced, door events replace no lockdown, and a closing door does not cut a verdict short.
    void UpdateWiegandRGBState(int reader, ReaderLight state, bool force);
    /// Updates the readers that show this door sensor.
    void UpdataInputRGBState(int input);
    /// Updates the readers that show this door, 1 to 8.
    void UpdataDoorRGBState(int door, bool open, DoorLightEvent event = DoorLightEvent::Switched);

    // This model has no LEDs for the state of a call.
    int SetSendLed() { return 0; }
    int SetTalkLed() { return 0; }
    int SetRecvLed() { return 0; }

private:
    struct Indicator {
        LED_STATE_E state = LED_STATE_OFF;
        int onTicks = 0;
        int offTicks = 0;
        bool nextPhaseIsOn = false;
        int phaseTicksLeft = 0;
        int ticksLeft = kLedEndless;
        bool dirty = true;

        /// The level to write in this pass, if any.
        std::optional<bool> Tick();
    };

    struct Wiegand_RGB_DATA_T {
        ReaderLight state = ReaderLight::Idle;
        int ticks = 0;  ///< Spent showing a verdict.
        int door = 0;
        bool showsSensor = false;
        bool changed = false;
    };

    /// Bit r belongs to reader r.
    struct Colours {
        int red = 0;
        int green = 0;
        int blue = 0;
        bool refresh = false;  ///< Write them even though they are the same.
    };

    int StartLEDThread();
    void Run();
    void DriveIndicators();
    void DriveReaders();
    Colours TickReaders();
    static void UpdateRGBStateAfterOpenDoor(Wiegand_RGB_DATA_T& reader);
    void Show(int reader, ReaderLight light, bool force);

    CLock m_lock;
    std::array<Indicator, kLedCount> m_indicators;
    std::array<Wiegand_RGB_DATA_T, kReaderPortCount> m_readers;
    Colours m_written;  ///< The LED thread's own.
    Worker m_thread;
};

inline CLedControl* GetLedControl() {
    return CLedControl::GetInstance();
}
