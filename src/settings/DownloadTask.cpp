#include "settings/DownloadTask.h"

#include <algorithm>
#include <array>

#include "platform/config/RemoteBooks.h"
#include "platform/download/Download.h"
#include "platform/download/Transfer.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr int kMaxBookSize = 102400;
constexpr int kBookLifetime = 10 * kSecondsPerDay;

struct CacheUse {
    int tasks = 0;
    int64_t bytes = 0;
};

/// For each `DownloadType`. A directory page is taken at once, so none is kept.
constexpr std::array<CacheUse, 4> kCacheCaps = {{{10, 204800}, {5, 512000}, {1, 102400}, {0, 0}}};

size_t IndexOf(DownloadType type) {
    return static_cast<size_t>(type);
}

int64_t FileSizeOf(const DOWNLOAD_TASK_T& task) {
    return std::max<int64_t>(kt_file_size(task.szPath), 0);
}

bool IsSameDownload(const DOWNLOAD_TASK_T& one, const DOWNLOAD_TASK_T& other) {
    return std::string_view(one.szUrl) == other.szUrl && std::string_view(one.szPath) == other.szPath;
}

bool IsRunning(const DOWNLOAD_TASK_T& task) {
    return task.status == DownloadStatus::Running;
}

bool HasOutlived(const DOWNLOAD_TASK_T& task) {
    return kt_get_uptime_seconds() - task.nStart >= task.nLifetime;
}

bool IsAcceptable(const DOWNLOAD_TASK_T& request) {
    return IndexOf(request.type) < kCacheCaps.size() && request.szPath[0] != '\0' && CheckIsUrlValid(request.szUrl);
}

DownloadOptions OptionsOf(const DOWNLOAD_TASK_T& task) {
    DownloadOptions options{
        .maxBytes = static_cast<size_t>(std::max(task.nMaxSize, 0)), .user = task.szUser, .password = task.szPassword};
    if (task.nTries != 0) {
        options.tries = task.nTries;
        options.timeout = std::chrono::milliseconds(task.nTimeoutMs);
    }
    return options;
}

}  // namespace

std::string RemoteBookFile(int book) {
    return Format("%s%d", kRemoteBookFile, book);
}

std::string BroadsoftPageFile(int directory) {
    return Format("/tmp/broadsoft_contact.xml%d", directory);
}

DOWNLOAD_TASK_T BookDownload(DownloadType type, std::string_view url, std::string_view path) {
    DOWNLOAD_TASK_T request{.type = type, .nLifetime = kBookLifetime, .nMaxSize = kMaxBookSize};
    CopyText(request.szUrl, url);
    CopyText(request.szPath, path);
    return request;
}

int CDownloadTaskManager::AddDownloadTask(const DOWNLOAD_TASK_T* request) {
    if (!request)
        return -1;
    DOWNLOAD_TASK_T wanted = *request;
    Terminate(wanted.szUrl, wanted.szPath, wanted.szUser, wanted.szPassword);
    if (!IsAcceptable(wanted))
        return -1;

    const AutoLock lock(m_taskLock);
    std::erase_if(m_refused, [&](const DOWNLOAD_TASK_T& refused) { return IsSameDownload(refused, wanted); });
    DOWNLOAD_TASK_T* task = CheckTaskExist(wanted.szUrl, wanted.szPath);
    if (!task) {
        task = CreateTaskItem(wanted);
        return task ? StartTask(*task) : -1;
    }
    if (IsRunning(*task) || !HasOutlived(*task))
        return -1;
    task->nMaxSize = wanted.nMaxSize;
    task->nLifetime = wanted.nLifetime;
    CopyText(task->szUser, wanted.szUser);
    CopyText(task->szPassword, wanted.szPassword);
    return StartTask(*task);
}

DOWNLOAD_TASK_T* CDownloadTaskManager::CheckTaskExist(std::string_view url, std::string_view path) {
    const auto task = std::ranges::find_if(
        m_tasks, [&](const DOWNLOAD_TASK_T& other) { return url == other.szUrl && path == other.szPath; });
    return task == m_tasks.end() ? nullptr : &*task;
}

DOWNLOAD_TASK_T* CDownloadTaskManager::CreateTaskItem(const DOWNLOAD_TASK_T& request) {
    if (m_tasks.size() >= kMaxTasks) {
        kt_log_warn("%s %d reach the max number of task list", __FILE_NAME__, __LINE__);
        if (IsRunning(m_tasks.front())) {
            RemoveFile(request.szPath);
            Remember(request);
            return nullptr;
        }
        RemoveFile(m_tasks.front().szPath);
        m_tasks.pop_front();
    }
    return &m_tasks.emplace_back(request);
}

int CDownloadTaskManager::StartTask(DOWNLOAD_TASK_T& task) {
    task.status = DownloadStatus::Running;
    task.nStart = kt_get_uptime_seconds();
    RemoveFile(task.szPath);
    m_threads.remove_if([](const Worker& thread) { return !thread.IsRunning(); });
    if (m_threads.emplace_back().Start("Download", [this, task] { DownloadThreadFun(task); }))
        return 0;
    kt_log_err("%s %d the download thread did not start", __func__, __LINE__);
    task.status = DownloadStatus::Expired;
    DelExpiredDownloadTasks();
    return -1;
}

