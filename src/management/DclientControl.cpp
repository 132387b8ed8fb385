#include "management/DclientControl.h"

#include "common/items/Management.h"
#include "management/ClientRecords.h"
#include "management/OrderedDeliveries.h"
#include "management/UserSynchronisation.h"
#include "management/WebControl.h"
#include "platform/ipc/Ipc.h"

int PostMsgToDclient(uint32_t id, uint32_t wParam, uint32_t lParam, const void* data, int length) {
    return ipc_send(peer::kManagement, id, wParam, lParam, data, data ? std::max(length, 0) : 0);
}

int AcknowledgeFile(uint32_t id, std::string_view md5) {
    DCLIENT_FILE_MD5_ACK_T ack{};
    CopyText(ack.Md5, md5);
    return PostMsgToDclient(id, ack);
}

CDclientControl::CDclientControl()
    : m_users(std::make_unique<UserSynchronisation>()),
      m_deliveries(std::make_unique<OrderedDeliveries>(ReadingOf, ServeClientMessage)) {
    UpdateTimeZoneMD5();
}

CDclientControl::~CDclientControl() = default;

int CDclientControl::GetServerConnectMode() const {
    return item::kServerConnectMode.Get();
}

int CDclientControl::GetConnectServeMode() const {
    return item::kConnectMode.Get();
}

int CDclientControl::GetDiscoveryMode() const {
    return item::kDiscoveryMode.Get();
}

bool CDclientControl::IsPhoneActionable() const {
    return CWebControl::GetInstance()->IsPhoneActionable();
}

void CDclientControl::SendMsgToRequestUserInfo() {
    m_users->SendMsgToRequestUserInfo();
}

void CDclientControl::ForgetDeliveries() {
    m_deliveries->Forget();
}

void CDclientControl::ContinueOnFileWorker(ClientFileStep step) {
    m_deliveries->ContinueOnWorker(std::move(step));
}
