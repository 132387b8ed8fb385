#include "management/WebControl.h"

#include <algorithm>
#include <string>

#include "common/DialogIds.h"
#include "common/Message.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/messages/Door.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "common/records/DoorHistory.h"
#include "platform/config/Users.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "schedules/RelaySchedule.h"

namespace {

/// Which of the web message's parameters go along. The others become 0.
enum class Parameters { None, First, Both };
enum class Payload { None, Block, Text };

struct Route {
    uint32_t from;
    uint32_t to;
    Parameters parameters;
    Payload payload;
};

/// A web message with two rows is posted twice, in this order.
constexpr Route kRoutes[] = {
    {MSG_W2P_REBOOT, MSG_CTRL_REBOOT, Parameters::None, Payload::None},
    {MSG_W2P_RELOAD_DOOR_HISTORY, MSG_CTRL_DOORPHONE_RELOAD_DOOR_HISTORY, Parameters::Both, Payload::None},
    {MSG_W2P_RESET_FACTORY, MSG_CTRL_NOTIFY_RESET_FACTORY, Parameters::First, Payload::Block},
    {MSG_W2P_IMPORT_CARD, MSG_CTRL_DOORPHONE_IMPORT_CARD, Parameters::First, Payload::Block},
    {MSG_W2P_CARD_LIST_CHANGED, MSG_CTRL_DOORPHONE_CARD_LIST_CHANGED, Parameters::First, Payload::Block},
    {MSG_W2P_CARD_LIST_CHANGED, MSG_CTRL_DOORPHONE_KEY_LIST_CHANGED, Parameters::First, Payload::Block},
    {MSG_W2P_KEY_LIST_CHANGED, MSG_CTRL_DOORPHONE_KEY_LIST_CHANGED, Parameters::First, Payload::Block},
    {MSG_W2P_STOP_ALARM, MSG_CTRL_DOORPHONE_STOP_ALARM, Parameters::Both, Payload::None},
    {MSG_W2P_ACTION_EMAIL, MSG_CTRL_DOORPHONE_ACTION_EMAIL, Parameters::Both, Payload::Text},
    {MSG_W2P_ACTION_FTP, MSG_CTRL_DOORPHONE_ACTION_FTP, Parameters::Both, Payload::Text},
    {MSG_W2P_HOST_NOTICE_1, MSG_CTRL_DOORPHONE_WEB_NOTICE_1, Parameters::Both, Payload::None},
    {MSG_W2P_HOST_NOTICE_2, MSG_CTRL_DOORPHONE_WEB_NOTICE_2, Parameters::First, Payload::Block},
    {MSG_W2P_IMPORT_DOOR_LOG, MSG_CTRL_DOORPHONE_IMPORT_DOOR_LOG, Parameters::First, Payload::Block},
    {MSG_W2P_HOST_NOTICE_3, MSG_CTRL_DOORPHONE_WEB_NOTICE_3, Parameters::First, Payload::None},
    {MSG_W2P_ALARM_CONFIG_CHANGED, MSG_CTRL_DOORPHONE_RELOAD_ALARM_CFG, Parameters::Both, Payload::None},
    {MSG_W2P_ACTION_URI, MSG_CTRL_DOORPHONE_ACTION_URI, Parameters::Both, Payload::Text},
    {MSG_W2P_IMPORT_USER, MSG_CTRL_DOORPHONE_IMPORT_USER, Parameters::First, Payload::Block},
    {MSG_W2P_NOTIFY_DCLIENT, MSG_CTRL_DOORPHONE_NOTIFY_DCLIENT, Parameters::Both, Payload::Block},
    {MSG_W2P_LOCAL_EMERGENCY, MSG_CTRL_DOORPHONE_STOP_LOCAL_EMERGENCY, Parameters::None, Payload::None},
    {MSG_W2P_EVENT_LOG, MSG_CTRL_ADD_EVENT_LOG, Parameters::Both, Payload::Text},
    {MSG_W2P_WIEGAND_DELAY, MSG_CTRL_WIEGAND_DELAY, Parameters::Both, Payload::Text},
    {MSG_W2P_OSDP_DISCOVER, MSG_CTRL_DOORPHONE_OSDP_DISCOVER, Parameters::Both, Payload::None},
    {MSG_W2P_OSDP_SET_KEY, MSG_CTRL_DOORPHONE_OSDP_SET_SCBK, Parameters::Both, Payload::Text},
};

void Post(const Route& route, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    std::string bytes;
    if (data && len > 0 && route.payload == Payload::Block)
        bytes.assign(static_cast<const char*>(data), len);
    else if (data && len > 0 && route.payload == Payload::Text)
        bytes.assign(TextOf(data, len)).push_back('\0');
    PostToLoop(route.to, route.parameters == Parameters::None ? 0 : wParam,
               route.parameters == Parameters::Both ? lParam : 0, bytes.empty() ? nullptr : bytes.data(),
               static_cast<int>(bytes.size()));
}

/// The web server's user record has our fields, followed by five 32-bit pointers that mean nothing here.
constexpr int kUserFieldsSize = offsetof(USER_DATA_T, ElevatorAccess) + sizeof USER_DATA_T::ElevatorAccess;
constexpr int kWebUserSize = 1088;
static_assert(kUserFieldsSize == 1068 && offsetof(USER_DATA_T, ScheduleRelay) == 148);

void OpenRelay(uint32_t relay, const void* data, int len) {
    kt_log_info("Web Open Relay %d", static_cast<int>(relay));
    if (!data || len < kWebUserSize) {
        PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOOR, relay);
        return;
    }
    auto user = PaddedRecord<USER_DATA_T>(data, kUserFieldsSize);
    Terminate(user.PerID, user.Name, user.ScheduleRelay, user.RefusedRelay, user.Meta, user.LiftFloorNum, user.UnitApt,
              user.CompanyUUID, user.ValidTimeStart, user.ValidTimeEnd, user.DoorScheduleActivation,
              user.ElevatorAccess);
    PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOOR, relay, 0, user);
}

}  // namespace

