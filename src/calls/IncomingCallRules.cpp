#include "callfeatures/Contact.h"
#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/IncomingCall.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/items/Management.h"
#include "common/items/Phone.h"
#include "common/messages/Screen.h"
#include "common/messages/SipRequests.h"
#include "platform/util/Log.h"
#include "settings/FeatureControl.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

using namespace calls;

namespace {

/// The `auto_answer_delay` of a caller who asks to be answered at once.
constexpr int kAnswerAtOnce = 1;
/// A desk-phone screen that closes when a call comes in.
constexpr int kScreenThatGivesWay = 124;

CFeatureControl& Features() {
    return *CFeatureControl::GetInstance();
}

/// Otherwise forwarding and do-not-disturb are the server's business.
bool FeaturesAreLocal() {
    return item::kLocalDndAndForward.IsOn();
}

}  // namespace

IncomingCall::Verdict IncomingCall::ApplyRules() {
    for (const auto rule :
         {&IncomingCall::ScreenCaller, &IncomingCall::ForwardAtOnce, &IncomingCall::ApplyDoNotDisturb}) {
        if (const Verdict verdict = (this->*rule)())
            return verdict;
    }
    Announce();
    for (const auto rule :
         {&IncomingCall::TakeIntercom, &IncomingCall::RefuseAnonymous, &IncomingCall::AnswerAutomatically}) {
        if (const Verdict verdict = (this->*rule)())
            return verdict;
    }
    return std::nullopt;
}

IncomingCall::Verdict IncomingCall::ScreenCaller() {
    const char* caller = m_offer.remote_username;
    if (CContact::GetInstance()->IsBlackCall(m_offer.account, caller)) {
        kt_log_info("Reject Black Call %d, from %s", m_id, caller);
        return Refuse(0);
    }
    if (m_offer.account == kDirectIpAccount && CSettingControl::GetInstance()->GetSipHackingEnable() &&
        CCallLogic::IsIPWhiteList(m_offer.account, caller) == -1) {
        kt_log_info("Reject IP WhiteList %d, from %s", m_id, caller);
        return Refuse(kSipNotAcceptableHere);
    }
    return std::nullopt;
}

IncomingCall::Verdict IncomingCall::ForwardAtOnce() {
    FORWARD_DATA always{};
    FORWARD_DATA noAnswer{};
    Features().GetAlwaysFWDDataByMode(&always, m_featureAccount);
    Features().GetNoAnswerDataByMode(&noAnswer, m_featureAccount);
    kt_log_debug("call flag=%d", m_offer.flags);
    if (!FeaturesAreLocal())
        return std::nullopt;
    if (always.nEnable && !(m_offer.flags & kCallFlagNoForward))
        return Forward(always);
    if (noAnswer.nEnable && noAnswer.nTimeout == 0)
        return Forward(noAnswer);
    return std::nullopt;
}

IncomingCall::Verdict IncomingCall::ApplyDoNotDisturb() {
    if (Features().GetDNDModeByMode(m_featureAccount) != 1 || !FeaturesAreLocal())
        return std::nullopt;
    DND_DATA dnd{};
    Features().GetDNDDataByMode(&dnd, m_featureAccount);
    kt_log_info("DND MODE Reject Call %d, from %s, return code %d.", m_id, m_offer.remote_username, dnd.nReturnCode);
    const FORWARD_DATA busy = BusyRule();
    return busy.nEnable ? Forward(busy) : Refuse(dnd.nReturnCode);
}

void IncomingCall::Announce() const {
    Raise(ACTION_URL_INCOMINGCALL, m_id);
    if (TopScreen() == kScreenThatGivesWay)
        GetUIManage()->OpenBack(0);
}

IncomingCall::Verdict IncomingCall::TakeIntercom() {
    if (!(m_offer.flags & kCallFlagIntercom) || ShowsMessageBox())
        return std::nullopt;
    if (item::kIntercomEnable.Get() != "1" || !IsAloneOnFreeScreen())
        return Refuse(kSipBusyHere);
    if (Answer() != 0)
        return -1;
    if (item::kIntercomMute.Get() == "1") {
        const bool mute = m_offer.mute == 0;
        m_logic.Mute(m_id, mute);
        TellScreen(MSG_INFO_MUTE_CHANGED, mute);
    }
    return 0;
}

IncomingCall::Verdict IncomingCall::RefuseAnonymous() {
    if (!IsUnwantedAnonymous(m_offer))
        return std::nullopt;
    kt_log_info("Reject anonymous Call %d, from %s", m_id, m_offer.remote_username);
    return Refuse(kSipAnonymityDisallowed);
}

/// With a delay the call rings first, and call logic's timer answers it.
IncomingCall::Verdict IncomingCall::AnswerAutomatically() {
    if (m_offer.auto_answer_delay == kAnswerAtOnce && !ShowsMessageBox()) {
        kt_log_info("answerafter autoanswer");
        return Answer();
    }
    const bool isDue = CCallLogic::GetAutoanswerMode(m_offer.account) != 0 && item::kAutoAnswerDelay.Get() == 0;
    if (!(isDue || IsNetcast()) || !IsAloneOnFreeScreen())
        return std::nullopt;
    if (Answer() != 0)
        return -1;
    if (IsNetcast())
        m_logic.StartTalking(true, m_id);
    return 0;
}

int IncomingCall::TakeAsSecondCall() {
    if (item::kJsonNotices.IsOn())
        return Refuse(kSipBusyHere);
    if (CCallLogic::IsCallWaitingEnabled()) {
        const Verdict barged = IsNetcast() ? BargeIn() : std::nullopt;
        return barged ? *barged : Wait(CCallLogic::IsCallWaitingToneEnabled());
    }
    if (m_offer.protocol == kProtocolSip || IsNetcast()) {
        m_logic.MoveCallFromCallListToWaitList(m_id);
        return 0;
    }
    const FORWARD_DATA busy = BusyRule();
    return busy.nEnable && FeaturesAreLocal() ? Forward(busy) : Refuse(0);
}

IncomingCall::Verdict IncomingCall::BargeIn() {
    const CALL_DATA* current = m_logic.GetCallDataByID(GetUIManage()->GetCurCallID());
    if (item::kPagingPriorityActive.Get() != 1 && !(current && current->protocol == kProtocolSip)) {
        m_logic.Hold(m_id);
        return std::nullopt;
    }
    if (m_offer.priority >= (current ? current->priority : item::kBargePriority.Get()))
        return std::nullopt;
    if (CALL_DATA* call = Listed())
        call->no_auto_answer = 1;
    m_logic.HoldAllCall();
    if (m_control.OnAnswer(m_id) != 0)
        return Refuse(0);
    m_logic.StartTalking(true, m_id);
    return 0;
}

bool IncomingCall::IsAloneOnFreeScreen() const {
    return m_logic.GetCallCount() == 1 && !ShowsMessageBox() && !m_hadDialScreen;
}

int IncomingCall::Answer() {
    Beep();
    if (m_control.OnAnswer(m_id) == 0)
        return 0;
    m_logic.HangUp(m_id);
    return -1;
}

int IncomingCall::Refuse(int sipCode) {
    m_logic.HangUp(m_id, sipCode);
    return 0;
}

int IncomingCall::Forward(const FORWARD_DATA& rule) {
    Raise(ACTION_URL_FWDINCOMINGCALL, m_id);
    return m_logic.Forward(m_id, TextOf(rule.szTarget), true);
}

FORWARD_DATA IncomingCall::BusyRule() const {
    FORWARD_DATA rule{};
    Features().GetBusyFWDDataByMode(&rule, m_featureAccount);
    return rule;
}
