#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/util/Time.h"

#include "support/Eventually.h"
#include "support/Paths.h"
#include "support/Timeline.h"
#include "support/Zones.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

/// A factory-fresh device on which the library has not been started: a temporary root, an open store, the simulated
/// board, the manual clock and a timeline of what happens. The calendar starts on Monday 2024-01-15 at 12:00:00.
/// At the end there is no root, no RS-485 port is connected, and the log has its usual level again.
class Platform : public testing::Test, public Timeline {
protected:
    Platform();
    ~Platform() override;

    // As those of `ManualClock`.
    void Settle();
    void Advance(Duration duration);
    void Skip(Duration duration);
    void AwaitOutsideCalls();

    /// Sets the calendar to "YYYY-MM-DD HH:MM:SS".
    void SetClock(std::string_view localTime);
    /// Gives the machine a zone that has just these two offsets, as in `ManualClock::SetZone`. The calendar keeps its
    /// real time.
    void SetZone(const ZoneChange& change);
    /// The first moment at which the calendar reads "YYYY-MM-DD HH:MM:SS" in the machine's zone.
    static LocalMoment FirstAt(std::string_view localTime);
    /// Sets the calendar ahead, or back for a negative step, as a time sync may at any moment. The uptime stays.
    static void StepClock(Duration step);

    /// Stops all workers, destroys all components and opens the root again. Only what was stored is left.
    void PowerCycle();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
