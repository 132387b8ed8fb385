#include "calls/CallRecord.h"

#include "callfeatures/Talking.h"
#include "calls/CallLogic.h"
#include "calls/SipLink.h"
#include "common/messages/Screen.h"
#include "common/messages/SipRequests.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

constexpr int kShowTicks = 10;

CALL_DATA* Find(int callId, const char* operation) {
    CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(callId);
    if (!call)
        kt_log_debug("%s no call data of this CallID", operation);
    return call;
}

}  // namespace

int CCallRecord::StartRecord(int account, int callId) {
    return PostMsgToSip(account, MSG_P2S_RECORD, callId, 1);
}

int CCallRecord::StopRecord(int account, int callId) {
    return PostMsgToSip(account, MSG_P2S_RECORD, callId, 0);
}

int CCallRecord::ProcessRecordBySIPInfo(int callId) {
    const CALL_DATA* call = Find(callId, __func__);
    if (!call || call->status == kCallHeld)
        return -1;
    (call->record ? StopRecord : StartRecord)(call->account, callId);
    return 0;
}

int CCallRecord::ProcessRecordByFeatureCode(int callId, const std::string& code) {
    const CALL_DATA* call = Find(callId, __func__);
    if (!call)
        return -1;
    const int account = call->account;
    CTalking::OnNewCall(account, callId, 0);
    return GetUIManage()->ProcessMsg(MSG_INFO_DIAL_NUMBER, kShowTicks, account, code.c_str());
}

int CCallRecord::ProcessSIPResponseMessage(int callId, int sipStatus, const void* text) {
    if (!text) {
        kt_log_info("%s , no call data.", __func__);
        return -1;
    }
    CALL_DATA* call = Find(callId, __func__);
    if (call && sipStatus == kSipOk)
        call->record = call->record ? 0 : 1;
    return call ? call->record : -1;
}

int CCallRecord::GetCurState(int callId) {
    const CALL_DATA* call = Find(callId, __func__);
    m_lastAskedCallId = call ? callId : -1;
    return call ? call->record : 0;
}

int CCallRecord::GetCurState() const {
    const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(m_lastAskedCallId);
    if (!call)
        kt_log_info("%s no call data of saved CallID", __func__);
    return call ? call->record : 0;
}
