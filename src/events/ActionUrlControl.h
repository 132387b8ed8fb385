#pragma once

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "common/ActionUrlEvents.h"
#include "common/Lock.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// Sends an HTTP GET request to the URL that is configured for an event. The URL is built on the thread that raises
/// the event, which may be any, and a worker sends the requests in order, so no caller waits for a server.
class CActionUrlCtrl : public Singleton<CActionUrlCtrl> {
public:
    static constexpr size_t kMaxWaiting = 201;

    /// Starts the sender unless it runs. Returns 0 or -1.
    int Init();
    /// Has further events ignored. What is queued is still sent.
    int UnInit();
    void ReloadCfg();

    /// The switch that the relay, alarm and credential events obey; their callers look at it.
    bool GetActionURLEnabled() const { return m_enabled; }

    /// `param` is the call id of a call event and the sequence number of a lift event. `extension` holds the values
    /// of variables, as in "card_sn:00123456;code:1234;". Returns -1 for an unknown event, else 0.
    int TriggerActionUrlEvent(int event, int param = 0, std::string_view extension = {});

    /// The URL as it may be logged: without the password of its login or of a "password=" parameter.
    static std::string MaskUrlPassword(std::string_view url);
    /// Whether the URL holds both a user and a password.
    static bool IsUrlContainsUserInfo(const std::string& text);

private:
    struct Login {
        std::string user;
        std::string password;
    };
    struct Request {
        std::string url;
        std::string loggedUrl;
        std::optional<int> liftSequence;
    };

    void AddMsg(Request request);
    std::optional<Request> TakeMsg();
    void ActionUrlCtrlThread();
    void Send(const Request& request);
    void SendToLift(const Request& request);
    Login CopyOf(const Login& login);
    static int GetCurlRequest(const std::string& url, const Login& login);

    std::atomic<bool> m_running = false;
    std::atomic<bool> m_enabled = false;
    std::optional<int> m_failedLiftSequence;  ///< The worker's own.

    CLock m_lock;  ///< Guards the members below.
    Condition m_changed;
    std::deque<Request> m_queue;
    bool m_hasWorker = false;
    int m_threadId = 0;
    Login m_login;
    Login m_liftLogin;

    Worker m_thread;
};

/// As in "ACTION_URL_OPENRELAY".
const char* ActionUrlEventName(int event);
