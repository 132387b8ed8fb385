#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "common/Lock.h"
#include "platform/ipc/Listener.h"
#include "platform/util/Worker.h"
#include "ui/Bits.h"

/// Runs the library as the device's main process does: `Init`, the loop, the base tick and incoming messages.
/// It needs a `Root` that outlives it.
class Station {
public:
    /// Stops every worker of the process and then destroys the library's components.
    ~Station();

    /// Returns once the library has started and has finished the imports that the last run left; false when the caller
    /// was asked to stop first. Throws `HostError`.
    bool Start();

    /// Waits a moment for the loop to handle all that has been sent to this process so far.
    void CatchUp();

    /// Waits until the keys, inputs, cards and messages so far have been acted on. They reach the library on different
    /// threads, so without this a later one could overtake them. One thread at a time.
    void FinishInput();

private:
    /// A thread that input passes through. One that has stalled, as the card decider does in a call and the loop before
    /// a reboot, is waited for only briefly until it has caught up again.
    struct Stage {
        void Await(const std::function<bool(Duration)>& waitUntilIdle);

        bool hasStalled = false;
    };

    /// The door works meanwhile: the imports run on workers of their own, and cards are decided by the users before.
    static bool FinishLeftImports();
    void RunLoop();
    static void PostTicks();

    std::array<uint8_t, kFrameBytes> m_display{};
    CWaitEvent m_initialised;
    Stage m_eventStage;
    Stage m_cardStage;
    Stage m_cardDecisionStage;
    Stage m_loopStage;
    IpcListener m_listener;
    Worker m_loop;
    Worker m_ticker;
};
