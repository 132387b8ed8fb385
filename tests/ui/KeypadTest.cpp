/*
 * Checks that the log gives away no pressed digit: the lines logged for 1 are the yardstick for
 * the other digits, first while idle, then in an answered call.
 */
#include "common/DialogIds.h"
#include "common/KeyCodes.h"
#include "support/SipPeer.h"

namespace {

class Keypad : public CallStation {
protected:
    /// Sorted, since two threads write it.
    std::vector<std::string> LogOfPressing(int key) {
        const size_t before = LogLines().size();
        PressKey(key);
        std::vector<std::string> lines = LogLines();
        // Drops what was logged before the press: with 40 lines before and 43 after, the last 3
        // stay.
        lines.erase(lines.begin(), lines.begin() + before);
        std::ranges::sort(lines);
        return lines;
    }

    void ExpectAllDigitsLoggedAlike() {
        PressKey(KEY_CODE_NUM_5);
        const auto lines = LogOfPressing(KEY_CODE_NUM_1);
        EXPECT_THAT(lines, testing::Contains(HasSubstr("EV_KEY:")));
        // Relies on the codes running on from 2 to 0, with 0 last.
        for (uint32_t key = KEY_CODE_NUM_2; key <= KEY_CODE_NUM_0; ++key)
            EXPECT_EQ(LogOfPressing(key), lines) << key;
    }
};

TEST_F(Keypad, TheLogDoesNotTellDigitsApartWhileIdleOrInACall) {
    ExpectAllDigitsLoggedAlike();

    const int call = sip.CallFrom("101");
    PressKey(KEY_CODE_OK);
    sip.Establish(call);
    ASSERT_EQ(Screen(), DLG_ID_TALKING);
    ExpectAllDigitsLoggedAlike();
}

}  // namespace
