#include "events/ActionUrlControl.h"

#include <utility>

#include "common/items/ActionUrl.h"
#include "common/items/ActionUrls.h"
#include "common/items/Events.h"
#include "common/items/Lifts.h"
#include "events/ActionUrlVariables.h"
#include "platform/download/Transfer.h"
#include "platform/util/Log.h"
#include "settings/Feature.h"

namespace {

constexpr Duration kRequestTimeout = 1s;
constexpr size_t kMaxTextLength = 511;  ///< Of a configured URL, an extension text and a logged URL.

bool IsSwitchedOff(int event) {
    if (event == ACTION_URL_MAKECALL && !item::kMakeCallActionUrlEnable.IsOn()) {
        kt_log_info("Receive Action url event ACTION_URL_MAKECALL, but the switch is off");
        return true;
    }
    if (event == ACTION_URL_MOTIONDETECT && !item::kMotionActionUrl.IsOn()) {
        kt_log_err("Receive Action url event ACTION_URL_MOTIONDETECT, but the switch is off");
        return true;
    }
    return false;
}

void LogEvent(int event) {
    if (event < ACTION_URL_MAKECALL)
        kt_log_info("Action url event  %s", ActionUrlEventName(event));
    else if (IsLiftEvent(event))
        kt_log_info(" Action url event %s", ActionUrlEventName(event));
    else
        kt_log_info("Action url event %s", ActionUrlEventName(event));
}

std::string GetUrlByEvent(int event) {
    return CFeature::GetInstance()->GetActionUrl(event).value_or("").substr(0, kMaxTextLength);
}

/// Hides the text from `begin` to `end`, unless it is empty, and returns the position behind it.
size_t Hide(std::string& url, size_t begin, size_t end) {
    if (begin >= std::min(end, url.size()))
        return begin;
    url.replace(begin, end - begin, kHiddenInLog);
    return begin + kHiddenInLog.size();
}

/// The scheme may be missing, and the password may hold an "@" of its own.
void HideLoginPassword(std::string& url) {
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t colon = url.find(':', start);
    const size_t firstAt = url.find('@', start);
    if (firstAt != std::string::npos && colon < firstAt)
        Hide(url, colon + 1, url.rfind('@', url.find_first_of("/?#", firstAt)));
}

}  // namespace

int CActionUrlCtrl::Init() {
    {
        const AutoLock guard(m_lock);
        if (m_running && m_hasWorker)
            return 0;
    }
    ReloadCfg();
    {
        const AutoLock guard(m_lock);
        m_running = true;
        if (std::exchange(m_hasWorker, true))
            return 0;  // It was still sending what was queued before `UnInit`, and now stays.
    }
    m_thread.Join();
    if (m_thread.Start("ActionUrl", [this] { ActionUrlCtrlThread(); }))
        return 0;
    kt_log_err("%s thread create failed.", __func__);
    const AutoLock guard(m_lock);
    m_hasWorker = false;
    return -1;
}

int CActionUrlCtrl::UnInit() {
    const AutoLock guard(m_lock);
    m_running = false;
    m_changed.NotifyAll();
    kt_log_info("CActionUrlCtrl::UnInit->succeed, now exit thread and reset the threadID %d",
                std::exchange(m_threadId, 0));
    return 0;
}

void CActionUrlCtrl::ReloadCfg() {
    m_enabled = item::kActionUrlEnable.IsOn();
    const AutoLock guard(m_lock);
    m_login = {item::kActionUrlUser.Get(), item::kActionUrlPassword.Get()};
    m_liftLogin = {item::kLiftUser.Get(), item::kLiftPassword.Get()};
}

int CActionUrlCtrl::TriggerActionUrlEvent(int event, int param, std::string_view extension) {
    if (!m_running)
        return 0;
    if (event < 0 || event >= kActionUrlEventCount) {
        kt_log_err("Invail Action url event!!!");
        return -1;
    }
    if (IsSwitchedOff(event))
        return 0;
    LogEvent(event);

    const std::string source = GetUrlByEvent(event);
    if (source.empty())
        return 0;
    kt_log_debug("szSrcUrl=%s", MaskUrlPassword(source).c_str());
    ExpandedUrl expanded = ParseUrlParam(source, event, param, extension.substr(0, kMaxTextLength));
    Request request{.url = std::move(expanded.url), .loggedUrl = MaskUrlPassword(expanded.withoutSecrets)};
    if (IsLiftEvent(event))
        request.liftSequence = param;
    kt_log_info("szDestUrl=%s", request.loggedUrl.c_str());
    AddMsg(std::move(request));
    return 0;
}

