#pragma once

#include <array>
#include <functional>
#include <span>

#include "platform/device/Device.h"

// The outside of the simulated board: what a person at the door does, and what they would see.
// Only the host's console and the tests use it. Any thread may call it.

namespace board {

inline constexpr int kRelays = 8;
inline constexpr int kOutputs = 8;
inline constexpr int kInputs = 12;
inline constexpr int kLeds = 6;
inline constexpr int kPushButton = 32;

/// Everything that the library has set, and the levels that it can read.
struct State {
    std::array<int, kRelays> relays{};
    std::array<int, kOutputs> outputs{};
    std::array<int, kOutputs> outputModes{};
    std::array<int, kInputs> inputs{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<int, kLeds> leds{};
    std::array<int, 3> readerLeds{};  ///< The red, green and blue masks.
    KeyLeds keyLeds{};
    int wiegandType = 0;
    int wiegandSetting = 0;
    std::array<int, rfid_data_t::kInputs> wiegandParityCheck{};
    int rs485Mask = 0;
    int backlight = 0;
    int bias = 0;
    int displayRefreshes = 0;
    int tamper = 0;
    int tamperSensorOn = 0;
    int tamperThreshold = 0;
    int lightMax = 0;
    int lightMin = 0;
    int temperature = 200;
    int heater = 0;
    int pushButton = 0;
    int onHook = 1;
    int watchdogSeconds = 0;
    int reboots = 0;
};

/// The parts whose changes are reported. Their numbers count from 1; the reader LEDs' are 1 red, 2 green, 3 blue.
enum class Part { Relay, Output, Led, ReaderLeds, Heater, Backlight, Reboot };

/// Called on the thread that made the change. It must not call the board.
using Observer = std::function<void(Part part, int number, int level)>;
void SetObserver(Observer observer);

/// Returns the board to its power-on state. No worker may be running.
void PowerOn();
State Snapshot();

// These return false when the library has left too many events unread.
bool SetKey(int code, bool down);  ///< `DeviceEvent::kResetButton` works the reset button.
bool SetInput(int input, int level);
bool SetTamper(int level);
bool SendEvent(uint16_t type, uint16_t code, int32_t value);
bool SendCardRecord(const rfid_data_t& record);
bool SendCardFrame(int input, std::span<const uint8_t> bytes, int bits);  ///< Input 0 to 7.

void SetTemperature(int tenthsOfADegree);
void SetOnHook(bool onHook);

/// Reboots the device when the watchdog has run out. The host calls it with each tick.
void CheckWatchdog();

}  // namespace board
