#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "common/Lock.h"
#include "common/items/WebRelays.h"
#include "common/records/Relay.h"
#include "doors/DtmfCode.h"
#include "platform/util/Singleton.h"
#include "platform/util/WorkQueue.h"

/// One configured request to a web relay, and how far its DTMF code has been keyed in.
class WebRelayAction {
public:
    void SetURL(std::string url) { m_url = std::move(url); }
    void SetDTMF(std::string code);
    void SetRemoteName(std::string name) { m_remoteName = std::move(name); }
    const std::string& GetURL() const { return m_url; }
    const std::string& GetRemoteName() const { return m_remoteName; }
    bool IsUrlEmpty() const { return m_url.empty(); }
    bool IsDtmfEmpty() const { return m_code.empty(); }
    bool IsRemoteNameEmpty() const { return m_remoteName.empty(); }

    /// True when the key completes the code. A wrong key starts over, and is not tried as a first key.
    bool AddDtmf(int key);
    void ResetDtmf() { m_matched = 0; }
    static char GetTransDTMF(int key) { return DtmfCode::KeyText(key); }

    void Debug(int index) const;

private:
    std::string m_url;
    std::string m_code;
    std::string m_remoteName;
    size_t m_matched = 0;
};

/// Switches the relays of other devices by HTTP GET requests, which its worker sends one at a time. Any thread may
/// call it, also while holding the relay lock.
class WebRelayControl : public Singleton<WebRelayControl> {
public:
    int Init();
    int ReloadCfg();

    WebRelayType GetWebRelayType() const { return m_type; }

    /// Feeds a key of the call `callId` to every action. Only the door hub may, once it has found that the call may
    /// open doors.
    void AddDtmf(int key, int callId);
    void ResetDtmf();

    /// Fires action 1 to 50. Returns -1 when web relays are off or the action has no URL.
    int AddTrigID(int number);
    /// Whether `AddTrigID` of that number fires an action.
    bool Fires(int number) const;
    /// Whether `OpenRelay` fires any action.
    bool FiresOnOpening() const;

    /// Fires every action that has no DTMF code and is not bound to another caller. The mode selects the
    /// notice that the camera process gets.
    void OpenRelay(int openDoorMode);
    /// Only the loop thread may read the call list, so it says after each message who the current caller is.
    void NoteCurrentCaller();

private:
    /// A request carries its cause, so that a later trigger or call cannot change how its success is announced.
    struct Request {
        std::string url;
        OpenDoorMode mode = OpenDoorMode::Inside;
        bool byDtmf = false;
        int callId = 0;  ///< The call in which it was asked for; 0 in none.
    };

    /// Needs the lock. Drops the request while the queue is full, with one log line until it takes one again. A request
    /// without a call is taken as one in the current call.
    void AddTrigURL(Request request);
    void OnRun();
    void Send(const Request& request);
    /// The whole URL of an action; empty when it needs the device address and there is none.
    std::string ResolveUrl(const std::string& url);
    void OnOpenSucc(const Request& request);
    static void OnOpenFailed();

    std::atomic<WebRelayType> m_type = kLocalRelaysOnly;
    mutable CLock m_lock;  ///< Guards the texts and the actions; never held during a request.
    std::string m_address;
    std::string m_user;
    std::string m_password;
    std::optional<std::string> m_caller;
    int m_callId = 0;  ///< Of the current call; 0 without one.
    std::array<WebRelayAction, kWebRelayActionCount> m_actions;
    /// As many as one opening may ask for. A stalled web relay holds each for seconds, so that a flood of openings
    /// would otherwise wait without end, and open gates long after they were asked to.
    static constexpr size_t kMaxWaitingRequests = kWebRelayActionCount;
    WorkQueue<Request> m_requests{kMaxWaitingRequests};
    bool m_dropping = false;  ///< Guarded by `m_lock`, which every caller of `AddTrigURL` holds.
    Worker m_thread;
};

inline WebRelayControl* GetWebRelayControl() {
    return WebRelayControl::GetInstance();
}
