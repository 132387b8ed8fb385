#include "events/ActionURIControl.h"

#include "common/messages/Web.h"
#include "events/ActionUriCommands.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/NoWait.h"
#include "platform/util/Log.h"

namespace {

ActionUriResult PassOn(uint32_t webMessage, const char* logName) {
    ipc_send(peer::kPhone, webMessage, 0, 0);
    kt_log_debug("[IPC_OUT] %s", logName);
    return ActionUriResult::Done;
}

struct Command {
    std::string_view name;
    ActionUriResult (*run)(const ActionUriQuery&);
};

constexpr Command kCommands[] = {
    {"OpenDoor", action_uri::OpenDoor},
    {"AddSchedule", action_uri::AddSchedule},
    {"AddCard", action_uri::AddCard},
    {"Reboot", [](const ActionUriQuery&) { return PassOn(MSG_W2P_REBOOT, "MSG_W2P_REBOOT"); }},
    {"AutoPNow", [](const ActionUriQuery&) { return PassOn(MSG_W2P_AUTOP, "AUTOPNOW_ACTION"); }},
    {"Reset", [](const ActionUriQuery&) { return PassOn(MSG_W2P_RESET, "RESET_ACTION"); }},
    {"ModifyPassword", action_uri::ModifyPassword},
};

}  // namespace

int CActionURIControl::Init() {
    return m_thread.Start("ActionUri", [this] { StartProcessActionURI(); }) ? 0 : -1;
}

int CActionURIControl::AddActionURI(std::string uri) {
    if (m_queue.Push(std::move(uri)))
        return 0;
    Refuse();
    return -1;
}

bool CActionURIControl::RefuseWhileBacklogged() {
    if (m_queue.Size() < kBacklog)
        return false;
    Refuse();
    return true;
}

void CActionURIControl::Refuse() {
    if (m_refused++ == 0)
        kt_log_err("[%s-%s-%d] %zu commands wait: more are refused until the worker catches up", KT_HERE,
                   m_queue.Size());
    const IpcNoWait noWait;  // A stuck web server must hold up neither the loop nor the thread that receives.
    ipc_send(peer::kWebServer, MSG_P2W_ACTION_URI_RESULT, static_cast<uint32_t>(ActionUriResult::Refused), 0);
}

void CActionURIControl::NoteCaughtUp() {
    if (m_queue.Size() > 0)
        return;
    if (const int refused = m_refused.exchange(0); refused > 0)
        kt_log_warn("[%s-%s-%d] no command waits any more; %d were refused", KT_HERE, refused);
}

void CActionURIControl::StartProcessActionURI() {
    while (const std::optional<std::string> uri = m_queue.Pop()) {
        const Duration due = Clock::Uptime() + kCommandSpacing;
        ProcessActionURI(*uri);
        NoteCaughtUp();
        if (!Worker::SleepUntil(due))
            return;
    }
}

int CActionURIControl::ProcessActionURI(std::string_view uri) {
    const ActionUriResult result = OnProcessActionURI(uri);
    return ipc_send(peer::kWebServer, MSG_P2W_ACTION_URI_RESULT, static_cast<uint32_t>(result), 0);
}

ActionUriResult CActionURIControl::OnProcessActionURI(std::string_view uri) {
    const ActionUriQuery query(uri);
    if (!query.HasCommand())
        return ActionUriResult::Refused;
    for (const Command& command : kCommands) {
        if (command.name == query.Command())
            return command.run(query);
    }
    return ActionUriResult::Done;
}
