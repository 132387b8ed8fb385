#include "doors/WebRelayControl.h"

#include <algorithm>
#include <utility>

#include "calls/CallControl.h"
#include "common/Message.h"
#include "common/items/Relays.h"
#include "common/messages/Peers.h"
#include "core/DoorControl.h"
#include "doors/RelayControl.h"
#include "events/ActionUrlControl.h"
#include "platform/download/Transfer.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr Duration kRequestTimeout = 5s;
/// As much of the relay's answer as is logged.
constexpr size_t kLoggedAnswer = 512;
constexpr long kFirstHttpError = 400;

std::string Loggable(const std::string& url) {
    return CActionUrlCtrl::MaskUrlPassword(url);
}

/// True when the relay took the request.
bool WebRelayHttpGet(const std::string& url, const std::string& user, const std::string& password) {
    kt_log_err("url:%s username:%s", Loggable(url).c_str(), user.c_str());
    Transfer transfer(url, kRequestTimeout);
    transfer.Set(CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    transfer.KeepAnswerStart(kLoggedAnswer);
    if (!CActionUrlCtrl::IsUrlContainsUserInfo(url))
        transfer.SetLogin(user, password);
    const bool answered = transfer.Perform() == CURLE_OK;
    if (!transfer.Answer().empty())
        kt_log_err("WebRelayControl pResponse:%.512s\n", transfer.Answer().c_str());
    return answered && transfer.Status() < kFirstHttpError;
}

bool IsForCaller(const WebRelayAction& action, const std::optional<std::string>& caller) {
    if (action.IsRemoteNameEmpty() || !caller || *caller == action.GetRemoteName())
        return true;
    kt_log_debug("[%s-%d] Call UserName:%s Config UserName:%s\n", __func__, __LINE__, caller->c_str(),
                 action.GetRemoteName().c_str());
    return false;
}

/// Whether the action fires when a door opens: it has an address and no DTMF code, and is for this caller.
bool FiresWithTheDoor(const WebRelayAction& action, const std::optional<std::string>& caller) {
    return !action.IsUrlEmpty() && action.IsDtmfEmpty() && IsForCaller(action, caller);
}

void SendOpenDoorWarning(OpenDoorMode mode) {
    if (mode == OpenDoorMode::Inside)
        ipc_send(peer::kCamera, MSG_P2CAMERA_OPEN_DOOR_WARNING, static_cast<uint32_t>(mode), 0);
    else if (mode == OpenDoorMode::Outside)
        ipc_send(peer::kCamera, MSG_P2CAMERA_OPEN_DOOR_WARNING_2, static_cast<uint32_t>(mode), 0);
}

}  // namespace

void WebRelayAction::SetDTMF(std::string code) {
    m_code = std::move(code);
    m_matched = 0;
}

bool WebRelayAction::AddDtmf(int key) {
    if (m_code.empty())
        return false;
    m_matched = m_code[m_matched] == GetTransDTMF(key) ? m_matched + 1 : 0;
    if (m_matched < m_code.size())
        return false;
    m_matched = 0;
    return true;
}

void WebRelayAction::Debug(int index) const {
    kt_log_debug("WebRelayControl [%d] url:%s dtmf:%s name:%s", index, Loggable(m_url).c_str(), Masked(m_code).c_str(),
                 m_remoteName.c_str());
}

int WebRelayControl::Init() {
    ReloadCfg();
    m_thread.Start("WebRelayThread", [this] { OnRun(); });
    return 0;
}

int WebRelayControl::ReloadCfg() {
    const AutoLock guard(m_lock);
    m_type = static_cast<WebRelayType>(item::kWebRelayType.Get());
    m_address = item::kWebRelayAddress.Get();
    m_user = item::kWebRelayUser.Get();
    m_password = item::kWebRelayPassword.Get();
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_actions[i].SetURL(item::kWebRelayUrl[i].Get());
        m_actions[i].SetDTMF(item::kWebRelayDtmfCode[i].Get());
        m_actions[i].SetRemoteName(item::kWebRelayRemoteName[i].Get());
    }
    return 0;
}

