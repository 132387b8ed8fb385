#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "calls/CallQueries.h"
#include "common/SoftTimers.h"
#include "common/records/Dial.h"

struct CFG_XML_BROWSER_EVENT_STR;
struct DOORSETTING_DISCOVER;
struct INCOMING_DLG_DATA_T;

/// Where the events of the SIP and netcast processes come in and every outgoing call starts. It decides what becomes
/// of a call and which screen shows it; call logic keeps the calls and carries the decisions out.
///
/// It belongs to the loop thread, but any thread may ask `GetCurCallId`. Opening a screen or telling it something runs
/// the screen's code, which may end calls. Operations return 0 or -1 unless they say otherwise.
class CCallControl : public CallQueries, public Singleton<CCallControl> {
public:
    /// Why a call has ended, when the SIP process says.
    using Reason = std::optional<std::string_view>;

    // The entry points and the timers: CallControl.cpp and CallControlEvents.cpp. They return 0 whatever comes of it.

    int Init(MessageHandler post);
    /// For the ids of common/messages/Sip.h.
    int OnSipMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    /// For the ids of common/messages/CallNotices.h.
    int OnCallMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    /// Hands a message of a call or message screen, whose id is lParam, to that screen's handler.
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    /// This model has no cordless handsets, which these messages are about.
    int OnSS7Message(uint32_t /*msg*/, uint32_t /*wParam*/, uint32_t /*lParam*/, void* /*data*/) { return 0; }
    /// Only `kBaseTick` counts.
    int OnTimer(uint32_t timerId);

    /// The `MessageClass` of a timer's id says whose it is. It repeats until it is killed.
    int SetTimer(uint32_t id, uint32_t periodTicks);
    int KillTimer(uint32_t id);
    int KillAllTimer();

    /// The call that was last reported established.
    int GetCurCallId() const { return m_nCurCallId; }
    /// The account and the number of the last call that was asked for.
    const DIAL_DATA& GetLastDial() const { return m_lastDial; }

    // Outgoing calls: CallControlOutgoing.cpp and CallControlKeys.cpp. `flags` are `CallFlag`s.

    /// A call id of 0 draws a new one. Every refusal is shown on the screen, but the result is 0 when it is for a
    /// missing network or an account that is not registered.
    int OnDialOut(const OutgoingCall& request);
    /// Dials `number`, and not the record's own.
    int OnDialOut(const DIAL_DATA* dial, std::string_view number, uint32_t flags);
    int OnDialOut(int account, int transferCid, std::string_view number, std::string_view displayName, uint32_t flags,
                  int videoMode);
    int DialOut(int account, std::string_view number, uint32_t flags, int videoMode);
    int OnRemoteMakeCall(int account, std::string_view number);

    /// Dials up to `most` numbers, and at least one, 100 ms apart. Those with "@" go out on the direct-IP line.
    int OnMultiSipCall(int account, std::string_view numbers, uint32_t flags, int videoMode,
                       std::string_view separators, int most);
    /// The same for the record's numbers, without a pause and in the foreground whatever the flags.
    int OnMultiSipCallWithDisplayName(const DIAL_DATA* dial, uint32_t flags, std::string_view separators, int most);
    /// A second press ends the call.
    int OnSpeedDial(int account, int currentCallId, const char* number);
    /// Starts paging to "address:port", or ends the paging that runs there.
    int MultiCastPagingDialout(const char* address, std::string_view name, int key, uint32_t flags);
    /// Calls the first indoor unit, when the device is idle and not managed.
    int CallLocalNumber();

    int OnTrying(int callId, const CALL_DATA* report);
    int OnRingback(int callId, int ringType, const CALL_DATA* report);

    /// Writes nothing for a text without ":".
    static void SplitIpAndPort(std::string_view text, char* ip, size_t size, int& port);
    /// Four numbers from 0 to 255, of up to four digits, between dots.
    static bool CheckIpFormat(std::string_view text);
    /// The same, but for the two addresses that stand for none.
    static bool IsValidIpAddr(std::string_view text);

    // Incoming calls: CallControlAnswering.cpp.

    static int OnHandlerRemoteCall(CALL_DATA* offer);
    /// Refuses, forwards, answers or rings, or has the call wait. `featureAccount` says whose forwarding and
    /// do-not-disturb apply. A call that a setting refuses gives 0.
    int OnIncoming(int callId, int featureAccount, CALL_DATA* offer);
    int OnAnswer(int callId);
    /// `mode` goes to the SIP process; 2 also mutes the call.
    int OnAnswerWithMode(int callId, int mode);
    int OnAnswerWithCallData(int callId, CALL_DATA* call);
    int OnAutoAnswerDelay(int callId);
    /// Forwards the call instead while busy forwarding is on.
    int RejectCall(int callId);
    int OnReInviteAlert(int callId, int offeredMedia, const CALL_DATA* report);
    int AnswerReInviteVideoAlert(int callId, int video);

    // Calls that start to talk or end: CallControlTalking.cpp and CallControlFinished.cpp.

    int OnEstablishedCall(int callId, const CALL_DATA* report);
    int OnRemoteHeld(int callId, bool held, const VOICE_PARAMS_T* voice);
    int OnRemoteHold(int callId, bool hold);
    int OnFinishedCall(int callId, int finishCode, Reason reason);
    int OnRemoteFinishedCall(int callId);
    int OnFailedCall(int callId, int code, Reason reason);

