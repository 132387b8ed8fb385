/*
 * Drives OrderedDeliveries with plain functions that choose a message's file reading, serve a
 * message and post the notice that a file is read. Their results go to static state, which the
 * fixture clears before each test. The test itself plays the loop: what waits behind a file moves
 * only when it calls OnFileRead.
 */
#include <string>
#include <vector>

#include "management/OrderedDeliveries.h"
#include "support/Platform.h"

// The order in which the management client's messages are served while the files that some of them name are read.

namespace {

constexpr uint32_t kFile = 1;
constexpr uint32_t kNotice = 2;

/// What the device did with each message, in order.
std::vector<std::string>& Done() {
    static std::vector<std::string> done;
    return done;
}

ClientFileDone ReadFileOf(const ClientMessage& message, uint64_t /*erasures*/) {
    // The closure keeps its own copy of the text, as it runs later, when the loop acts on the
    // file.
    return [text = message.Text()] { Done().push_back("read " + text); };
}

ClientFileDone RefuseFileOf(const ClientMessage& message, uint64_t /*erasures*/) {
    return [text = message.Text()] { Done().push_back("refused " + text); };
}

ClientFileReadings ReadingOf(uint32_t id) {
    // Empty readings mark a message that names no file; it waits only if a file is ahead of it.
    return id == kFile ? ClientFileReadings{ReadFileOf, RefuseFileOf} : ClientFileReadings();
}

int Serve(uint32_t /*id*/, const ClientMessage& message) {
    Done().push_back("served " + message.Text());
    return 0;
}

/// The loop's queue takes a notice only once it has refused this many.
int g_refusals = 0;
int g_notices = 0;

int PostUnlessRefused() {
    if (g_refusals > 0) {
        --g_refusals;
        return -1;
    }
    ++g_notices;
    return 0;
}

class Deliveries : public Platform {
protected:
    Deliveries() {
        Done().clear();
        g_refusals = 0;
        g_notices = 0;
    }

    static int Take(OrderedDeliveries& deliveries, uint32_t id, std::string_view text) {
        return deliveries.Take(id, {0, 0, text.data(), static_cast<int>(text.size())});
    }
};

TEST_F(Deliveries, AReadFileWhoseNoticeTheLoopRefusedIsNoticedAgainAndWhatWaitsFollows) {
    // The first post and one repeat are refused, so no notice has counted after Settle; the third
    // post, within the next 400 ms, is taken.
    g_refusals = 2;
    OrderedDeliveries deliveries(ReadingOf, Serve, PostUnlessRefused);
    Take(deliveries, kFile, "first");
    Take(deliveries, kNotice, "behind");
    Settle();
    EXPECT_EQ(g_notices, 0);

    Advance(400ms);
    ASSERT_EQ(g_notices, 1);
    deliveries.OnFileRead();
    EXPECT_THAT(Done(), ElementsAre("read first", "served behind"));
}

TEST_F(Deliveries, WhatWaitsBehindAFileAtTheStopIsLoggedByItsId) {
    {
        // The end of this block destroys the deliveries, which is the stop. OnFileRead is never
        // called, so nothing is read or served.
        OrderedDeliveries deliveries(ReadingOf, Serve, PostUnlessRefused);
        Take(deliveries, kFile, "first");
        Take(deliveries, kNotice, "behind");
        Take(deliveries, 0xf00abc, "last");
        Settle();
    }
    EXPECT_THAT(Done(), IsEmpty());
    EXPECT_TRUE(Logged("the platform's file being read at the stop is not acted on"));
    EXPECT_THAT(LogLines("that waited behind a file is dropped at the stop"),
                ElementsAre(HasSubstr("message 2 "), HasSubstr("message F00ABC ")));
}

}  // namespace
