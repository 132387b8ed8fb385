#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "common/Message.h"
#include "platform/util/Singleton.h"
#include "platform/util/WorkQueue.h"

/// What the web server is told about a command.
enum class ActionUriResult : int {
    Done = 0,  ///< Also for an unknown command, and for an opening that an interlock refused or took over.
    Refused = -1,
    NoSuchDoor = -2,
    HttpDisabled = -3,
    NoSuchUser = -4,
    WrongArea = -5,
    LockedDown = -6,
    NotIssuingCards = 3,
    AlreadyExists = 4,
    LimitReached = 5,
    WrongPassword = 6,
};

/// Runs the commands that reach the web server as query texts, such as "action=OpenDoor&DoorNum=1&...". They may be
/// slow, so a worker takes them one at a time and sends each result back. Any thread may add one.
class CActionURIControl : public Singleton<CActionURIControl> {
public:
    int Init();
    /// Refuses the command at once, with -1 to the web server, when even the messages that had been let in before
    /// the backlog was seen find the queue full.
    int AddActionURI(std::string uri);

    /// Refuses a command of the web server as it arrives, with -1, while the worker is behind, so that a flood holds
    /// up neither the loop nor the messages of other processes. True when it has refused. Any thread.
    bool RefuseWhileBacklogged();

    /// Runs one command on the calling thread.
    static ActionUriResult OnProcessActionURI(std::string_view uri);

private:
    void StartProcessActionURI();
    static int ProcessActionURI(std::string_view uri);
    /// Answers -1; the log says so once as the refusals begin, and with their count once no command waits.
    void Refuse();
    void NoteCaughtUp();

    /// Commands that may wait for the worker before the web server's next ones are refused as they arrive, and room
    /// for those that the loop had taken in already: each of the messages of other processes that it may hold, and
    /// each that it has passed on to itself and not yet handled.
    static constexpr size_t kBacklog = 32;
    static constexpr size_t kCapacity = kBacklog + 2 * kMaxPeerMessages;
    /// The least time between two commands. Each refused opening leaves a record, an activity and an event on the
    /// loop, and a guess at the password should cost a caller time: 50 commands a second are more than a web server's
    /// users ask for, and little for the loop.
    static constexpr Duration kCommandSpacing = 20ms;

    WorkQueue<std::string> m_queue{kCapacity};
    std::atomic<int> m_refused = 0;  ///< Since no command last waited.
    Worker m_thread;
};

inline CActionURIControl* GetActionURIControlInstance() {
    return CActionURIControl::GetInstance();
}
