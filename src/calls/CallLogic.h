#pragma once

#include <atomic>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "calls/Backlight.h"
#include "calls/CallAccounts.h"
#include "calls/CallAudio.h"
#include "calls/CallList.h"
#include "calls/CallMessages.h"
#include "common/Message.h"
#include "platform/util/Singleton.h"

struct BLF_LIST_ITEM_T;

/// An outgoing call, as `CCallLogic::MakeCall` takes it.
struct OutgoingCall {
    int callId = 0;
    int transferCid = 0;
    int account = 0;
    std::string_view number;
    std::string_view displayName;
    int key = 0;  ///< 0 for the account's first free key.
    uint32_t flags = kCallFlagListed;
    int videoMode = 0;
    int callLoop = 0;
    std::string_view fallbackNumber;
    int nameLookup = 0;
};

/// The engine under call control: it owns the calls, keeps the audio and the phone's state in step with them, and tells
/// the SIP and netcast processes. It belongs to the loop thread, but any thread may draw a call id.
///
/// Ending a call frees its record: copy what is needed first, and look a call up again after anything that may end it.
/// Operations return 0 or -1 unless they say otherwise.
class CCallLogic : public CallAudio, public CallAccounts, public CallMessages, public Singleton<CCallLogic> {
public:
    enum class Operation { TakeIncoming = 0, HangUp = 1, Hold = 2, Resume = 3 };
    /// How much a call asks for attention.
    enum CallLevel { kLevelNone = 0, kLevelInProgress = 1, kLevelHeld = 2, kLevelRinging = 3 };

    // The object, the phone's state and the SIP processes' reports: CallLogic.cpp.

    /// `post` must bring the notices to call control, which runs this object's timers.
    int Init(MessageHandler post);
    static void ShowVersion();
    int PostMessage(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0, void* data = nullptr, int len = 0) const;
    static void PostMessageByProtocol(int protocol, int line, Operation operation, int callId, int lParam = 0);

    /// The phone becomes idle only once no call is left.
    int SetPhoneTalking(bool busy);
    int SetIdleMode();

    /// Both list a copy of the call and acknowledge it.
    virtual int Incoming(const CALL_DATA& call);
    int OnDialMulticalCall(const CALL_DATA& call);
    // These merge a report into the listed call that it is about.
    virtual int UpdateTrying(const CALL_DATA& report);
    virtual int UpdateRingback(const CALL_DATA& report);
    virtual int UpdateEstablished(const CALL_DATA& report);
    virtual int AddHistory(const CALL_DATA& call);
    int RecvSMS(const SIP_SMS_T& received) override;

    static int NotifyConfigChanged(int section);
    static int StartPnpSubscription();
    static int OnKillSelf();
    static int SendOutboundProxy(int line, uint32_t lParam, std::string_view proxy);

    void UpdateBklight(bool isEvent) { m_backlight.Update(isEvent || GetCallCount() > 0); }
    bool GetBklightFlag() const { return m_backlight.IsLit(); }
    /// In the factory test mode no timer acts.
    void SetTestMode(bool on);
    bool GetTestMode() const { return m_testMode; }
    static bool IsCallWaitingEnabled();
    static bool IsCallWaitingToneEnabled();

    /// The call whose voice runs; 0 for none.
    void SetActiveCallID(int callId) { m_activeCallId = callId; }
    int GetActiveCallID() const { return m_activeCallId; }
    void SetHoldCallId(int callId) { m_holdCallId = callId; }
    int GetHoldCallId() const { return m_holdCallId; }
    void SetAutoRedialCount(int count);
    int GetAutoRedialCount() const { return m_autoRedialCount; }
    void SetMissedCall(int count) { m_missedCalls = count; }
    /// The count stops at its greatest value rather than wrap to one that shows none.
    void CountMissedCall() { m_missedCalls += m_missedCalls < std::numeric_limits<int>::max() ? 1 : 0; }
    int GetMissedCall() const { return m_missedCalls; }
    void SetForwardedCall(int count) { m_forwardedCalls = count; }
    int GetForwardedCall() const { return m_forwardedCalls; }

    // This model has one audio channel, no video switch and nothing that asks for these.
    static int GetFreeChannel() { return -1; }
    virtual int OnVideoAudioSwitch(int /*callId*/, int /*mode*/) { return -1; }
    void SetReallyTalking(int /*talking*/) {}
    int ResetDTMFList() { return 0; }

    // The calls: CallLogicLookups.cpp.

