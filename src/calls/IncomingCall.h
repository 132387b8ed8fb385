#pragma once

#include <optional>
#include <string>

#include "common/records/Call.h"

class CCallControl;
class CCallLogic;
struct FORWARD_DATA;

/// One call on its way in, from the offer until it is refused, forwarded or answered, rings or waits.
/// Both ways in return 0, also when a setting turns the call away, or -1 when the device cannot take it.
class IncomingCall {
public:
    IncomingCall(CCallControl& control, const CALL_DATA& offer);

    int Receive(int featureAccount);
    /// For a call that is back from a failed transfer.
    int Recall();

private:
    /// The result once the call's fate is settled; nothing while the next rule is to look at it.
    using Verdict = std::optional<int>;

    // Taking it in, ringing and waiting: IncomingCall.cpp.
    bool NameUnknownCaller();
    void ChooseRing();
    bool List();
    bool CheckReachable();
    bool IsDeviceBusy() const;
    int Ring(bool isRecall);
    void StartRinging(bool isRecall);
    int Wait(bool withTone);
    CALL_DATA* Listed() const;

    // What the settings make of it: IncomingCallRules.cpp.
    Verdict ApplyRules();
    Verdict ScreenCaller();
    Verdict ForwardAtOnce();
    Verdict ApplyDoNotDisturb();
    void Announce() const;
    Verdict TakeIntercom();
    Verdict RefuseAnonymous();
    Verdict AnswerAutomatically();
    int TakeAsSecondCall();
    Verdict BargeIn();

    bool IsAloneOnFreeScreen() const;
    bool IsNetcast() const { return m_offer.protocol == kProtocolNetcast; }
    int Answer();
    int Refuse(int sipCode);
    int Forward(const FORWARD_DATA& rule);
    FORWARD_DATA BusyRule() const;

    CCallControl& m_control;
    CCallLogic& m_logic;
    CALL_DATA m_offer;
    const int m_id;
    const bool m_hadDialScreen;
    int m_featureAccount = 0;
    std::string m_ring;
};
