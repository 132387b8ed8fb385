#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/DoorTimers.h"
#include "common/SoftTimers.h"
#include "core/DoorHostCalls.h"
#include "core/RemoteKeyCache.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

struct CALL_DATA;
struct DEVICE_GROUP_T;

/// The door hub, through which the controller reaches the door side: it starts the door components, turns the door
/// messages into calls on them, counts the base tick into soft timers and feeds the watchdog.
///
/// Any thread may arm and cancel timers and use the two base classes. The rest belongs to the loop thread.
class CDoorControl : public Singleton<CDoorControl>, public DoorHostCalls, public RemoteKeyCache {
public:
    CDoorControl();

    /// Returns 0, or -1 when the relay-schedule thread cannot be started.
    int Init();
    void ReloadCfg();
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    void OnTimer(uint32_t timerId);

    /// Arms a `DoorTimerId` for `period` base ticks, or restarts it. Period 0 never expires.
    int SetTimer(uint32_t id, uint32_t period, int allowDuplicate = 0);
    int KillTimer(uint32_t id);
    int KillAllTimer();

    /// The components keep what they read at start, such as the settings, so an erased device must start anew.
    static void RebootAfterReset(bool erased);

    /// One key of the current call: 0 to 9, 10 for "*", 11 for "#". It counts only in a call that is connected, and
    /// not put on hold here, and whose caller passes the whitelist.
    int OnDtmfReceived(int dtmfCode);
    /// Has the next key check the caller against the whitelist anew.
    void ResetDtmfMatch() { m_callerIsListed.reset(); }
    /// A call has ended, or all have when none is given: nothing typed in it may count in the next one, neither a part
    /// of a door code nor the verdict on the caller. Nor may the hang-up that a door code or a web relay's opening in
    /// it asked for, which would end the next call.
    void ForgetCallKeys(std::optional<int> endedCall = std::nullopt);

    /// Ends the call `callId` after `ticks`, unless it has ended or another call is shown by then; no call for 0. Any
    /// thread may call it.
    void HangUpAfterOpening(int callId, uint32_t ticks);

    /// Announces that door 0 to 2 is open, unless the previous call was within a second. It drives no relay.
    int OnOpenDoor(uint32_t doorIndex);

    static void OnSetExternelLed();
    static void UpdateNetworkLed();

    /// The management platform's device list, until its next reload; null when there is none.
    static const DEVICE_GROUP_T* GetCloudDevList();

private:
    static void InitWatchdog();
    void OnWatchdog();
    static void OnRelayScheduleRun();
    /// Neither a part of a door code nor the verdict on the caller counts any more, as for another party of a call.
    void ForgetTypedKeys();
    void OnKeyOfCall(int dtmfCode, const CALL_DATA& call);
    void FollowKeyedCall(int callId, const std::string& caller);
    bool MayOpen(int account, const std::string& remoteUser);

    void OnResetButton(bool isPressed);
    void OnResetButtonSecond();
    void ScheduleReport(bool& isPending, DoorTimerId timer);

    void OnExpiry(SoftTimers::Expiry expiry);
    void RunRepeatingTimer(uint32_t id);
    bool RunOneShotTimer(uint32_t id);

    SoftTimers m_timers;
    int m_nWatchdogTick = 0;
    bool m_bInputStatusPending = false;
    bool m_bRelayStatusPending = false;
    std::optional<int> m_nResetButtonSeconds;  ///< Nothing while the button is not held.
    std::optional<Duration> m_lastOpenDoor;

    bool m_nDtmfWhiteList;
    int m_nCloudServerType = 0;
    std::optional<bool> m_callerIsListed;  ///< Nothing until the first key of a call.
    int m_dtmfCallId = 0;                  ///< The call from which the last key came.
    std::string m_dtmfCaller;              ///< The party of that call who typed it.
    std::atomic<int> m_hangUpCall = 0;

    Worker m_relayScheduleThread;
};
