#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The hardware of the door station. Any thread may call these. A port to a real board implements this header.

// Relays, inputs and outputs.
void devctrl_set_relay(int relay, int level);  ///< Relay 0 to 7.
int devctrl_get_relay(int relay);
int devctrl_get_relay_in(int input);  ///< Input 1 to 12; they rest at 1.
int devctrl_get_tamper_alarm_status();

enum Output12VMode { k12VOff = 0, k12VOn = 1, k12VPulse = 2 };
void devctrl_set_12v_output(int output, int level, int mode);  ///< Output 0 to 7, and an `Output12VMode`.

// Keys and inputs arrive as events.
struct DeviceEvent {
    static constexpr uint16_t kKey = 1;      ///< `code` is a key code; `value` is 0 for up.
    static constexpr uint16_t kSignal = 21;  ///< `code` is one of those below; `value` is the level.

    static constexpr uint16_t kTamper = 7;
    static constexpr uint16_t kResetButton = 161;  ///< 0 while it is pressed.
    static constexpr uint16_t kDoorSignal = 164;
    static constexpr uint16_t kFirstInput = 193;
    static constexpr uint16_t kLastInput = 204;

    uint32_t seconds;
    uint32_t microseconds;
    uint16_t type;
    uint16_t code;
    int32_t value;
};
static_assert(sizeof(DeviceEvent) == 16 && offsetof(DeviceEvent, type) == 8);

/// A descriptor from which each read takes whole `DeviceEvent`s, or -1. The caller closes it.
int devctrl_open_keypad();
int devctrl_get_direct_key_value();  ///< 1 while the push button is held.
int devctrl_get_hook();              ///< 1 while the handset is on its hook, as on a device without one.

// Card inputs.
inline constexpr int32_t RFID_TYPE_LOCAL = 0x9000;
inline constexpr int32_t RFID_TYPE_OSDP = 0xa000;

struct rfid_data_t {
    static constexpr int kInputs = 8;
    static constexpr int kFrameBytes = 16;

    int32_t kind;
    /// Local: the bits received on each input, 0 for none. OSDP: the number of card bytes in row 0.
    int32_t count[kInputs];
    uint8_t data[kInputs][kFrameBytes];  ///< Most significant bit first.
};
static_assert(sizeof(rfid_data_t) == 164 && offsetof(rfid_data_t, data) == 36);

/// Waits for card data and returns the size of the record; 0 when the calling worker is asked to stop.
int devctrl_get_rf_data(rfid_data_t* record);
void devctrl_set_wiegand_type(int type, uint8_t setting);
/// With `check` the device tests the parity bits and delivers the data bits alone.
void devctrl_set_wiegand_recvcrc(int check, uint8_t interface);
void devctrl_set_wg_or_rs485_ex(int rs485Mask);  ///< Bit n: reader port n runs RS-485.

// RS-485.
/// Parity is 'n', 'e' or 'o'; flow control is 'n', or 'h' for hardware. Returns a handle, negative on failure.
int devctrl_rs485_open(int port, int baud, int dataBits, int stopBits, char parity, char flow);
int devctrl_rs485_close(int handle);
/// Waits for the full count until the time-out, or until the calling worker is asked to stop. Returns what came.
int devctrl_rs485_read(int handle, uint8_t* buffer, int count, int timeoutMs);
/// Returns the length, or -1 when the frame did not go out whole.
int devctrl_rs485_write(int handle, const uint8_t* frame, int length, int timeoutMs);

// Lights and display.
void devctrl_set_led(int led, int value);  ///< LED 1 to 6.
/// Bit r of each mask lights that colour on Wiegand reader r.
void devctrl_set_wiegand_rgb_output_all(int red, int green, int blue);
/// Two bits for each LED, from the low bits of byte 0 on: 01 is its first colour and 10 its second.
using KeyLeds = std::array<uint8_t, 8>;
void devctrl_set_led_ex(const KeyLeds& leds);
int devctrl_set_bklight(int level);
void devctrl_set_bias(int level);
void devctrl_refresh_lcd();

// Sensors and heater.
void devctrl_set_mma8452_enable(int on);  ///< The accelerometer that detects tampering.
void devctrl_set_mma8452_threshold(int threshold);
void devctrl_set_ldr_trig_max(int level);  ///< The light sensor's limits.
void devctrl_set_ldr_trig_min(int level);
int devctrl_get_temp();  ///< Tenths of a degree.
void devctrl_set_heat(int on);

// The device as a whole.
std::string devctrl_get_mac();
/// Restarts the device unless it is called again within that time; 0 switches the watchdog off.
void devctrl_set_watchdog(int seconds);
/// May return before the restart takes effect.
void devctrl_reboot();
