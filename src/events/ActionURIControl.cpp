#include "events/ActionURIControl.h"

#include "common/messages/Web.h"
#include "core/Control.h"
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
    kt_log_err("[%s-%s-%d] %zu commands wait: this one is refused", KT_HERE, kCapacity);
    const IpcNoWait noWait;  // On the loop, which a stuck web server must not hold up.
    ipc_send(peer::kWebServer, MSG_P2W_ACTION_URI_RESULT, static_cast<uint32_t>(ActionUriResult::Refused), 0);
    return -1;
}

void CActionURIControl::StartProcessActionURI() {
    while (const std::optional<std::string> uri = m_queue.Pop()) {
        CControl::GetInstance()->OnPeerWorkDone();
        const Duration due = Clock::Uptime() + kCommandSpacing;
        ProcessActionURI(*uri);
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
