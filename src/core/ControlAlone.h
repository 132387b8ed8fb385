#pragma once

#include "core/Control.h"
#include "platform/util/Sync.h"

/// The controller for a host that wants the screens and calls without the door side. While it exists, whatever the
/// components post goes to its queue, so the host has only this one loop to run.
class CControlAlone : public CControl {
public:
    static CControlAlone* GetInstanceAlone();
    static void ReleaseInstanceAlone();

    CControlAlone();
    ~CControlAlone() override;

    int Init(void* frameBuffer, int xRes, int yRes) override;

    // The reduced loop. What a screen posts synchronously still takes the full routing of `CControl`.
    void Run();
    int ProcessMsg();
    /// Ends `Run` and `ProcessMsg`, on whichever threads they run, and returns once they have returned; they return at
    /// once from then on. False when it cannot wait for that: on the loop's thread, or on a worker asked to stop.
    bool EndLoop();
    using CControl::OnCtrlMessage;
    using CControl::OnMessage;
    int OnMessage(MESSAGE_T& message);
    int OnCtrlMessage(MESSAGE_T& message);
    int OnKeyDown(uint32_t key);

    // Kept for the host; the library does not look at it.
    void SetAutopState(int state) { m_nAutopState = state; }
    int GetAutopState() const { return m_nAutopState; }
    void ResetAutopState() { m_nAutopState = 0; }

private:
    std::atomic<int> m_nAutopState = 0;

    bool EnterLoop();
    void LeaveLoop();
    void HandleMessages();

    std::atomic<bool> m_isEnding = false;
    Mutex m_loopMutex;
    Condition m_loopLeft;
    int m_loopsRunning = 0;
};

extern "C" {
CControlAlone* control_create();
/// Ends the loop where it still runs, then destroys the controller. Stop the workers that post first
/// (`Worker::StopAll`). Where it cannot wait for the loop to end, as in a message handler, it logs an error and
/// destroys nothing.
void control_destroy();
}

// The callbacks of Control.h, for the stand-alone controller.
int PostMessageHandleA(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
int ProcessMessageHandleA(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
int GetDataHandleA(int category, int id, void* buffer);
