/*
 * Simulates the door station in memory behind the `devctrl_` functions. One `Board` holds the
 * state, the observer, the watchdog's deadline and an event pipe, and `WithBoard` locks it for
 * each access. The `board` functions play the outside world: they set levels and push events into
 * the pipe, which readers get from `devctrl_open_keypad`. In the other direction, the `devctrl_`
 * setters store what the program asks for, and some report changes to the observer. Card data
 * takes its own path through `CardInputs`.
 */
#include "platform/device/SimulatedBoard.h"

#include <fcntl.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/device/SimulatedCardInputs.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Log.h"
#include "platform/util/Time.h"

using board::Part;
using board::State;

namespace {

// The 02 in the first byte has the bit set that marks an address as assigned locally and not by a
// manufacturer.
constexpr const char* kLocallyAdministeredMac = "02:00:00:00:00:01";

struct Board {
    // Non-blocking ends matter because events are written under the board's lock: a full pipe
    // makes the write fail at once and does not stall every other call. After a new pipe is made,
    // descriptors handed out earlier still belong to the old one, so readers must open the keypad
    // again.
    void OpenEventPipe() {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            kt_log_err("[%s-%s-%d] cannot make the event pipe", KT_HERE);
        eventsOut = Descriptor(ends[0]);
        eventsIn = Descriptor(ends[1]);
    }

    Board() { OpenEventPipe(); }

    std::mutex mutex;
    State state;
    board::Observer observer;
    // `kForever` means that no watchdog is running.
    Duration watchdogDeadline = kForever;
    Descriptor eventsIn;
    Descriptor eventsOut;
};

Board& TheBoard() {
    static Board board;
    return board;
}

/// Runs `access` on the board under its lock.
template <class Access>
auto WithBoard(Access access) {
    // The plain `auto` result is a copy made under the lock, so no reference to the state gets
    // out.
    Board& board = TheBoard();
    const std::lock_guard lock(board.mutex);
    return access(board);
}

// Stores without telling the observer, unlike `Drive` and `DriveAt`.
template <class Value>
void Store(Value State::*field, const Value& value) {
    WithBoard([&](Board& board) { board.state.*field = value; });
}

int Load(int State::*field) {
    return WithBoard([&](Board& board) { return board.state.*field; });
}

template <size_t N>
bool IsIndex(int index) {
    return index >= 0 && static_cast<size_t>(index) < N;
}

template <size_t N>
void StoreAt(std::array<int, N> State::*field, int index, int value) {
    // A number out of range is ignored here, while `LoadAt` answers it with -1.
    if (IsIndex<N>(index))
        WithBoard([&](Board& board) { (board.state.*field)[index] = value; });
}

template <size_t N>
int LoadAt(std::array<int, N> State::*field, int index) {
    return IsIndex<N>(index) ? WithBoard([&](Board& board) { return (board.state.*field)[index]; }) : -1;
}

void Change(Board& board, int& present, int level, Part part, int number) {
    // The observer hears of real changes only: setting a relay to 1 twice reports it once. It runs
    // with the board's lock held, so it must not call anything that goes through `WithBoard`, or
    // the thread would deadlock.
    if (std::exchange(present, level) != level && board.observer)
        board.observer(part, number, level);
}

void Drive(int State::*field, int level, Part part) {
    WithBoard([&](Board& board) { Change(board, board.state.*field, level, part, 1); });
}

template <size_t N>
void DriveAt(std::array<int, N> State::*field, int index, int level, Part part) {
    // Indexes count from 0 but the observer's numbers from 1, so relay 0 is reported as number 1.
    if (IsIndex<N>(index))
        WithBoard([&](Board& board) { Change(board, (board.state.*field)[index], level, part, index + 1); });
}

}  // namespace

void board::SetObserver(Observer observer) {
    WithBoard([&](Board& board) { board.observer = std::move(observer); });
}

void board::PowerOn() {
    CardInputs::Get().Clear();
    WithBoard([](Board& board) {
        // The state is replaced directly, so the observer gets no reports of parts falling back to
        // their defaults. The observer itself stays set.
        board.state = {};
        board.watchdogDeadline = kForever;
        board.OpenEventPipe();
    });
}

State board::Snapshot() {
    return WithBoard([](Board& board) { return board.state; });
}

bool board::SendEvent(uint16_t type, uint16_t code, int32_t value) {
    const kt_time_val now = kt_gettimeofday();
    const DeviceEvent event{now.sec, static_cast<uint32_t>(now.usec), type, code, value};
    // An event of 16 bytes is far below the size that a pipe writes in one piece, so it goes in
    // whole or not at all, and a positive result is enough to test.
    return WithBoard([&](Board& board) { return write(board.eventsIn.Get(), &event, sizeof event) > 0; });
}

bool board::SetKey(int code, bool down) {
    // The reset button is a signal that rests at 1, so its level is the reverse of a key's.
    if (code == DeviceEvent::kResetButton)
        return SendEvent(DeviceEvent::kSignal, code, down ? 0 : 1);
    // The level is stored before the event is sent, so a reader woken by the event already finds
    // the new value.
    if (code == kPushButton)
        Store(&State::pushButton, down ? 1 : 0);
    return SendEvent(DeviceEvent::kKey, code, down ? 1 : 0);
}

bool board::SetInput(int input, int level) {
    StoreAt(&State::inputs, input - 1, level);
    // Inputs count from 1: input 1 is stored at index 0 and sent as code 193, input 12 at index 11
    // as code 204.
    return SendEvent(DeviceEvent::kSignal, DeviceEvent::kFirstInput + input - 1, level);
}

