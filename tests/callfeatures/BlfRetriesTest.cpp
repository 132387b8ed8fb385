#include <gmock/gmock.h>

#include "callfeatures/BLFRetries.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> Uris(const std::vector<BlfRetries::Party>& parties) {
    std::vector<std::string> uris;
    for (const BlfRetries::Party& party : parties)
        uris.push_back(std::to_string(party.account) + ":" + party.uri);
    return uris;
}

// The clock is the count of seconds that the busy-lamp field keeps while parties wait, which wraps on a device that
// is never without one for long enough.
class ARetryList : public testing::TestWithParam<uint32_t> {};

TEST_P(ARetryList, GivesEachPartyOnceItsDelayHasPassedSinceItsLastRefusal) {
    const uint32_t start = GetParam();
    BlfRetries retries(120);
    retries.Add(0, "201", start);
    retries.Add(1, "201", start + 10);
    retries.Add(0, "202", start + 20);
    retries.Add(0, "201", start + 60);  // Refused again: it waits anew, behind the others.
    EXPECT_THAT(retries.TakeDue(start + 129), IsEmpty());
    EXPECT_THAT(Uris(retries.TakeDue(start + 140)), ElementsAre("1:201", "0:202"));
    EXPECT_THAT(retries.TakeDue(start + 179), IsEmpty());
    EXPECT_THAT(Uris(retries.TakeDue(start + 180)), ElementsAre("0:201"));
    EXPECT_TRUE(retries.IsEmpty());

    retries.Add(0, "201", start + 200);
    EXPECT_EQ(retries.Count(), 1u);
    EXPECT_THAT(Uris(retries.TakeDue(start + 320)), ElementsAre("0:201"));
}

INSTANTIATE_TEST_SUITE_P(AroundTheWrap, ARetryList, testing::Values(0u, 0xffffff00u, 0xffffffffu - 120u, 0xffffffffu));

}  // namespace
