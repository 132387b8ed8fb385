#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/util/Text.h"

/// The features that are kept in step with the SIP server, in the order in which their changes are sent.
enum FeaturePart : int { kPartDnd, kPartAlwaysForward, kPartBusyForward, kPartNoAnswerForward, kFeaturePartCount };

/// An account's features, to and from its SIP process. Numbers travel as decimal text.
struct SIP_FEATUEE_KEY_CFG_T {
    struct Dnd {
        char enable[12];
        uint8_t reserved[216];
    };
    struct Forward {
        char enable[12];
        uint8_t reserved1[12];
        char target[64];
        char ring_time[12];  ///< Of no-answer forwarding only.
        uint8_t reserved2[116];
    };

    uint32_t carries[kFeaturePartCount];  ///< Non-zero for each `FeaturePart` that the record holds.
    Dnd dnd;
    Forward forwards[3];  ///< Always, busy and no answer.
    uint8_t reserved[12];

    Forward& ForwardOf(int part) { return forwards[part - kPartAlwaysForward]; }
    const Forward& ForwardOf(int part) const { return forwards[part - kPartAlwaysForward]; }

    void TerminateTexts() {
        Terminate(dnd.enable);
        for (Forward& forward : forwards)
            Terminate(forward.enable, forward.target, forward.ring_time);
    }
};
static_assert(sizeof(SIP_FEATUEE_KEY_CFG_T) == 904 && offsetof(SIP_FEATUEE_KEY_CFG_T, forwards) == 244 &&
              offsetof(SIP_FEATUEE_KEY_CFG_T, forwards[1].target) == 484 &&
              offsetof(SIP_FEATUEE_KEY_CFG_T, forwards[2].ring_time) == 764);
