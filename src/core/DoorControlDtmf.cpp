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

/// The call's local display text, else its remote user.
std::string NameInHistory(const CALL_DATA& call) {
    return std::string(TextOf(call.local_displayname).empty() ? TextOf(call.remote_username)
                                                              : TextOf(call.local_displayname));
}

}  // namespace

int CDoorControl::OnDtmfReceived(int dtmfCode) {
    if (const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(GetUIManage()->GetCurCallID()))
        OnKeyOfCall(dtmfCode, *call);
    return 0;
}

/// The one place where a key of a call is let through to the door codes, of the relays and the web relays alike.
void CDoorControl::OnKeyOfCall(int dtmfCode, const CALL_DATA& call) {
    std::string caller(TextOf(call.remote_username));
    kt_log_err("DTMF_LOG:Receive DTMF %c from %s", '*', caller.c_str());
    // Anyone who reaches the SIP port can send keys while a call rings, and a called party before answering.
    if (!call.HasVoice()) {
        kt_log_err("DTMF_LOG:Failed Call Not Connected");
        return;
    }
    FollowKeyedCall(call.cid, caller);
    if (!MayOpen(call.account, caller))
        return;
    const KeyedCall from{.id = call.cid, .caller = NameInHistory(call), .party = CCallLogic::RemotePartyNameOf(call)};
    const int type = item::kWebRelayType.Get();
    if (type != kWebRelaysOnly)
        GetRelayControl()->AddDtmf(dtmfCode, from);
    if (type != kLocalRelaysOnly)
        GetWebRelayControl()->AddDtmf(dtmfCode, from.id);
}

/// Neither the keys nor the verdict of another call count in this one, even where that call was not ended here, as when
/// the far end hands it over under a new id. Nor do those of another party in the same call, as when the far end hands
/// it over under the same id.
void CDoorControl::FollowKeyedCall(int callId, const std::string& caller) {
    const bool sameCall = std::exchange(m_dtmfCallId, callId) == callId;
    const bool sameCaller = std::exchange(m_dtmfCaller, caller) == caller;
    if (!sameCall)
        ForgetCallKeys();
    else if (!sameCaller)
        ForgetTypedKeys();
}

bool CDoorControl::MayOpen(int account, const std::string& remoteUser) {
    if (!m_nDtmfWhiteList || m_nCloudServerType == kCloudServerWithoutWhiteList)
        return true;
    if (!m_callerIsListed)
        m_callerIsListed = IsOnWhiteList(account, remoteUser);
    if (!*m_callerIsListed)
        kt_log_err("DTMF_LOG:Failed Not On the whitelist");
    return *m_callerIsListed;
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
    // The next call may come under the same id before the hang-up after an opening is due.
    int pending = endedCall.value_or(m_hangUpCall);
    m_hangUpCall.compare_exchange_strong(pending, 0);
}