int CWebControl::OnWebMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    if (ClassOf(msg) != MessageClass::Web)
        return -1;
    kt_log_info("CWebMsgAdapter msg=%X  wParam = %x  lParam = %x", msg, wParam, lParam);

    switch (msg) {
    case MSG_W2P_REBOOT:
        kt_log_warn("process BROAD_ID_REBOOT");
        break;
    case MSG_W2P_RESET_FACTORY:
        kt_log_info("Notify reset factory");
        break;
    case MSG_W2P_AUTOP:
        kt_log_warn("process BROAD_ID_AUTOP");
        if (IsPhoneActionable())
            PostToLoop(MSG_CTRL_RUN_AUTOP, 0, DLG_ID_IDLE);
        break;
    case MSG_W2P_OPEN_RELAY:
        OpenRelay(wParam, data, len);
        break;
    case MSG_W2P_RELOAD_RELAY_SCHEDULE:
        GetRelayScheduleInstance()->ReloadSchedule();
        break;
    case MSG_W2P_PASS_ON:
        ipc_send(peer::kService, MSG_P2SERVICE_WEB_PASS_ON, wParam, lParam, data, data ? std::max(len, 0) : 0);
        break;
    default:
        break;
    }
    for (const Route& route : kRoutes)
        if (route.from == msg)
            Post(route, wParam, lParam, data, len);
    return 0;
}

int CWebControl::AddDoorHistory(const DOOR_HISTORY_DATA_T& entry) {
    return PostToLoop(MSG_CTRL_DOORPHONE_ADD_DOOR_HISTORY, 0, 0, entry);
}

bool CWebControl::IsPhoneActionable() const {
    const int state = item::kPhoneState.Get();
    if (state >= kPhoneInCall)
        kt_log_warn("No Reboot in status %d", state);
    return state < kPhoneInCall;
}
