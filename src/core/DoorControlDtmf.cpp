#include <string>
#include <utility>

#include "callfeatures/Contact.h"
#include "calls/CallLogic.h"
#include "calls/ZolpCallControl.h"
#include "common/items/Management.h"
#include "common/items/WebRelays.h"
#include "core/DoorControl.h"
#include "doors/RelayControl.h"
#include "doors/WebRelayControl.h"
#include "management/DclientControl.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

/// This kind of cloud server vouches for its callers itself.
constexpr int kCloudServerWithoutWhiteList = 4;

bool IsOnWhiteList(int account, const std::string& remoteUser) {
    if (CDclientControl::GetInstance()->GetServerConnectMode() > kServerCloud)
        return false;
    return GetContactInstance()->IsLocalContact(account, remoteUser) == 0 ||
           CZolpCallControl::GetInstance()->IsInDevInfoList(remoteUser) == 0 ||
           CZolpCallControl::IsSoftKeyValueAndRobinCall(remoteUser) == 0;
}

}  // namespace

int CDoorControl::OnDtmfReceived(int dtmfCode) {
    const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(GetUIManage()->GetCurCallID());
    if (!call)
        return 0;
    // Keys count before a call is established too. Neither the keys nor the verdict of another call count in this
    // one, even where that call was not ended here, as when the far end hands it over under a new id. Nor do those
    // of another party in the same call, as when the far end hands it over under the same id.
    std::string caller(TextOf(call->remote_username));
    const bool sameCall = std::exchange(m_dtmfCallId, call->cid) == call->cid;
    const bool sameCaller = std::exchange(m_dtmfCaller, caller) == caller;
    if (!sameCall)
        ForgetCallKeys();
    else if (!sameCaller)
        ForgetTypedKeys();
    OnDtmfFromCaller(dtmfCode, call->account, caller);
    return 0;
}

void CDoorControl::ForgetTypedKeys() {
    GetRelayControl()->ResetDtmf();
    GetWebRelayControl()->ResetDtmf();
    ResetDtmfMatch();
}

void CDoorControl::ForgetCallKeys(std::optional<int> endedCall) {
    ForgetTypedKeys();
    if (!endedCall || *endedCall == m_dtmfCallId)
        GetRelayControl()->ResetOpenRelayHangUp();
    // The next call may come under the same id before the web relay's hang-up is due.
    int webRelayCall = endedCall.value_or(m_webRelayHangUpCall);
    m_webRelayHangUpCall.compare_exchange_strong(webRelayCall, 0);
}

void CDoorControl::OnDtmfFromCaller(int dtmfCode, int account, const std::string& remoteUser) {
    kt_log_err("DTMF_LOG:Receive DTMF %c from %s", '*', remoteUser.c_str());
    if (m_nDtmfWhiteList && m_nCloudServerType != kCloudServerWithoutWhiteList) {
        if (!m_callerIsListed)
            m_callerIsListed = IsOnWhiteList(account, remoteUser);
        if (!*m_callerIsListed) {
            kt_log_err("DTMF_LOG:Failed Not On the whitelist");
            return;
        }
    }

    const int type = item::kWebRelayType.Get();
    if (type != kWebRelaysOnly)
        GetRelayControl()->AddDtmf(dtmfCode);
    if (type != kLocalRelaysOnly)
        GetWebRelayControl()->AddDtmf(dtmfCode);
}
