/*
 * Builds a simulated device around each test and takes it down again. The constructor sets the
 * calendar, powers the parts on and then restarts the timeline; the destructor powers them off and
 * resets what is global to the process. Calls about elapsed time go to the manual clock, those
 * about the calendar to Clock.
 */
#include "support/Platform.h"
#include "platform/device/Rs485.h"

#include <csignal>
#include <map>

#include "common/Limits.h"
#include "core/Control.h"
#include "host/Root.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Singleton.h"
#include "platform/util/Time.h"
#include "platform/util/Worker.h"
#include "support/ManualClock.h"

// Members are destroyed in reverse order, so the folder outlives the clock and the root. The
// folder and the clock also stay through a power cycle, which is why stored files and the time
// carry over.
struct Platform::Parts {
    void PowerOn() {
        board::PowerOn();
        audio::PowerOn();
        root.emplace(folder.Path());
    }

    void PowerOff() {
        // Workers stop first, since they may still use the components released next. The root
        // closes last.
        Worker::StopAll();
        ReleaseAllSingletons();
        CControl::ReleaseInstance();
        root.reset();
    }

    TemporaryFolder folder;
    ManualClock clock;
    std::optional<Root> root;
};

Platform::Platform() : m_parts(std::make_unique<Parts>()) {
    // Writing to a connection that the other side has closed then returns an error instead of
    // ending the test process.
    std::signal(SIGPIPE, SIG_IGN);
    kt_log_set_level(LogLevel::Debug);
    SetClock("2024-01-15 12:00:00");
    m_parts->PowerOn();
    RestartTimeline();
}

Platform::~Platform() {
    m_parts->PowerOff();
    // These would still be there for the next test in the process.
    kt_log_set_level(LogLevel::Info);
    SetDeviceRoot("");
    for (int port = 0; port < kReaderPortCount; ++port)
        board::AttachRs485(port, "");
}

void Platform::Settle() {
    m_parts->clock.Settle();
}

void Platform::AwaitOutsideCalls() {
    m_parts->clock.AwaitOutsideCalls();
}

void Platform::Advance(Duration duration) {
    m_parts->clock.Advance(duration);
}

void Platform::Skip(Duration duration) {
    m_parts->clock.Skip(duration);
}

void Platform::SetClock(std::string_view localTime) {
    Clock::SetWallTime(std::chrono::seconds(ParseDateTime(localTime).value()));
}

void Platform::SetZone(const ZoneChange& change) {
    std::map<Duration, Duration> zone;
    // Each offset is keyed by the UTC moment from which it holds, the form that the clock looks
    // up.
    for (const ZoneOffset& offset : {change.before, change.after})
        zone[std::chrono::seconds(ParseDateTime(offset.utc).value())] = offset.offset;
    m_parts->clock.SetZone(std::move(zone));
}

LocalMoment Platform::FirstAt(std::string_view localTime) {
    const Duration local = std::chrono::seconds(ParseDateTime(localTime).value());
    return LocalMoment::AtUtc(
        std::chrono::floor<std::chrono::seconds>(Clock::UtcOfWindowStart(local, WindowEffect::KeepsShut)).count());
}

void Platform::StepClock(Duration step) {
    Clock::SetWallTime(Clock::WallTime() + step);
}

void Platform::PowerCycle() {
    m_parts->PowerOff();
    m_parts->PowerOn();
}
