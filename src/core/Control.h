#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "common/Lock.h"
#include "core/MessageQueue.h"

struct DIAL_DATA;
struct IpcMessage;

/// The library's face to the host: it starts the components, owns the message queue, and hands each message to its
/// handler on the loop thread. The host calls `Init` once and then `Run`; any thread may post.
class CControl {
public:
    static CControl* GetInstance();
    static void ReleaseInstance();

    /// The controller whose loop runs: the stand-alone one while it exists, else `GetInstance()`.
    static CControl* GetActive();
    static void ShowVersion();

    CControl() = default;
    virtual ~CControl();

    virtual int Init(void* frameBuffer, int xRes, int yRes);

    /// Answers a screen's query into its buffer. `category` is 0 for the call and phone state, else a `DialogId`.
    virtual int GetData(int category, int id, void* buffer);
    virtual int OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    virtual int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    virtual int OnHome();

    /// Hands a message to the dialog manager at once, without the queue. Only for the loop thread.
    int PostMessage(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0, const void* data = nullptr, int len = 0);

    /// The control messages that are addressed to the controller itself.
    int OnDlgCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    static int GetNormalData(int category, int id, void* buffer);

    /// Dials at once, on a registered account that it notes in the request. It holds no call. Only for the loop thread.
    static int MakeCall(DIAL_DATA* request);

    /// Adds an "Upgrade" entry to the event log when the firmware is not the one that was last recorded.
    static int OnDeviceEventLog();

    static bool IsNetworkConnected();
    static bool IsNetworkValid();  ///< Connected, and with an address.

    /// Whether this is the thread that handles the messages, to which the call list and the screens belong.
    static bool IsLoopThread();

    /// Queues a message with a copy of its data. Returns 0, also when an admission rule drops it; -1 without memory.
    int AddMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

    /// `AddMsg` for what other processes send. It refuses, with -1, a message whose data would be read as pointers.
    /// While the loop lags behind, it waits until there is room. An action URI that its worker has no room for is
    /// refused at once instead, so that one caller of the web server holds up no other process.
    int AddExternalMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

    /// The loop. It returns after the pass in which the host's quit flag is set or its worker is asked to stop.
    void Run();

    /// One pass of the loop: waits for a message, then handles messages until none is left.
    int ProcessMsg();
    int DelAllMsg();

    /// Parks the loop thread until the host stops, because another process is in charge now and will end this one.
    /// What was posted meanwhile is dropped: a card shown long ago must not open its door on the way out.
    void WaitForTheEnd();

    /// Waits, on another thread, until the loop has handled everything that was posted. False on time-out.
    bool WaitUntilIdle(Duration timeout);

    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }
    void SetWaitEvent() { m_waitEvent.Set(); }
    void ResetWaitEvent() { m_waitEvent.Reset(); }
    void WaitForEvent() { m_waitEvent.Wait(); }

protected:
    /// The oldest message. When there is none, the wait event is reset under the same lock, so no post is missed.
    std::optional<MESSAGE_T> TakeMsg();

    /// Long enough for the slowest start-up. The door hub shortens it.
    static constexpr int kStartUpWatchdogSeconds = 120;

    static void SetStandAlone(CControl* control);
    void AdoptLoopThread();
    void StartActionUrls();

private:
    static bool OnKeyDown(uint32_t key);
    static void OnKeyUp(uint32_t key);
    static void OnFactoryResetKeyUp();
    static void OnTimer(uint32_t timerId);
    int OnCallCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    void OnConfigChanged(int section, uint32_t lParam, const void* data, int len);
    void OnNetworkChanged(uint32_t state);
    void OnAutopState(uint32_t state);
    void AnnounceSetupCompleted();

    bool CheckDuplicatedMsg(const MESSAGE_T& message) const { return m_queue.Repeats(message); }
    int Queue(MESSAGE_T message, const void* data, int len);
    bool HasPeerRoom() const;
    bool WaitForPeerRoom();
    /// Lets the next message of another process in, and logs the end of a wait once all of theirs are done.
    void NotePeerRoom();

    CLock m_lock;
    CWaitEvent m_waitEvent;
    MessageQueue m_queue;
    bool m_isIdle = true;
    Condition m_becameIdle;
    Condition m_peerRoom;
    int m_heldBackPeerMessages = 0;  ///< Since the last time that none of theirs was waiting.
    std::atomic<int> m_loopThread = 0;
    bool m_bSetupCompleted = false;
};

/// Makes the controller of the model that the library is built for.
std::unique_ptr<CControl> GetControl();

// The callbacks that components are given. The first queues; the other two run on the caller's stack.
int PostMessageHandle(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
int ProcessMessageHandle(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
int GetDataHandle(int category, int id, void* buffer);

/// The download manager calls it when a download has ended.
void TaskLibFinishedClearNotifyFunc();

/// A receive callback that only logs, for a host that wants to watch its messages.
void msg_handle(const IpcMessage& message, void* context);
