/*
 * Drives a controller's message queue and compares what reaches the handler with what was posted.
 * RecordingControl keeps each message as text, and Drain handles what waits and takes that record.
 * The last test instead runs the loop on a worker while four threads post to it.
 */
#include "common/messages/Sip.h"
#include "core/Control.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"
#include "support/Platform.h"

namespace {

constexpr uint32_t kSomeControl = 0x50001;

class RecordingControl : public CControl {
public:
    // An entry is the id in hexadecimal, wParam in decimal and the data, if there is any. An empty
    // post is expected as "50001/2" with no space after it, so it has to arrive with null data.
    int OnMessage(uint32_t msg, uint32_t wParam, uint32_t, void* data, int len) override {
        handled.push_back(Format("%x/%u", msg, wParam) +
                          (data ? ' ' + std::string(static_cast<char*>(data), len) : ""));
        // Cleared before the call, so that a hook which posts runs for one message and does not
        // feed the queue without end.
        if (whileHandling)
            std::exchange(whileHandling, nullptr)();
        return 0;
    }

    std::vector<std::string> handled;
    std::function<void()> whileHandling;
};

class Queue : public Platform {
protected:
    void Post(uint32_t msg, uint32_t wParam, uint32_t lParam = 0, std::string data = {}) {
        EXPECT_EQ(m_control.AddMsg(msg, wParam, lParam, data.data(), static_cast<int>(data.size())), 0);
    }

    std::vector<std::string> Drain() {
        m_control.ProcessMsg();
        return std::exchange(m_control.handled, {});
    }

    RecordingControl m_control;
};

TEST_F(Queue, HandsOutCopiesInOrderAndTakesPostsFromItsHandlers) {
    Post(kSomeControl, 1, 0, "data");
    Post(kSomeControl, 2);
    m_control.whileHandling = [this] { Post(kSomeControl, 3); };
    EXPECT_THAT(Drain(), ElementsAre("50001/1 data", "50001/2", "50001/3"));
}

TEST_F(Queue, KeepsOneBaseTickButEveryOtherTimer) {
    for (const uint32_t timer : {0, 5, 0, 5})
        Post(MSG_TIMER, timer);
    // The first tick has left the queue when this runs, so its successor is accepted, whereas the
    // tick posted third found one waiting.
    m_control.whileHandling = [this] { Post(MSG_TIMER, kBaseTick); };
    EXPECT_THAT(Drain(), ElementsAre("30000/0", "30000/5", "30000/5", "30000/0"));
    EXPECT_THAT(LogLines("Drop timer 0"), SizeIs(1));
}

TEST_F(Queue, CapsKeysAtTwelveUntilTheyAreHandled) {
    for (int round = 0; round < 2; ++round) {
        // Keys 13 and 14 exceed the cap; twelve keys and the control message make 13. The second
        // round shows that handling frees the places.
        for (uint32_t key = 1; key <= 14; ++key)
            Post(key % 2 ? MSG_KEY_DOWN : MSG_KEY_UP, key);
        Post(kSomeControl, 0);
        const auto handled = Drain();
        ASSERT_THAT(handled, SizeIs(13));
        EXPECT_EQ(handled[11], "20000/12");
    }
}

TEST_F(Queue, DropsOnlyRepeatedBusyLampTexts) {
    Post(MSG_S2P_BLF_NOTIFY, 1, 3, "x");
    // Equal to the first text, as the comparison ends at the zero byte.
    Post(MSG_S2P_BLF_NOTIFY, 1, 3, std::string("x\0rest", 6));
    Post(MSG_S2P_BLF_NOTIFY, 1, 3, "xy");
    Post(MSG_S2P_BLF_NOTIFY, 2, 3, "x");
    Post(MSG_S2P_BLF_NOTIFY, 1, 2, "list");
    Post(MSG_S2P_BLF_NOTIFY, 1, 2, "list");
    EXPECT_THAT(Drain(), ElementsAre("80017/1 x", "80017/1 xy", "80017/2 x", "80017/1 list", "80017/1 list"));
}

TEST_F(Queue, TheLoopMissesNoPostFromManyThreadsAndEndsOnTheQuitFlag) {
    Worker loop;
    loop.Start("loop", [this] { m_control.Run(); });
    for (int poster = 0; poster < 4; ++poster) {
        Worker::Spawn("poster", [this] {
            for (int i = 0; i < 500; ++i)
                Post(kSomeControl, i);
        });
    }
    Settle();
    EXPECT_THAT(m_control.handled, SizeIs(2000));
    set_quitflag(1);
    Post(MSG_TIMER, kBaseTick);
    Settle();
    EXPECT_FALSE(loop.IsRunning());
}

}  // namespace
