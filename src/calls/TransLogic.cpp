#include "calls/TransLogic.h"

#include "calls/CallLogic.h"
#include "platform/util/Log.h"

namespace {

constexpr int kKeepSeconds = 120;

}  // namespace

int CTransLogic::AddToTransCallList(const CALL_DATA* call) {
    if (!call) {
        kt_log_debug("%s: pCallData is null", __func__);
    } else if (GetCallDataByID(call->cid)) {
        kt_log_debug("AddToTransCallList->call id %d is exist", call->cid);
    } else {
        CALL_DATA& copy = m_calls.Append(*call);
        copy.MarkStart();
        copy.music_cid = 0;
    }
    return 0;
}

int CTransLogic::HangUp(int callId, int sipCode) {
    const auto call = m_calls.Take(callId);
    if (call)
        CCallLogic::PostMessageByProtocol(call->protocol, call->account, CCallLogic::Operation::HangUp, callId,
                                          sipCode);
    return call ? 0 : -1;
}

int CTransLogic::HangUpOnlyInTrans(int callId) {
    m_calls.Take(callId);
    return 0;
}

int CTransLogic::CheckTransTimout() {
    const auto isDue = [](const CALL_DATA& call) { return call.SecondsSinceStart() >= kKeepSeconds; };
    if (const CALL_DATA* call = m_calls.First(isDue)) {
        kt_log_debug("%s:cid %d TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT timout hangup", __func__, call->cid);
        HangUp(call->cid, 0);
    }
    return 0;
}
