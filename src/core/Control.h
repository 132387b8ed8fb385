#pragma once

#include <cstdint>

#include "common/Lock.h"
#include "core/MessageQueue.h"

/// The library's face to the host: it starts the components, owns the message queue, and hands each message to its
/// handler on the loop thread. The host calls `Init` once and then `Run`; any thread may post.
class CControl {
public:
    static CControl* GetInstance();
    static void ReleaseInstance();

    CControl() = default;
    virtual ~CControl();

    virtual int Init(void* frameBuffer, int xRes, int yRes);
    virtual int OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);

    /// Queues a message with a copy of its data. Returns 0, also when an admission rule drops it; -1 without memory.
    int AddMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

    /// `AddMsg` for what other processes send. It refuses, with -1, a message whose data would be read as pointers.
    int AddExternalMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

    /// The loop. It returns after the pass in which the host's quit flag is set or its worker is asked to stop.
    void Run();

    /// One pass of the loop: waits for a message, then handles messages until none is left.
    int ProcessMsg();
    int DelAllMsg();

    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }
    void SetWaitEvent() { m_waitEvent.Set(); }
    void ResetWaitEvent() { m_waitEvent.Reset(); }
    void WaitForEvent() { m_waitEvent.Wait(); }

protected:
    /// The oldest message. When there is none, the wait event is reset under the same lock, so no post is missed.
    std::optional<MESSAGE_T> TakeMsg();

private:
    bool CheckDuplicatedMsg(const MESSAGE_T& message) const { return m_queue.Repeats(message); }

    CLock m_lock;
    CWaitEvent m_waitEvent;
    MessageQueue m_queue;
};
