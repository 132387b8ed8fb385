#include "calls/CallQueries.h"

#include <algorithm>

#include "callfeatures/ACD.h"
#include "callfeatures/ACDLogic.h"
#include "callfeatures/BLFLogic.h"
#include "callfeatures/Contact.h"
#include "callfeatures/Incoming.h"
#include "callfeatures/Talking.h"
#include "calls/CallRecord.h"
#include "platform/util/Log.h"

namespace {

int NoBuffer(const char* operation = __builtin_FUNCTION()) {
    kt_log_err("File%s Function %s failed, buffer is NULL", __FILE_NAME__, operation);
    return -1;
}

int NoMessage(const char* operation = __builtin_FUNCTION()) {
    kt_log_err("File%s Function %s failed, NULL Point", __FILE_NAME__, operation);
    return -1;
}

}  // namespace

int CallQueries::GetCallData(CALL_DATA* call) {
    return call ? Logic().GetCallData(*call) : NoBuffer();
}

int CallQueries::GetCallRecordState(int /*callId*/) {
    return CCallRecord::GetInstance()->GetCurState();
}

int CallQueries::GetAccountList(ACCOUNT_INFO_LIST* accounts) {
    if (!accounts)
        return NoBuffer();
    *accounts = CCallLogic::GetAccountList();
    return 0;
}

int CallQueries::SendSMS(const SMS_DETAIL_T* message) {
    return message ? CCallLogic::SendSMS(*message) : NoMessage();
}

int CallQueries::AddOutSMS(SMS_DETAIL_T* message) {
    return message ? Logic().AddOutSMS(*message) : NoMessage();
}

int CallQueries::AddSentSMS(SMS_DETAIL_T* message) {
    return message ? Logic().AddSentSMS(*message) : NoMessage();
}

int CallQueries::AddDraftSMS(SMS_DETAIL_T* message) {
    return message ? Logic().AddDraftSMS(*message) : NoMessage();
}

bool CallQueries::HasNewMWICount() {
    return std::ranges::any_of(GetMWIData(), [](const MWI_DATA_T& mailbox) {
        return mailbox.HasNewMessages() || mailbox.counters.counts[MailboxCounters::kUrgent] != 0;
    });
}

int CallQueries::OnCancel(int callId) {
    return CTalking::OnCancel(callId);
}

int CallQueries::OnAlwaysFwd(int callId, std::string_view number) {
    return CIncoming::OnAlwaysFwd(callId, number);
}

int CallQueries::OnTransfer(int callId, int targetCallId) {
    return CTalking::OnTransfer(callId, targetCallId);
}

int CallQueries::GetACDState(int account) {
    return CACDLogic::GetInstance()->GetACDState(account);
}

int CallQueries::ACDChangeState(int account, int state) {
    return CACD::ACDChangeState(account, state);
}

bool CallQueries::IsKeyConfigACD(int account) {
    return CACD::IsKeyConfigACD(account);
}

int CallQueries::GetBLFState(int keyCode, int which) {
    return CBLFLogic::GetInstance()->GetBLFState(keyCode, which);
}

int CallQueries::StartTrieVagueSearch(const std::function<void(int, const ContactList&)>& found,
                                      std::string_view text) {
    return GetContactInstance()->StartTrieVagueSearch(found, text);
}