bool board::SetTamper(int level) {
    Store(&State::tamper, level);
    return SendEvent(DeviceEvent::kSignal, DeviceEvent::kTamper, level);
}

bool board::SendCardRecord(const rfid_data_t& record) {
    return CardInputs::Get().Send(record);
}

bool board::SendCardFrame(int input, std::span<const uint8_t> bytes, int bits) {
    if (!IsIndex<rfid_data_t::kInputs>(input) || bytes.size() > rfid_data_t::kFrameBytes)
        return false;
    // The members not named start at zero, so the other inputs count as having received nothing.
    rfid_data_t record{.kind = RFID_TYPE_LOCAL};
    record.count[input] = bits;
    std::ranges::copy(bytes, record.data[input]);
    return SendCardRecord(record);
}

void board::SetTemperature(int tenthsOfADegree) {
    Store(&State::temperature, tenthsOfADegree);
}

void board::SetOnHook(bool onHook) {
    Store(&State::onHook, onHook ? 1 : 0);
}

void board::CheckWatchdog() {
    // The lock is released again before the restart below, since `devctrl_reboot` takes it itself.
    // Nothing here calls this on a timer, so a passed deadline takes effect only at the next call.
    if (WithBoard([](Board& board) { return Clock::Uptime() < board.watchdogDeadline; }))
        return;
    kt_log_crit("[%s-%s-%d] the watchdog ran out", KT_HERE);
    devctrl_reboot();
}

void devctrl_set_relay(int relay, int level) {
    // Any level but 0 becomes 1, so going from 1 to 2 is no change to report.
    DriveAt(&State::relays, relay, level ? 1 : 0, Part::Relay);
}

int devctrl_get_relay(int relay) {
    return LoadAt(&State::relays, relay);
}

int devctrl_get_relay_in(int input) {
    return LoadAt(&State::inputs, input - 1);
}

int devctrl_get_tamper_alarm_status() {
    return Load(&State::tamper);
}

void devctrl_set_12v_output(int output, int level, int mode) {
    // The mode is stored first, so it is already in place when the observer hears of the level.
    StoreAt(&State::outputModes, output, mode);
    DriveAt(&State::outputs, output, level ? 1 : 0, Part::Output);
}

int devctrl_open_keypad() {
    // Each caller gets a descriptor of its own to close, but all duplicates share one pipe: an
    // event read through one is gone for the others.
    return WithBoard([](Board& board) { return fcntl(board.eventsOut.Get(), F_DUPFD_CLOEXEC, 0); });
}

int devctrl_get_direct_key_value() {
    return Load(&State::pushButton);
}

int devctrl_get_hook() {
    return Load(&State::onHook);
}

int devctrl_get_rf_data(rfid_data_t* record) {
    return board::CardInputs::Get().Read(*record) ? sizeof *record : 0;
}

void devctrl_set_wiegand_type(int type, uint8_t setting) {
    Store(&State::wiegandType, type);
    // The type is named because it would otherwise be deduced both as `int` from the field and as
    // `uint8_t` from the argument.
    Store<int>(&State::wiegandSetting, setting);
}

void devctrl_set_wiegand_recvcrc(int check, uint8_t interface) {
    StoreAt(&State::wiegandParityCheck, interface, check);
}

void devctrl_set_wg_or_rs485_ex(int rs485Mask) {
    Store(&State::rs485Mask, rs485Mask);
}

void devctrl_set_led(int led, int value) {
    DriveAt(&State::leds, led - 1, value, Part::Led);
}

void devctrl_set_wiegand_rgb_output_all(int red, int green, int blue) {
    int colour = 0;
    // The index follows the order of the list, so the observer sees red as 1, green as 2 and blue
    // as 3, with the mask of readers as the level.
    for (const int mask : {red, green, blue})
        DriveAt(&State::readerLeds, colour++, mask, Part::ReaderLeds);
}

void devctrl_set_led_ex(const KeyLeds& leds) {
    Store(&State::keyLeds, leds);
}

int devctrl_set_bklight(int level) {
    Drive(&State::backlight, level, Part::Backlight);
    return 0;
}

void devctrl_set_bias(int level) {
    Store(&State::bias, level);
}

void devctrl_refresh_lcd() {
    WithBoard([](Board& board) { ++board.state.displayRefreshes; });
}

void devctrl_set_mma8452_enable(int on) {
    Store(&State::tamperSensorOn, on);
}

void devctrl_set_mma8452_threshold(int threshold) {
    Store(&State::tamperThreshold, threshold);
}

void devctrl_set_ldr_trig_max(int level) {
    Store(&State::lightMax, level);
}

void devctrl_set_ldr_trig_min(int level) {
    Store(&State::lightMin, level);
}

int devctrl_get_temp() {
    return Load(&State::temperature);
}

void devctrl_set_heat(int on) {
    Drive(&State::heater, on ? 1 : 0, Part::Heater);
}

std::string devctrl_get_mac() {
    return kLocallyAdministeredMac;
}

void devctrl_set_watchdog(int seconds) {
    WithBoard([&](Board& board) {
        board.state.watchdogSeconds = seconds;
        // Each call counts from now, so repeated calls keep moving the deadline; 0 or less removes
        // it.
        board.watchdogDeadline = seconds > 0 ? Clock::Uptime() + std::chrono::seconds(seconds) : kForever;
    });
}

void devctrl_reboot() {
    WithBoard([](Board& board) {
        // Clearing the deadline keeps one expiry from causing a restart at every later check.
        board.watchdogDeadline = kForever;
        // The count always differs from the one before, so `Change` reports every restart, with
        // the new total as the level. The rest of the state stays until `PowerOn`.
        Change(board, board.state.reboots, board.state.reboots + 1, Part::Reboot, 1);
    });
}
