#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// Each type has its own share of the download cache.
enum class DownloadType : int32_t { RingTone = 0, RemoteBook = 1, Other = 2, Broadsoft = 3 };

enum class DownloadStatus : int32_t {
    None = -1,  ///< Never requested, failed, or removed.
    Running = 0,
    Done = 1,
    Expired = 2,
};

struct DOWNLOAD_TASK_T {
    DownloadType type;
    char szUrl[256];
    char szPath[64];
    DownloadStatus status;  ///< The manager's.
    int32_t nStart;         ///< The manager's: the uptime in seconds.
    int32_t nLifetime;      ///< The seconds for which the file stays valid.
    int32_t nMaxSize;
    int32_t nTimeoutMs;  ///< Of one try.
    int32_t nTries;      ///< 0 for three tries of ten seconds.
    char szUser[64];     ///< With the password, for a server that wants a login. Neither is ever logged.
    char szPassword[64];
};

// Where a remote phone book and a page of a BroadSoft directory are downloaded to.
std::string RemoteBookFile(int book);
std::string BroadsoftPageFile(int directory);

/// The request for either, with the size limit and lifetime that all phone-book downloads have.
DOWNLOAD_TASK_T BookDownload(DownloadType type, std::string_view url, std::string_view path);

/// Fetches files in the background, one at a time, and keeps them for their lifetime. Callers poll the status.
/// Any thread may call it, and none waits for a transfer.
class CDownloadTaskManager : public Singleton<CDownloadTaskManager> {
public:
    static constexpr size_t kMaxTasks = 10;
    using FinishedCallback = void (*)();

    /// Returns 0; or -1 for a bad request, a full list, and while the same download runs or its file is valid. A
    /// request that the full list refused is asked again once a task has ended, and is then polled for as any other.
    int AddDownloadTask(const DOWNLOAD_TASK_T* request);

    DownloadStatus QueryDownloadStatus(std::string_view url, std::string_view path);
    DownloadStatus QueryDownloadStatusByOnlyURL(std::string_view url);

    /// Removes a finished task with its file and returns 0; 1 when it still runs; -1 when there is none.
    int SetDownloadTaskExpired(std::string_view url, std::string_view path);

    /// Removes what has outlived its lifetime or overfills the cache. True when expiry alone left no task.
    bool TryDelDownloadTasks();

    /// Joins the threads whose transfers have ended, releasing what they hold. Returns 0, or -1 while a task runs:
    /// its thread is joined by a later call, or when all workers stop.
    int DelAllDownloadPool();

    /// The callback runs on each download's thread as it ends.
    void SetTaskFinishedClearNotifyFunc(FinishedCallback callback) { m_onFinished = callback; }
    FinishedCallback GetTaskFinishedClearNotifyFunc() const { return m_onFinished; }

private:
    void DownloadThreadFun(const DOWNLOAD_TASK_T& task);
    void RecordResult(const DOWNLOAD_TASK_T& task, bool succeeded);

    // These need the task lock.
    DOWNLOAD_TASK_T* CheckTaskExist(std::string_view url, std::string_view path);
    DOWNLOAD_TASK_T* CreateTaskItem(const DOWNLOAD_TASK_T& request);
    int StartTask(DOWNLOAD_TASK_T& task);
    void Remember(const DOWNLOAD_TASK_T& request);
    void AskRefusedAgain();
    bool CheckAllExpired();
    void CheckTaskCacheFullAndFreeSome();
    void DelExpiredDownloadTasks();

    CLock m_taskLock;
    CLock m_downloadLock;                   ///< Held for a whole transfer, and never together with the task lock.
    std::list<DOWNLOAD_TASK_T> m_tasks;     ///< Oldest first.
    std::deque<DOWNLOAD_TASK_T> m_refused;  ///< Oldest first; as many as the list holds at most.
    std::atomic<FinishedCallback> m_onFinished = nullptr;
    std::list<Worker> m_threads;
};
