#pragma once

#include <functional>

#include "calls/CallLogic.h"
#include "common/records/Contacts.h"

/// The part of call control that only hands on, so that the screens, the settings and the status LEDs have one object
/// to ask. Each operation returns what the one of call logic, or of the call feature, does.
class CallQueries {
public:
    // Calls.
    static CALL_DATA* GetCallDataByID(int callId) { return Logic().GetCallDataByID(callId); }
    static int GetCallData(CALL_DATA* call);
    static std::vector<CALL_DATA*> GetAllCallDataByAccoutID(int account) {
        return Logic().GetAllCallDataByAccoutID(account);
    }
    static int GetActiveCallID() { return Logic().GetActiveCallID(); }
    static int GetCallIDByAidAndNum(int account, std::string_view number) {
        return Logic().GetCallIDByAidAndNum(account, number);
    }
    static std::array<int, kAccountCount> GetCallLevel() { return Logic().GetCallLevel(); }
    static bool HasIncomingCall() { return Logic().GetFirstIncoming() != nullptr; }
    static int GetMissedCallCount() { return Logic().GetMissedCall(); }
    /// Of the call that the recorder was asked about last, whatever the argument.
    static int GetCallRecordState(int callId);
    static void SetAutoRedialCount(int count) { Logic().SetAutoRedialCount(count); }
    static int GetAutoRedialCount() { return Logic().GetAutoRedialCount(); }
    static void SetReallyTalking(int talking) { Logic().SetReallyTalking(talking); }
    static void UpdateDlgBack() { Logic().UpdateDlgBack(); }
    static bool GetTestMode() { return Logic().GetTestMode(); }
    static void SetTestMode(bool on) { Logic().SetTestMode(on); }

    // Accounts and forwarding.
    static int GetAccountList(ACCOUNT_INFO_LIST* accounts);
    static int GetDefAccountID() { return Logic().GetDefAccountID(); }
    static bool GetAccontNeedRegLed(int account) { return CCallLogic::GetAccontNeedRegLed(account); }
    static void SetDialAccoutKey(int key) { Logic().SetDialAccoutKey(key); }
    static bool IsIPAddrFormat(std::string& number) { return CCallLogic::IsIPAddrFormat(number); }
    static bool GetFwdMode() { return Logic().GetFwdMode(); }
    static bool SetFwdMode(bool on) { return Logic().SetFwdMode(on); }
    static bool GetFwdLastMode() { return Logic().GetFwdLastMode(); }
    static void SetFwdLastMode() { Logic().SetFwdLastMode(); }

    // Audio.
    static int GetVoiceMode() { return Logic().GetVoiceMode(); }
    static int SetVoiceMode(int mode) { return Logic().SetVoiceMode(mode); }
    static int PlayTone(bool on, int tone = 0) { return Logic().PlayTone(on, tone); }

    // Text messages and voice mail.
    static int SendSMS(const SMS_DETAIL_T* message);
    static int AddOutSMS(SMS_DETAIL_T* message);
    static int AddSentSMS(SMS_DETAIL_T* message);
    static int AddDraftSMS(SMS_DETAIL_T* message);
    static int DelDraftSMS(int id) { return Logic().DelDraftSMS(id); }
    static int GetUnReadSMSCount() { return Logic().GetUnreadSms(); }
    static const std::array<MWI_DATA_T, kAccountCount>& GetMWIData() { return Logic().GetMWIData(); }
    /// Whether some mailbox holds new or urgent messages.
    static bool HasNewMWICount();
    static VOICE_MAIL_SETTING_T GetVoiceMailNum() { return CCallLogic::GetVoiceMailNum(); }
    static int SetVoiceMailNum(const VOICE_MAIL_SETTING_T& numbers) { return CCallLogic::SetVoiceMailNum(numbers); }

    // Call features.
    static int OnCancel(int callId);
    static int OnAlwaysFwd(int callId, std::string_view number);
    /// Attended.
    static int OnTransfer(int callId, int targetCallId);
    static int GetACDState(int account);
    static int ACDChangeState(int account, int state);
    static bool IsKeyConfigACD(int account);
    static int GetBLFState(int keyCode, int which);
    static int StartTrieVagueSearch(const std::function<void(int, const ContactList&)>& found, std::string_view text);

protected:
    static CCallLogic& Logic() { return *CCallLogic::GetInstance(); }
};
