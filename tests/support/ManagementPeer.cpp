/*
 * Plays the sender of users. Synchronise writes a list of names and versions to a file, sends a
 * notice of it and blocks until OnMessage sees the acknowledgement. Requests for full records that
 * arrive meanwhile go through Supply, which delivers them by the same file and notice.
 */
#include "support/ManagementPeer.h"

#include "common/Message.h"
#include "common/messages/Management.h"
#include "management/ClientRecords.h"
#include "platform/util/Files.h"
#include "support/Patience.h"

namespace {

void Deliver(uint32_t id, const std::string& elements) {
    const DCLIENT_FILE_NOTIFY_T notice{.Path = "/tmp/delivered.json", .Md5 = "md5"};
    WriteFile(notice.Path, R"({"UserType":0,"User":[)" + elements + "]}");
    ipc_send(peer::kPhone, id, 0, 0, notice);
}

void Supply(const DCLIENT_REQUEST_USER_INFO_T& request) {
    std::string users;
    for (const std::string_view perId : Split(TextOf(request.PerIDs), ";")) {
        // Drops the letter in front: "U10" gives 10, and with it the card "0100000A" and the key
        // "000010".
        const int user = ToInt(perId.substr(1));
        users += Format(R"(%s{"PerID":"U%d","Name":"User %d","Card":"01%06X","PriKey":"%06d",)"
                        R"("ScheduleRelay":[{"ScheduleID":"1","Relay":"1"}]})",
                        users.empty() ? "" : ",", user, user, user, user);
    }
    Deliver(MSG_D2P_ACCESS_CONTROL_INFO, users);
}

}  // namespace

ManagementPeer::ManagementPeer() {
    m_listener.Start(peer::kManagement, [this](const IpcMessage& message) { OnMessage(message); });
}

bool ManagementPeer::Synchronise(int users, int version) {
    std::string metas;
    for (int user = 0; user < users; ++user)
        metas += Format(R"(%s{"PerID":"U%d","Meta":"v%d"})", user == 0 ? "" : ",", user, version);
    // Must come before the delivery: an acknowledgement left from an earlier round would count for
    // this one, and a later reset could wipe out a quick reply.
    m_acknowledged.Reset();
    Deliver(MSG_D2P_ACCESS_CONTROL_META, metas);
    return m_acknowledged.Wait(Patience(120s)) == 0;
}

void ManagementPeer::OnMessage(const IpcMessage& message) {
    if (message.id == MSG_P2D_USER_DATA_MD5)
        m_acknowledged.Set();
    else if (message.id == MSG_P2D_REQUEST_USER_INFO)
        Supply(PaddedRecord<DCLIENT_REQUEST_USER_INFO_T>(message.data.data(), std::ssize(message.data)));
}
