/*
 * Runs the RS-485 ports over serial devices with termios and non-blocking descriptors. A port must
 * first be tied to a device by `AttachRs485`; opening then looks up the name, sets up the line and
 * returns the descriptor itself as the handle. The table of ports is the only shared state and has
 * its own lock, which reading and writing do not take. Both of those loop over partial transfers
 * until a deadline on the uptime clock.
 */
#include <fcntl.h>
#include <termios.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/device/Device.h"
#include "platform/device/Rs485.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"

namespace {

using std::chrono::milliseconds;

constexpr Duration kWriteRetryPause = 2ms;
// Only these exact rates are accepted; 14400, for one, makes the opening fail.
constexpr std::pair<int, speed_t> kSpeeds[] = {{1200, B1200},   {2400, B2400},     {4800, B4800},
                                               {9600, B9600},   {19200, B19200},   {38400, B38400},
                                               {57600, B57600}, {115200, B115200}, {230400, B230400}};

struct Ports {
    std::mutex mutex;
    std::map<int, std::string> devices;
};

Ports& Attached() {
    static Ports ports;
    return ports;
}

std::string DeviceOf(int port) {
    const std::lock_guard lock(Attached().mutex);
    // `[]` adds an empty name for an unknown port, so even this lookup changes the map and needs
    // the lock. The empty name then reads as not attached.
    return Attached().devices[port];
}

std::optional<speed_t> SpeedOf(int baud) {
    for (const auto& [rate, speed] : kSpeeds) {
        if (rate == baud)
            return speed;
    }
    return std::nullopt;
}

tcflag_t ControlFlags(int dataBits, int stopBits, char parity, char flow) {
    // `CLOCAL` ignores the modem lines and `CREAD` turns the receiver on. Any count of data bits
    // but 7 means 8.
    tcflag_t flags = CLOCAL | CREAD | (dataBits == 7 ? CS7 : CS8);
    if (stopBits == 2)
        flags |= CSTOPB;
    // `PARENB` alone is even parity, and `PARODD` turns it odd; any other letter means none.
    if (parity == 'e' || parity == 'o')
        flags |= parity == 'o' ? PARENB | PARODD : PARENB;
    if (flow == 'h')
        flags |= CRTSCTS;
    return flags;
}

bool Configure(int fd, speed_t speed, tcflag_t controlFlags) {
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return false;
    cfmakeraw(&line);
    // Replaces what `cfmakeraw` chose for the character size and parity. The speed must come after
    // it, because Linux keeps the speed in these flags too.
    line.c_cflag = controlFlags;
    // The flush discards bytes that arrived under the earlier settings.
    return cfsetspeed(&line, speed) == 0 && tcsetattr(fd, TCSANOW, &line) == 0 && tcflush(fd, TCIFLUSH) == 0;
}

}  // namespace

void board::AttachRs485(int port, const std::string& device) {
    const std::lock_guard lock(Attached().mutex);
    Attached().devices[port] = device;
}

int devctrl_rs485_open(int port, int baud, int dataBits, int stopBits, char parity, char flow) {
    const std::string device = DeviceOf(port);
    const auto speed = SpeedOf(baud);
    if (device.empty() || !speed) {
        kt_log_err("[%s-%s-%d] RS-485 port %d: %s", KT_HERE, port, speed ? "no device attached" : "unknown baud rate");
        return -1;
    }
    // `O_NONBLOCK` leaves all waiting to the loops below, and `O_NOCTTY` keeps the line from
    // becoming the process's controlling terminal.
    Descriptor fd(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd || !Configure(fd.Get(), *speed, ControlFlags(dataBits, stopBits, parity, flow))) {
        kt_log_err("[%s-%s-%d] RS-485 port %d: %s: %s", KT_HERE, port, device.c_str(), std::strerror(errno));
        return -1;
    }
    return fd.Release();
}

int devctrl_rs485_close(int handle) {
    return close(handle);
}

int devctrl_rs485_read(int handle, uint8_t* buffer, int count, int timeoutMs) {
    const Duration deadline = Clock::Uptime() + milliseconds(timeoutMs);
    int total = 0;
    // The remaining time is worked out anew on each pass, so bytes that trickle in do not extend
    // it: with 100 ms allowed and some bytes after 40 ms, the next wait gets 60 ms.
    while (total < count && Worker::WaitReadable(handle, deadline - Clock::Uptime())) {
        const ssize_t received = read(handle, buffer + total, count - total);
        if (received > 0) {
            total += static_cast<int>(received);
        } else if (received == 0 || (errno != EAGAIN && errno != EINTR)) {
            // An unplugged adapter is always "readable". Sitting out the time keeps the caller from spinning.
            Worker::SleepUntil(deadline);
            break;
        }
    }
    return total;
}

int devctrl_rs485_write(int handle, const uint8_t* frame, int length, int timeoutMs) {
    const Duration deadline = Clock::Uptime() + milliseconds(timeoutMs);
    for (int total = 0; total < length;) {
        const ssize_t sent = write(handle, frame + total, length - total);
        if (sent > 0)
            total += static_cast<int>(sent);
        else if (errno != EAGAIN || Clock::Uptime() >= deadline || !Worker::Sleep(kWriteRetryPause))
            return -1;
    }
    return length;
}
