#include "events/BaseSnapshotControl.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/download/Transfer.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr Duration kTimeout = 4s;
constexpr long kConnectSeconds = 2;
constexpr long kMaxRedirects = 2;
constexpr int kRetries = 2;
/// Each picture is written here first, as download_<seconds>.tmp.
constexpr const char* kTemporaryFolder = "/config/";
constexpr const char* kTemporaryStart = "download_";
constexpr const char* kTemporaryEnd = ".tmp";

bool TakeLoginFromUrl(const std::string& url, AuthInfo& auth) {
    const auto user = UrlPart(url, CURLUPART_USER);
    const auto password = UrlPart(url, CURLUPART_PASSWORD);
    if (!user)
        kt_log_err("%s-%s-%d:parsed url admin failed", KT_HERE);
    if (!password)
        kt_log_err("%s-%s-%d:parsed url pwd failed", KT_HERE);
    if (!user || !password)
        return false;
    auth.szUserName = *user;
    auth.szPassword = *password;
    kt_log_info("%s-%s-%d: parsed auth info from URL: %s", KT_HERE, UrlWithoutLogin(url).c_str());
    return true;
}

void Prepare(Transfer& transfer, const std::string& url, AuthInfo& auth) {
    transfer.Set(CURLOPT_FOLLOWLOCATION, 1L);
    transfer.Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    transfer.Set(CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    transfer.LimitAnswer();
    const bool hasLogin = !auth.szUserName.empty() && !auth.szPassword.empty();
    if (auth.bUseAuth && (hasLogin || TakeLoginFromUrl(url, auth)))
        transfer.SetLogin(auth.szUserName, auth.szPassword);
}

bool Fetch(Transfer& transfer, const char* shownUrl, int retries) {
    for (;; --retries) {
        const CURLcode result = transfer.Perform();
        if (result == CURLE_OK && transfer.HasSuccessStatus())
            return true;
        const char* reason = curl_easy_strerror(result);
        if (retries <= 0) {
            kt_log_err("%s: download %s failed: %s, HTTP code: %ld\n", __func__, shownUrl, reason, transfer.Status());
            return false;
        }
        kt_log_err("%s: download %s failed: %s, HTTP code: %ld, try again\n", __func__, shownUrl, reason,
                   transfer.Status());
    }
}

/// The picture appears at its path whole or not at all, since the activity that waits for it only looks for the file.
bool Store(std::string_view picture, const std::string& path) {
    const std::string temporary =
        Format("%s%s%jd%s", kTemporaryFolder, kTemporaryStart, intmax_t{Clock::WallSeconds()}, kTemporaryEnd);
    if (!WriteFile(temporary, picture)) {
        kt_log_err("%s: Failed to open temp file <%s>", __func__, temporary.c_str());
        return false;
    }
    if (MoveFile(temporary, path))
        return true;
    kt_log_err("%s: rename temp file to %s failed: %s", __func__, path.c_str(), std::strerror(errno));
    RemoveFile(temporary);
    return false;
}

/// A temporary file, or the draft that writing it leaves at a power cut ("<temporary>.XXXXXX").
bool IsTemporary(std::string_view name) {
    const size_t end = name.find(kTemporaryEnd);
    if (!name.starts_with(kTemporaryStart) || end == std::string_view::npos)
        return false;
    const std::string_view rest = name.substr(end + std::strlen(kTemporaryEnd));
    return rest.empty() || rest.starts_with('.');
}

/// What a power cut left on its way into the picture folder is of no use to anybody.
void RemoveHalfWrittenPictures() {
    for (const std::string& name : ListFolder(kTemporaryFolder)) {
        if (IsTemporary(name))
            RemoveFile(kTemporaryFolder + name);
    }
}

}  // namespace

void CBaseSnapshotControl::Init() {
    if (!m_tasks.IsRunning())
        RemoveHalfWrittenPictures();
    if (!m_tasks.Start("Snapshot", [this](const BASE_SNAPSHOT_TASK_T& task) { CarryOut(task); }))
        kt_log_err("%s-%s-%d: Snapshot controller already running, no need to reinitialize\n", KT_HERE);
}

void CBaseSnapshotControl::DeInit() {
    if (m_tasks.Stop())
        kt_log_info("%s-%s-%d: Deinitialization completed, cleared %zu unprocessed tasks\n", KT_HERE,
                    m_tasks.Discard());
    else
        kt_log_debug("%s-%s-%d: Snapshot controller not running, no need to deinitialize\n", KT_HERE);
    const AutoLock lock(m_wantedLock);
    m_wanted.clear();
}

void CBaseSnapshotControl::AddTask(std::string_view name, std::string_view path) {
    if (name.empty() || path.empty()) {
        kt_log_err("%s-%s-%d: Failed to add task: invalid parameters (filename or path is empty)", KT_HERE);
        return;
    }
    BASE_SNAPSHOT_TASK_T task{.nCreateTime = kt_get_uptime_seconds()};
    CopyText(task.szName, name);
    CopyText(task.szPath, path);
    {
        const AutoLock lock(m_wantedLock);
        m_wanted.insert(task.szPath);
    }
    if (m_tasks.Add(task))
        return;
    kt_log_err("%s-%s-%d: Task queue full (100), discarding new task", KT_HERE);
    const AutoLock lock(m_wantedLock);
    Forget(task.szPath);
}

void CBaseSnapshotControl::Abandon(const std::string& path) {
    if (path.empty())
        return;
    const AutoLock lock(m_wantedLock);
    if (!Forget(path))
        RemoveFile(path);
}

void CBaseSnapshotControl::CarryOut(const BASE_SNAPSHOT_TASK_T& task) {
    if (IsWanted(task.szPath))
        ProcessTask(task);
    const AutoLock lock(m_wantedLock);
    if (!Forget(task.szPath))
        RemoveFile(task.szPath);
}

bool CBaseSnapshotControl::IsWanted(const std::string& path) const {
    const AutoLock lock(m_wantedLock);
    return m_wanted.contains(path);
}

bool CBaseSnapshotControl::Forget(const std::string& path) {
    const auto wanted = m_wanted.find(path);
    if (wanted == m_wanted.end())
        return false;
    m_wanted.erase(wanted);
    return true;
}

bool CBaseSnapshotControl::IsSnapshotReady(std::string_view path) {
    return kt_access(path, W_OK) == 0;
}

int CBaseSnapshotControl::DownloadSnapshot(const std::string& url, const std::string& path, AuthInfo& auth) {
    if (url.empty() || path.empty()) {
        kt_log_err("%s-%s-%d: pszURL or pszOutputPath NULL ", KT_HERE);
        return -1;
    }
    const int result = DownloadFile(url, path, kRetries, auth);
    if (result == 0)
        kt_log_info("%s-%s-%d: DownloadSnapshot success", KT_HERE);
    else
        kt_log_err("%s-%s-%d: DownloadSnapshot failed:%d ", KT_HERE, result);
    return result;
}

int CBaseSnapshotControl::DownloadFile(const std::string& url, const std::string& path, int retries, AuthInfo& auth) {
    const std::string shownUrl = UrlWithoutLogin(url);
    Transfer transfer(url, kTimeout);
    Prepare(transfer, url, auth);
    if (!Fetch(transfer, shownUrl.c_str(), retries)) {
        kt_log_err("%s: download %s failed, HTTP code: %ld\n", __func__, shownUrl.c_str(), transfer.Status());
        return -1;
    }
    if (!Store(transfer.Answer(), path))
        return -1;
    kt_log_debug("%s: download %s success, HTTP code: %ld\n", __func__, shownUrl.c_str(), transfer.Status());
    return 0;
}
