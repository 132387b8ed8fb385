#pragma once

#include <array>
#include <cstdint>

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

    /// Returns once the library has started; false when the caller was asked to stop first. Throws `HostError`.
    bool Start();

    /// Waits a moment for the loop to handle all that has been sent to this process so far.
    void CatchUp();

private:
    void RunLoop();
    static void PostTicks();

    std::array<uint8_t, kFrameBytes> m_display{};
    CWaitEvent m_initialised;
    IpcListener m_listener;
    Worker m_loop;
    Worker m_ticker;
};