void WebRelayControl::AddTrigURL(Request request) {
    if (request.callId == 0)
        request.callId = m_callId;
    if (m_requests.Push(std::move(request)))
        m_dropping = false;
    else if (!std::exchange(m_dropping, true))
        kt_log_err("[%s-%s-%d] %zu web relay requests wait: more are dropped until one has gone", KT_HERE,
                   kMaxWaitingRequests);
}

void WebRelayControl::AddDtmf(int key, int callId) {
    if (m_type == kLocalRelaysOnly)
        return;
    const AutoLock guard(m_lock);
    for (WebRelayAction& action : m_actions) {
        if (action.AddDtmf(key))
            AddTrigURL({.url = action.GetURL(), .byDtmf = true, .callId = callId});
    }
}

void WebRelayControl::ResetDtmf() {
    const AutoLock guard(m_lock);
    std::ranges::for_each(m_actions, &WebRelayAction::ResetDtmf);
}

bool WebRelayControl::Fires(int number) const {
    const AutoLock guard(m_lock);
    return m_type != kLocalRelaysOnly && number >= 1 && number <= kWebRelayActionCount &&
           !m_actions[number - 1].IsUrlEmpty();
}

bool WebRelayControl::FiresOnOpening() const {
    const AutoLock guard(m_lock);
    return m_type != kLocalRelaysOnly && std::ranges::any_of(m_actions, [this](const WebRelayAction& action) {
               return FiresWithTheDoor(action, m_caller);
           });
}

int WebRelayControl::AddTrigID(int number) {
    const AutoLock guard(m_lock);
    if (m_type == kLocalRelaysOnly || number < 1 || number > kWebRelayActionCount || m_actions[number - 1].IsUrlEmpty())
        return -1;
    AddTrigURL({.url = m_actions[number - 1].GetURL()});
    return 0;
}

void WebRelayControl::OpenRelay(int openDoorMode) {
    if (m_type == kLocalRelaysOnly)
        return;
    const AutoLock guard(m_lock);
    for (const WebRelayAction& action : m_actions) {
        if (FiresWithTheDoor(action, m_caller))
            AddTrigURL({.url = action.GetURL(), .mode = static_cast<OpenDoorMode>(openDoorMode)});
    }
}

void WebRelayControl::NoteCurrentCaller() {
    const CALL_DATA* call = CCallControl::GetCallDataByID(GetCallControl()->GetCurCallId());
    const AutoLock guard(m_lock);
    m_caller = call ? std::optional<std::string>(TextOf(call->remote_username)) : std::nullopt;
    m_callId = call ? call->cid : 0;
}

void WebRelayControl::OnRun() {
    while (const std::optional<Request> request = m_requests.Pop())
        Send(*request);
}

std::string WebRelayControl::ResolveUrl(const std::string& url) {
    if (url.starts_with("http://") || url.starts_with("https://"))
        return url;
    const AutoLock guard(m_lock);
    return m_address.empty() ? "" : Format("http://%s/%s", m_address.c_str(), url.c_str());
}

void WebRelayControl::Send(const Request& request) {
    const std::string url = ResolveUrl(request.url);
    if (url.empty())
        return kt_log_err("[%s-%d] Error Param pURL:%s\n", __func__, __LINE__, Loggable(request.url).c_str());

    const auto [user, password] = [this] {
        const AutoLock guard(m_lock);
        return std::pair(m_user, m_password);
    }();
    if (WebRelayHttpGet(url, user, password))
        OnOpenSucc(request);
    else
        OnOpenFailed();
}

void WebRelayControl::OnOpenSucc(const Request& request) {
    kt_log_info("WebRelayControl WebRelay Open Succ..\n");
    const bool localRelayWarned =
        m_type == kLocalAndWebRelays && (!request.byDtmf || GetRelayControl()->GetDTMFLocalIsSucc());
    if (!localRelayWarned)
        SendOpenDoorWarning(request.mode);
    const auto hangUpSeconds = static_cast<uint32_t>(item::kHangUpAfterOpenDelay.Get());
    CDoorControl::GetInstance()->HangUpAfterOpening(request.callId, hangUpSeconds * kTicksPerSecond);
}

void WebRelayControl::OnOpenFailed() {
    kt_log_info("WebRelayControl WebRelay Open Failed..\n");
}
