#pragma once

#include <set>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "platform/util/JobThread.h"

/// A request for one picture.
struct BASE_SNAPSHOT_TASK_T {
    char szName[128];
    char szPath[128];  ///< Where the picture is to be stored.
    int nCreateTime;   ///< Uptime in seconds.
};

struct AuthInfo {
    std::string szUserName;
    std::string szPassword;
    bool bUseAuth = false;  ///< With either text empty, both are taken from the URL.
};

/// The base of a snapshot fetcher: one worker takes the queued tasks in turn and gives each one try. Any thread may
/// add tasks. A subclass calls `DeInit` in its destructor, since the worker runs the subclass's code.
class CBaseSnapshotControl {
public:
    static constexpr size_t kMaxTasks = 100;

    virtual ~CBaseSnapshotControl() = default;

    virtual void Init();
    /// Stops the worker and discards the queued tasks.
    void DeInit();
    virtual void AddTask(std::string_view name, std::string_view path);
    /// Nobody waits for the picture at `path` any more: a task still queued for it fetches nothing, and the picture
    /// is removed whether it is there already or comes later.
    void Abandon(const std::string& path);
    static bool IsSnapshotReady(std::string_view path);

protected:
    virtual int ProcessTask(const BASE_SNAPSHOT_TASK_T& task) = 0;

    /// Both return 0, or -1 with `path` untouched.
    static int DownloadSnapshot(const std::string& url, const std::string& path, AuthInfo& auth);
    static int DownloadFile(const std::string& url, const std::string& path, int retries, AuthInfo& auth);

private:
    void CarryOut(const BASE_SNAPSHOT_TASK_T& task);
    bool IsWanted(const std::string& path) const;
    /// False when the path was abandoned, or never asked for.
    bool Forget(const std::string& path);

    mutable CLock m_wantedLock;
    std::multiset<std::string> m_wanted;  ///< The paths of the queued tasks that somebody still waits for.
    JobThread<BASE_SNAPSHOT_TASK_T> m_tasks{kMaxTasks};
};