bool CActionUrlCtrl::IsUrlContainsUserInfo(const std::string& text) {
    return UrlPart(text, CURLUPART_USER) && UrlPart(text, CURLUPART_PASSWORD);
}

std::string CActionUrlCtrl::MaskUrlPassword(std::string_view url) {
    std::string masked(url);
    HideLoginPassword(masked);
    for (const std::string_view key : {"Password=", "password=", "PASSWORD="}) {
        for (size_t at = masked.find(key); at != std::string::npos; at = masked.find(key, at))
            at = Hide(masked, at + key.size(), masked.find('&', at));
    }
    return masked.substr(0, kMaxTextLength);
}

void CActionUrlCtrl::AddMsg(Request request) {
    const AutoLock guard(m_lock);
    if (m_queue.size() >= kMaxWaiting) {
        kt_log_err("Drop action url msg");
        return;
    }
    m_queue.push_back(std::move(request));
    m_changed.NotifyAll();
}

/// Nothing when the worker is to end. That is settled under the lock, so `Init` knows whether it must start another.
std::optional<CActionUrlCtrl::Request> CActionUrlCtrl::TakeMsg() {
    const AutoLock guard(m_lock);
    m_changed.Wait(m_lock, [this] { return !m_queue.empty() || !m_running; });
    if (m_queue.empty() || Worker::StopRequested()) {
        m_hasWorker = false;
        return std::nullopt;
    }
    Request request = std::move(m_queue.front());
    m_queue.pop_front();
    return request;
}

void CActionUrlCtrl::ActionUrlCtrlThread() {
    {
        const AutoLock guard(m_lock);
        m_threadId = kt_thread_gettid();
        kt_log_info("CActionUrlCtrl::Init-> succeed, the threadID %d", m_threadId);
    }
    while (const std::optional<Request> request = TakeMsg())
        Send(*request);
    kt_log_info("%s: ActionUrlCtrl thread exit", __func__);
}

void CActionUrlCtrl::Send(const Request& request) {
    kt_log_err("rfo send url=%s", request.loggedUrl.c_str());
    if (request.liftSequence) {
        SendToLift(request);
        return;
    }
    kt_log_err("curl send url=%s", request.loggedUrl.c_str());
    GetCurlRequest(request.url, CopyOf(m_login));
}

/// One person's floors go out as many requests under one number. Once one has failed the rest are dropped, so that a
/// dead controller does not hold up the queue for each of them.
void CActionUrlCtrl::SendToLift(const Request& request) {
    if (request.liftSequence == m_failedLiftSequence) {
        kt_log_debug("%s-%s-%d:No Send Data to Tolmek", KT_HERE);
    } else if (GetCurlRequest(request.url, CopyOf(m_liftLogin)) != 0) {
        kt_log_err("Send Data to Tolmek failed");
        m_failedLiftSequence = request.liftSequence;
    } else {
        kt_log_info("Send Data to Tolmek successed");
        m_failedLiftSequence.reset();
    }
}

CActionUrlCtrl::Login CActionUrlCtrl::CopyOf(const Login& login) {
    const AutoLock guard(m_lock);
    return login;
}

/// Any answer counts as sent, whatever its status.
int CActionUrlCtrl::GetCurlRequest(const std::string& url, const Login& login) {
    Transfer transfer(url, kRequestTimeout);
    transfer.Set(CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    if (!login.user.empty() && !login.password.empty() && !IsUrlContainsUserInfo(url))
        transfer.SetLogin(login.user, login.password);

    const CURLcode result = transfer.Perform();
    if (result == CURLE_OK)
        return 0;
    kt_log_debug("%s-%s-%d--send failed, try again! return of curl_easy_perform=%d\n", KT_HERE, result);
    if (transfer.Perform() == CURLE_OK)
        return 0;
    kt_log_err("send failed!");
    return -1;
}
