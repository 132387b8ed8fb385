#include "calls/IncomingCall.h"

#include <algorithm>

#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/TransLogic.h"
#include "calls/ZolpCallControl.h"
#include "common/items/Account.h"
#include "common/items/Phone.h"
#include "common/items/Status.h"
#include "common/messages/Screen.h"
#include "common/messages/SipRequests.h"
#include "doors/LedControl.h"
#include "management/DclientControl.h"
#include "platform/config/CallLog.h"
#include "platform/util/Log.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

using namespace calls;

namespace {

/// There are four waiting tones for the five standard ring patterns.
int WaitingToneOf(std::string_view ring) {
    constexpr int kFirstTone = 40;
    constexpr int kLastTone = 43;
    return std::min(kFirstTone + RingPatternOf(ring).value_or(1) - 1, kLastTone);
}

}  // namespace

IncomingCall::IncomingCall(CCallControl& control, const CALL_DATA& offer)
    : m_control(control),
      m_logic(*GetCallLogicInstance()),
      m_offer(offer),
      m_id(offer.cid),
      m_hadDialScreen(HasDialScreen()) {}

int IncomingCall::Receive(int featureAccount) {
    m_featureAccount = featureAccount;
    if (IsNetcast() && m_logic.MatchCallByUseName(TextOf(m_offer.remote_username)) == 0)
        return -1;  // The netcast process repeats its offer for as long as the paging runs.
    if (!NameUnknownCaller()) {
        CZolpCallControl::GetInstance()->ReplaceCallDataForDialIn(&m_offer);
        m_ring = NameFromPhoneBook(m_offer);
    }
    ChooseRing();
    if (!List() || !CheckReachable())
        return -1;
    CDclientControl::GetInstance()->NotifyDeviceIncomingCall(m_id, m_offer.remote_username);
    if (const Verdict verdict = ApplyRules())
        return *verdict;
    TellScreen(MSG_UI_CALL_ARRIVED);
    return IsDeviceBusy() ? TakeAsSecondCall() : Ring(false);
}

int IncomingCall::Recall() {
    if (!NameUnknownCaller())
        m_ring = NameFromPhoneBook(m_offer);
    ChooseRing();
    m_offer.history_type = kHistoryRecall;
    m_offer.status = kCallRinging;
    if (!List())
        return -1;
    CTransLogic::GetInstance()->HangUpOnlyInTrans(m_id);
    if (!CheckReachable())
        return -1;
    Raise(ACTION_URL_INCOMINGCALL, m_id);
    TellScreen(MSG_UI_CALL_ARRIVED);
    return IsDeviceBusy() ? Wait(true) : Ring(true);
}

bool IncomingCall::NameUnknownCaller() {
    if (!TextOf(m_offer.remote_username).empty())
        return false;
    CopyText(m_offer.remote_username, "Unknown");
    CopyText(m_offer.remote_displayname, "Unknown");
    return true;
}

void IncomingCall::ChooseRing() {
    CCallControl::GetDistinctiveRinging(TextOf(m_offer.ringtone), m_ring);
    kt_log_debug("GetDistinctiveRinging->%s", m_ring.c_str());
    m_control.m_incomingRing = m_ring;
    if (!m_ring.empty() && !EqualsIgnoringCase(m_ring, "AUTO"))
        return;
    m_ring = IsSipAccount(m_offer.account) ? item::kAccountRing[m_offer.account].Get() : "";
    kt_log_debug("Account Ringing: %s", m_ring.c_str());
}

bool IncomingCall::List() {
    if (m_logic.Incoming(m_offer) == 0)
        return true;
    m_logic.HangUp(m_id);
    kt_log_err("OnIncoming: Add Incoming data failed.");
    return false;
}

bool IncomingCall::CheckReachable() {
    const std::string address = item::kCurrentIpAddress.GetOr("0.0.0.0");
    const bool needsRegistration = m_offer.protocol == kProtocolSip && IsSipAccount(m_offer.account);
    if (!CCallControl::IsValidIpAddr(address))
        kt_log_err("%s: Invalid ip address %s", "OnIncoming", address.c_str());
    else if (needsRegistration && !CCallLogic::IsRegistered(m_offer.account))
        kt_log_err("OnIncoming: Add Incoming data failed.");
    else
        return true;
    m_logic.HangUpWithoutAddHistory(m_id, kSipNotFound);
    return false;
}

bool IncomingCall::IsDeviceBusy() const {
    return ShowsCall() || m_hadDialScreen;
}

int IncomingCall::Ring(bool isRecall) {
    GetUIManage()->DelDlgBehindDial();
    StopRingAndTone();
    CALL_DATA* call = Listed();
    if (!call)
        return -1;
    CopyText(call->ringtone, m_ring);
    if (m_logic.GetCallCount() == 1 && !ShowsMessageBox())
        StartRinging(isRecall);
    GetUIManage()->OpenReceiving(m_id);
    GetLedControl()->SetRecvLed();
    return UpdateStatus();
}

/// A new call only gets a tone here: its screen asks for the ring, once a remote one has had time to arrive.
void IncomingCall::StartRinging(bool isRecall) {
    const bool inHeadset = m_logic.GetHeadsetMode() && item::kPlayRingType.IsOn();
    m_logic.SetVoiceMode(inHeadset ? kVoiceModeHeadset : kVoiceModeHandsFree);
    if (const std::string_view named = isRecall ? std::string_view(m_ring) : TextOf(m_offer.ringtone);
        Contains(named, "//"))
        CopyText(Listed()->ringtone, RequestRemoteRing(named));
    else if (m_logic.GetRingVolume() > 0 && isRecall)
        m_logic.PlayRing(true, CCallLogic::kRingModeCall,
                         CSettingControl::GetInstance()->GetFullRingFile(m_ring, {}, 0), true);
    else if (m_logic.GetRingVolume() > 0)
        m_logic.PlayTone(true, kRingbackTone);
}

int IncomingCall::Wait(bool withTone) {
    CALL_DATA* call = Listed();
    if (!call)
        return -1;
    call->no_auto_answer = 1;
    if (withTone && ShowsConversation()) {
        call->waiting_tone = 1;
        m_logic.PlayTone(true, WaitingToneOf(m_ring));
    }
    TellScreen(MSG_INFO_HIDE_MSGBOX);
    return UpdateStatus();
}

CALL_DATA* IncomingCall::Listed() const {
    return ExpectCall(m_id, "OnIncoming");
}