    /// Opens the screen that fits the call's status. A call without a status ends all calls.
    int ActiveCall(const CALL_DATA* call);
    /// The same for this call, or else the most important one, or else one that waits. Without any it goes idle.
    int ActiveFirstCall(int callId);
    /// Ends all calls and leaves their screens.
    int BackFromTalking();
    int OnDialBack();
    int OnBackToIdle();
    int ResumeVoiceMode();
    int ProcessCallForwarded(int callId);

    // Transfers: CallControlTransfer.cpp.

    /// Of the call that the top screen shows.
    int BlindTransfer(std::string_view number);
    int OnTransferResult(int callId, int sipStatus, Reason reason);
    /// A call whose transfer has failed rings again. No rule refuses, forwards or answers it.
    int OnTransRecall(int callId);

    // Rings and volumes: CallControlRings.cpp. A volume step shows the new level on the screen.

    int AddToneVol(int step, int volumeType);
    int AddTalkVol(int step);
    int AddKeyVol(int step);
    /// A step of 0, and one that switches the ring on, play the caller's ring.
    int AddRingVol(int step, std::string_view number, int account, std::string_view ringFile = {});
    int PlayRingTone(std::string_view file);
    /// The default ring.
    int PlayRing(bool on, bool applyVolume);
    int PlayRing(bool on, int mode, std::string_view file, bool applyVolume);

    /// Replaces `ring` when the caller's ring text names one. Returns 0 only for "Bellcore-dr1" to "Bellcore-dr5".
    static int GetDistinctiveRinging(std::string_view ringText, std::string& ring);
    /// The file to which the remote ring tone in a listed call's `ringtone` is downloaded.
    static std::string GetRemoteRingTonePath(std::string_view ringtone);
    /// The `DownloadStatus` of the call's remote ring tone; -1 also for an unknown call.
    int GetRemoteRingtoneValue(int callId);
    /// Starts the ring of the screen's call: the downloaded one if it is wanted and playable, else the local one.
    int OnUseRemoteRingtone(bool use, const INCOMING_DLG_DATA_T* screen);

    // Registrations, messages and changes to a call: CallControlReports.cpp.

    int OnRegisterStatus(int account, int state);
    // These do nothing unless the account is set to subscribe. `login` may be null.
    int RegSubscribe(int account);
    int MWISubscribe(int account);
    int HotelingSubscribe(int account, int value, const HOTELING_DATA_T* login);

    int OnVoiceMsg(int line, const SIP_MWI_T* report);
    int OnResetMwi(int account);
    int OnTextMsg(int account, const SIP_SMS_T* message);
    int OnTxtMsgResult(int result, std::string_view reason);
    int OnUpdateCall(int callId, const CALL_DATA* report);
    int OnRefreshCallInfo(int oldCallId, bool hasVoice, const CALL_DATA* report);
    int OnAocInfo(int callId, const AOC_INFO_DATA_T* charge);

    // What calls mean for the door: CallControlDoor.cpp.

    /// 1 says that the media flows, for which the ring and the talking screen can be set to wait.
    int SetRtpFlag(int flag);
    /// After a reset, the next two unanswered calls press the second and the third call key.
    void ResetNoAnswerCall() { m_noAnswerStep = NoAnswerStep::SecondCall; }
    int ProcessNoAnswerCall();
    int SipNoAnswerCall() { return 0; }
    /// The snapshots and the action URL of a call from the door.
    int OnSipCallEvent();
    /// Has the caller's picture taken and reported. The arguments make no difference.
    int CallCaptureActivity(std::string_view number, int kind, int callId);
    /// Addresses a text message from this door to the device of an event.
    static int GenerateSIPMessage(SMS_DETAIL_T& message, const CFG_XML_BROWSER_EVENT_STR& event,
                                  const DOORSETTING_DISCOVER& location);
    static int SendUDPDiscoverMessage(SMS_DETAIL_T& message, const char* host, const char* building, const char* unit,
                                      const char* floor, const char* family);

private:
    friend class IncomingCall;

    enum class NoAnswerStep { Idle, SecondCall, ThirdCall };

    /// 0, which is nobody's, for a number that would reach into another owner's ids.
    static uint32_t TimerIdOf(MessageClass owner, uint32_t number);
    void OnTimerExpired(uint32_t id);
    // Each of these knows some of the events, and ignores the rest.
    int OnCallEvent(uint32_t msg, int callId, int lParam, const void* data, int len);
    int OnEndOfCallEvent(uint32_t msg, int callId, int lParam, Reason reason);
    int OnLineEvent(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);

    /// Whether the ring and the talking screen are set to wait for the media, and it does not flow yet.
    bool WaitsForMedia() const;
    /// Takes a copy, since a screen may end the call.
    int FollowEstablishment(const CALL_DATA& before, CALL_DATA call);
    void StartConversation(const CALL_DATA& call);
    void AfterOtherCallEnded(const CALL_DATA& call);
    void ActiveRingingCall(int callId, int protocol);
    void RingAsOnlyCall(int callId);
    void PreviewRing(std::string_view number, int account, std::string_view ringFile);

    SoftTimers m_timers;
    DIAL_DATA m_lastDial{};
    std::string m_incomingRing;  ///< As the latest caller or the phone book names it; may be empty.
    int m_rtpFlag = 0;
    int m_lastEstablishedCallId = 0;
    NoAnswerStep m_noAnswerStep = NoAnswerStep::Idle;
    std::atomic<int> m_nCurCallId = 0;
};

inline CCallControl* GetCallControl() {
    return CCallControl::GetInstance();
}
