#pragma once

#include <vector>

#include "common/records/Blf.h"

/// What one busy-lamp-field key shows, and the calls of its party.
struct BLF_COMBINE_STR {
    /// Further calls of one party are not followed.
    static constexpr size_t kMaxCalls = 16;

    struct Shown {
        int state = kBlfUnknown;
        int secondState = 0;  ///< Chooses between the lamp's two patterns for a party that is in a call.
        int pickUp = 0;

        bool LooksLike(const Shown& other) const { return state == other.state && secondState == other.secondState; }
    };

    Shown shown;
    bool subscribed = false;
    /// A key that is monitored always has one, if only a blank one that stands for no call.
    std::vector<BLF_LIST_ITEM_T> calls;

    bool IsMonitored() const { return !calls.empty(); }
    bool CanPickUp() const { return shown.state == kBlfRinging && shown.pickUp == 1; }
    /// Of a monitored key.
    const BLF_LIST_ITEM_T& CallToPickUp() const;

    void Show(const BLF_LIST_ITEM_T& call);
    /// Back to unknown and not subscribed. The calls stay.
    void ForgetState();

    /// Adds, updates or removes the call with this dialog id. For a monitored key.
    void AddOrUpdateReducedBLFItem(const BLF_LIST_ITEM_T& call);
    /// Shows all the calls as one: ringing goes before being in a call.
    void ParseCombinItemOfMultiCalls();
};
