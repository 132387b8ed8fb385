#pragma once

#include <string>
#include <string_view>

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
    int AddActionURI(std::string uri);

    /// Runs one command on the calling thread.
    static ActionUriResult OnProcessActionURI(std::string_view uri);

private:
    void StartProcessActionURI();
    static int ProcessActionURI(std::string_view uri);

    WorkQueue<std::string> m_queue;
    Worker m_thread;
};

inline CActionURIControl* GetActionURIControlInstance() {
    return CActionURIControl::GetInstance();
}