void CDownloadTaskManager::DownloadThreadFun(const DOWNLOAD_TASK_T& task) {
    std::unique_lock turn(m_downloadLock);
    kt_log_debug("CDownloadTaskManager::DownLoadThreadFun: Url is %s. FilePath is %s max_size=%d",
                 UrlWithoutLogin(task.szUrl).c_str(), task.szPath, task.nMaxSize);
    const int result = rfo_download_to_file(task.szUrl, task.szPath, OptionsOf(task));
    turn.unlock();

    RecordResult(task, result == 0);
    if (const FinishedCallback onFinished = m_onFinished)
        onFinished();
}

void CDownloadTaskManager::Remember(const DOWNLOAD_TASK_T& request) {
    if (m_refused.size() >= kMaxTasks)
        m_refused.pop_front();
    m_refused.push_back(request);
}

void CDownloadTaskManager::AskRefusedAgain() {
    while (!m_refused.empty() && (m_tasks.size() < kMaxTasks || !IsRunning(m_tasks.front()))) {
        const DOWNLOAD_TASK_T request = m_refused.front();
        m_refused.pop_front();
        if (DOWNLOAD_TASK_T* task = CheckTaskExist(request.szUrl, request.szPath) ? nullptr : CreateTaskItem(request))
            StartTask(*task);
    }
}

void CDownloadTaskManager::RecordResult(const DOWNLOAD_TASK_T& task, bool succeeded) {
    const AutoLock lock(m_taskLock);
    DOWNLOAD_TASK_T* listed = CheckTaskExist(task.szUrl, task.szPath);  // Nothing removes a running task.
    if (!succeeded)
        kt_log_err("CDownloadTaskManager::DownLoadThreadFun: Download Remote Data failed! %p",
                   static_cast<void*>(listed));
    kt_log_debug("CDownloadTaskManager::DownLoadThreadFun: Exit thread %p", static_cast<void*>(listed));
    listed->status = succeeded ? DownloadStatus::Done : DownloadStatus::Expired;
    DelExpiredDownloadTasks();
    AskRefusedAgain();
}

DownloadStatus CDownloadTaskManager::QueryDownloadStatus(std::string_view url, std::string_view path) {
    const AutoLock lock(m_taskLock);
    const DOWNLOAD_TASK_T* task = CheckTaskExist(url, path);
    return task ? task->status : DownloadStatus::None;
}

DownloadStatus CDownloadTaskManager::QueryDownloadStatusByOnlyURL(std::string_view url) {
    const AutoLock lock(m_taskLock);
    const auto task = std::ranges::find_if(m_tasks, [&](const DOWNLOAD_TASK_T& other) { return url == other.szUrl; });
    return task == m_tasks.end() ? DownloadStatus::None : task->status;
}

int CDownloadTaskManager::SetDownloadTaskExpired(std::string_view url, std::string_view path) {
    const AutoLock lock(m_taskLock);
    DOWNLOAD_TASK_T* task = CheckTaskExist(url, path);
    if (!task)
        return -1;
    if (IsRunning(*task))
        return 1;
    task->status = DownloadStatus::Expired;
    DelExpiredDownloadTasks();
    return 0;
}

bool CDownloadTaskManager::TryDelDownloadTasks() {
    const AutoLock lock(m_taskLock);
    const bool noneLeft = CheckAllExpired();
    CheckTaskCacheFullAndFreeSome();
    DelExpiredDownloadTasks();
    return noneLeft;
}

bool CDownloadTaskManager::CheckAllExpired() {
    bool allExpired = true;
    for (DOWNLOAD_TASK_T& task : m_tasks) {
        if (!IsRunning(task) && HasOutlived(task))
            task.status = DownloadStatus::Expired;
        else
            allExpired = false;
    }
    return allExpired;
}

void CDownloadTaskManager::CheckTaskCacheFullAndFreeSome() {
    std::array<CacheUse, kCacheCaps.size()> uses;
    for (const DOWNLOAD_TASK_T& task : m_tasks) {
        ++uses[IndexOf(task.type)].tasks;
        uses[IndexOf(task.type)].bytes += FileSizeOf(task);
    }
    for (DOWNLOAD_TASK_T& task : m_tasks) {
        CacheUse& use = uses[IndexOf(task.type)];
        const CacheUse& cap = kCacheCaps[IndexOf(task.type)];
        if (!IsRunning(task) && (use.tasks > cap.tasks || use.bytes > cap.bytes)) {
            task.status = DownloadStatus::Expired;
            --use.tasks;
            use.bytes -= FileSizeOf(task);
        }
    }
}

void CDownloadTaskManager::DelExpiredDownloadTasks() {
    m_tasks.remove_if([](const DOWNLOAD_TASK_T& task) {
        if (task.status == DownloadStatus::Expired)
            RemoveFile(task.szPath);
        return task.status == DownloadStatus::Expired;
    });
}

int CDownloadTaskManager::DelAllDownloadPool() {
    std::list<Worker> ended;  // Joined after the lock is released: one may still be in the callback.
    const AutoLock lock(m_taskLock);
    if (std::ranges::any_of(m_tasks, IsRunning)) {
        // The threads of the transfers that are over are joined all the same, with what each holds for itself.
        for (auto thread = m_threads.begin(); thread != m_threads.end();) {
            const auto next = std::next(thread);
            if (!thread->IsRunning())
                ended.splice(ended.end(), m_threads, thread);
            thread = next;
        }
        return -1;
    }
    m_refused.clear();
    ended.swap(m_threads);
    return 0;
}