    /// The next id of this device's own making. Any thread may draw one; the ids go round, and one may name a call that
    /// is still there.
    int GetRandomCallID();
    /// Loop thread: the next id for a call, a conference or music on hold that no call of the call list or the wait
    /// list uses still, however long that call has lasted.
    int NewCallId();
    CallList& Calls() { return m_calls; }
    static CALL_DATA& AddCallDataNodeToList(CallList& list, const CALL_DATA& call) { return list.Append(call); }

    CALL_DATA* GetCallDataByID(int callId) { return m_calls.ById(callId); }
    CALL_DATA* GetCallDataByAccountkey(int key) { return m_calls.ByKey(key); }
    /// The call that transfers this one.
    CALL_DATA* GetCallByTransCID(int callId);
    CALL_DATA* GetFirstCall();
    CALL_DATA* GetFirstCallByLine(int account);
    CALL_DATA* GetFirstIncoming();
    CALL_DATA* GetHighPriorityCall() { return m_calls.MostImportant(); }
    /// For a call that is not listed these give the most important call and the first.
    CALL_DATA* GetNextCall(int callId);
    CALL_DATA* GetPrevCall(int callId);
    /// Fills in the record whose `cid` is given. For an unknown call it stays as it is, which is a failure only when
    /// there is no call at all.
    int GetCallData(CALL_DATA& call);
    std::vector<CALL_DATA*> GetAllCallDataByAccoutID(int account);

    int GetCallCount() const { return m_calls.Count(); }
    /// -1 for anything but a SIP account.
    int GetCallCountByAccountID(int account) const;
    bool IsCallIDUsing(int callId) { return GetCallDataByID(callId) != nullptr; }
    bool IsinIncomingOrSending() const;
    bool IsExistMulticastDialOut() const;
    bool IsExistConference() const { return m_calls.Any(&CALL_DATA::IsInConference); }
    bool GetCurMuteState() const { return !m_calls.IsEmpty() && m_calls.begin()->mute != 0; }
    /// 0 when some call's other party begins with this text, else -1.
    int MatchCallByUseName(std::string_view prefix) const;

    // These return a call id, or -1.
    int GetCallIDByAidAndNum(int account, std::string_view number) const;
    /// Either number may have the code in front.
    int GetCallIDByAidNumCode(int account, std::string_view number, std::string_view code) const;
    int GetCallIDByMultiCastNum(std::string_view addressAndPort) const;
    int GetCallIDInConfByIndex(int conferenceId, int index) const;
    /// 0 when the call is in no conference.
    int GetOtherConfCallID(int callId);

    /// The highest `CallLevel` of each account's calls.
    std::array<int, kAccountCount> GetCallLevel() const;
    static CallLevel GetCallLevelByStatus(int status);
    CallLevel GetCallLevelByAccountkey(int key);
    /// How the party of the call is reported: its id on the platform's device list, else its user, else its name.
    static std::string RemotePartyNameOf(const CALL_DATA& call);
    /// 0 when the address may call without being asked, else -1.
    static int IsIPWhiteList(int account, std::string_view address);

    int SetCallType(int callId, int historyType);
    // These two forget calls without telling anybody.
    int ResetCallByID(int callId);
    int ResetAllCall();
    int PrintAllCall() const;

    // The wait list holds incoming calls that are parked while the device is busy.
    CALL_DATA* GetCallDataByIdInWaitCallList(int callId) { return m_waitingCalls.ById(callId); }
    CALL_DATA* GetHighPriorityCallInWaitCallList(bool byPriority);
    int GetWaitCallCount() const { return m_waitingCalls.Count(); }
    int MoveCallFromCallListToWaitList(int callId);
    int MoveHPCallFromWaitListToCallList(bool byPriority);
    std::optional<CALL_DATA> RemoveCallNodeInWaitList(int callId) { return m_waitingCalls.Take(callId); }

    // Making and ending calls: CallLogicOperations.cpp.

    int MakeCall(const OutgoingCall& request);
    /// Has the loop call the number that stands in for an unanswered call, if it has one.
    static void DialFallbackOf(const CALL_DATA& unanswered);
    int PostBLFPickUpMsg(int account, int callId, const BLF_LIST_ITEM_T& item);
    /// Calls the line's mailbox, or opens the screen on which its number is set.
    int ConnVoiceMail(int line);
    int AnswerCall(int callId, int video);
    virtual int AnswerReInviteVideoAlert(int callId, int line, int video);
    int Reject(int callId);
    /// Takes `kAllCalls` too. `noMissed` keeps an unanswered call from being counted as missed.
    int HangUp(int callId, int sipCode = 0, bool noMissed = false);
    int HangUpWithoutAddHistory(int callId, int sipCode);
    int HangUpAllCallExceptIncoming();
    /// The other SIP calls end, and the other netcast calls are held.
    int HangUpAllIPCallExceptCallID(int callId);
    int Forward(int callId, std::string_view number, bool countIt);
    /// Blind to a number or, without one, attended to another call.
    int Transfer(int callId, int targetCallId, std::optional<std::string_view> number);

