/*
 * Checks how several holds on one door combine. Each hold stays until it is ended by source and
 * event id or by its time, and the highest-ranking one left decides whether the door is open or
 * locked down. The tests therefore end holds step by step and look at what comes back into force.
 */
#include "doors/DoorHolds.h"

#include <gtest/gtest.h>

namespace {

using enum HoldSource;

TEST(DoorHolds, TheHoldOfHighestRankIsInForceAndWhatStandsBelowReturnsWhenItEnds) {
    DoorHolds holds;
    EXPECT_EQ(holds.InForce(), std::nullopt);
    holds.Add(Api);
    holds.Add(Lockdown);
    EXPECT_TRUE(holds.LocksDown());
    holds.Add(KeepOpen, "fire");
    holds.Add(LocalEmergency);
    EXPECT_TRUE(holds.HoldsOpen());

    EXPECT_TRUE(holds.End(KeepOpen, "fire"));
    EXPECT_TRUE(holds.HoldsOpen()) << "the local emergency still stands";
    EXPECT_FALSE(holds.End(KeepOpen, "fire")) << "an end is its hold's alone";
    EXPECT_TRUE(holds.End(LocalEmergency));
    EXPECT_EQ(holds.InForce(), Lockdown);
    EXPECT_TRUE(holds.End(Lockdown));
    EXPECT_EQ(holds.InForce(), Api);
}

TEST(DoorHolds, EachKeepOpenStandsByItsEventIdWithItsOwnEnd) {
    DoorHolds holds;
    holds.Add(KeepOpen, "flood", 10min);
    holds.Add(KeepOpen, "fire", 5min);
    EXPECT_EQ(holds.OpenEnd(), 10min);
    // Adding "flood" again replaces its end, even by an earlier one. The ends are then 2 and 5
    // min, and OpenEnd gives the later. EndExpired(2min) already ends the hold due at exactly 2
    // min.
    holds.Add(KeepOpen, "flood", 2min);
    EXPECT_EQ(holds.All().size(), 2U) << "a second of one event sets its end";
    EXPECT_EQ(holds.OpenEnd(), 5min);

    EXPECT_TRUE(holds.EndExpired(2min));
    EXPECT_FALSE(holds.Has(KeepOpen, "flood"));
    EXPECT_TRUE(holds.Has(KeepOpen, "fire"));
    holds.Add(LocalEmergency);
    EXPECT_EQ(holds.OpenEnd(), std::nullopt) << "the local emergency lasts until its end";
    EXPECT_TRUE(holds.EndExpired(5min));
    EXPECT_FALSE(holds.HasAny(KeepOpen));
    EXPECT_TRUE(holds.HoldsOpen());
}

TEST(DoorHolds, AnEndOfEverySourceEndsOnlyThatSource) {
    DoorHolds holds;
    holds.Add(KeepOpen, "a");
    holds.Add(KeepOpen, "b");
    holds.Add(Lockdown);
    EXPECT_TRUE(holds.EndAll(KeepOpen));
    EXPECT_FALSE(holds.EndAll(KeepOpen));
    EXPECT_EQ(holds.InForce(), Lockdown);
}

}  // namespace
