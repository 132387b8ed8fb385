#include "fuzz/FuzzedDevice.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>

#include <csignal>

#include "core/Control.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Waiter.h"
#include "support/ManualClock.h"
#include "support/RealTimeStation.h"

namespace {

constexpr int kInputsPerStart = 300;
constexpr Duration kSomeMondayNoon = 1705320000s;

void LeaveTheNetwork() {
    if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return;
    ifreq loopback{};
    CopyText(loopback.ifr_name, "lo");
    loopback.ifr_flags = IFF_UP;
    ioctl(Descriptor(socket(AF_INET, SOCK_DGRAM, 0)).Get(), SIOCSIFFLAGS, &loopback);
}

}  // namespace

struct FuzzedDevice::Running {
    ManualClock clock;
    RealTimeStation station;
};

FuzzedDevice::FuzzedDevice(std::function<void()> prepare) : m_prepare(std::move(prepare)) {
    std::signal(SIGPIPE, SIG_IGN);
    LeaveTheNetwork();
    Waiter::Self();  // Made before this object is complete, and so destroyed after it.
    kt_log_set_level(LogLevel::Debug);
}

FuzzedDevice::~FuzzedDevice() = default;

void FuzzedDevice::Begin() {
    if (m_inputs++ % kInputsPerStart != 0 && m_running && board::Snapshot().reboots == 0 &&
        CControl::GetInstance()->WaitUntilIdle(5s))
        return;
    m_running.reset();
    board::PowerOn();
    audio::PowerOn();
    m_running = std::make_unique<Running>();
    Clock::SetWallTime(kSomeMondayNoon);
    m_running->station.Command("user add id=P1 name=Ann card=00123456 pin=1234");
    if (m_prepare)
        m_prepare();
    m_running->station.Start();
    Advance(1s);
}

void FuzzedDevice::Restart() {
    m_running.reset();
}

void FuzzedDevice::Advance(Duration duration) {
    m_running->clock.Advance(duration);
}

void FuzzedDevice::AwaitTransfers() {
    m_running->clock.AwaitOutsideCalls();
}

void FuzzedDevice::Receive(uint32_t id, uint32_t wParam, uint32_t lParam, std::string_view data) {
    CControl::GetInstance()->AddExternalMsg(id, wParam, lParam, data.data(), static_cast<int>(data.size()));
    Advance(0s);
}

void FuzzedDevice::Deliver(uint32_t id) {
    std::string notice = kFuzzedFile;
    notice.resize(256);
    Receive(id, 0, 0, notice.append("md5").append(400, '\0'));
}

std::string_view FuzzInput::Bytes(size_t count) {
    const std::string_view bytes = m_rest.substr(0, count);
    m_rest.remove_prefix(bytes.size());
    return bytes;
}

uint32_t FuzzInput::Number(size_t bytes) {
    uint32_t number = 0;
    for (const uint8_t byte : Bytes(bytes))
        number = number << 8 | byte;
    return number;
}