    // The voice of calls, holding and conferences: CallLogicVoice.cpp.

    /// On gives the audio engine this call's voice. Off takes a call id or `kAllCalls`.
    int StartTalking(bool on, int callId);
    int Mute(int callId, bool on);
    int SendDtmf(int callId, int digit);
    /// For a call that has no voice yet.
    int SendDtmfSendingAndIncoming(int callId, int digit);

    int Hold(int callId);
    int Resume(int callId, int newStatus);
    /// Both end the calls that are still dialling out.
    int HoldAllCall() { return HoldAllCallExceptCallID(0); }
    int HoldAllCallExceptCallID(int callId);
    int HoldTalkingAndHeldCall(int callId);

    /// A conference is the first two calls, mixed by this device.
    int StartConf();
    int StopConf();
    int SplitConf();
    int HoldConf();
    int ResumeConf();
    kt_time_val GetConfStartTime() const { return m_conferenceStart; }

    // Timers and the checks that they drive: CallLogicTimers.cpp.

    int SetTimer(int id, int periodTicks) const;
    int KillTimer(int id) const;
    void OnTimer(int id);
    static void OnSipTimer(int number);
    /// For every base tick.
    void ProcessWatchdog();
    void OnNetworkChanged(bool connected);
    /// The factory-reset key has gone down.
    void SetResetTimer();
    /// What releasing the factory-reset key came to.
    enum class ResetOutcome { HeldTooBriefly, Erased, Failed };
    /// The key has come up: after five seconds or more, the device is erased.
    ResetOutcome ResetToFactory();
    /// True when `ResetToFactory` would erase the configuration now.
    bool IsResetKeyHeldLongEnough() const;
    /// Starts the waits for `MSG_C2P_DIAL_BACK` and `MSG_C2P_BACK_TO_IDLE`.
    void UpdateDlgBack();

private:
    static constexpr int kFirstLocalCallId = 200001;

    /// A notice that is due once, a while after it was armed. One checked too late for its window, as after a stall,
    /// is armed again instead.
    struct Reminder {
        enum State { kWaiting, kDue, kOverdue };
        struct Outcome {
            State state;
            int seconds;  ///< Since the stamp that was checked.
        };
        Outcome Check(int afterSeconds, int withinSeconds);

        bool isArmed = true;
        Duration since{};  ///< Of the uptime.
    };

    /// Every call that ends leaves the list through these, and whatever was typed in it goes with it.
    std::optional<CALL_DATA> Unlist(int callId);
    CallList UnlistAll();

    int TakeIn(CALL_DATA call);
    int MergeProgress(const CALL_DATA& report, const char* operation, bool renewsRingback);
    void LogEnd(const CALL_DATA& call, bool noMissed);
    void HangUpOne(int callId, int sipCode, bool noMissed);
    void HangUpAll(int sipCode, bool noMissed);
    void GiveUp(int callId, int sipCode, bool noMissed);
    void LeaveConference(const CALL_DATA& leaver);
    void MixFirstTwoCalls(std::optional<int> conferenceId);

    void OnSecond();
    void OnResetKeyHeld();
    void CheckIncoming();
    void CheckSending() { CheckDialOutTimeout(); }
    void CheckNoAnswerForward();
    void ForwardUnanswered(int callId, const std::string& target);
    void EndUnanswered(const CALL_DATA& due);
    void CheckAutoAnswerDelay();
    void CheckDialInTimeout();
    void CheckDialOutTimeout();
    void CheckDialBack();
    void CheckBackToIdle();

    MessageHandler m_post = nullptr;
    CallList m_calls;
    CallList m_waitingCalls;
    std::atomic<int> m_lastCallId = kFirstLocalCallId;
    int m_activeCallId = 0;
    int m_holdCallId = 0;
    int m_missedCalls = 0;
    int m_forwardedCalls = 0;
    int m_autoRedialCount = 0;
    int m_nDelayCount = 0;  ///< Seconds for which the factory-reset key has been held.
    bool m_testMode = false;
    Backlight m_backlight;
    Reminder m_dialBack;
    Reminder m_backToIdle;
    kt_time_val m_conferenceStart;
    Duration m_watchdogFed{};  ///< Of the uptime.
};

inline CCallLogic* GetCallLogicInstance() {
    return CCallLogic::GetInstance();
}
