#pragma once

#include <deque>
#include <string>

#include "platform/util/Singleton.h"

/// The push button's call: a list of numbers, tried one after the other until somebody answers. Soon after start-up,
/// holding the button has the IP address spoken instead. It belongs to the loop thread.
class RobinCallControl : public Singleton<RobinCallControl> {
public:
    void Init() { ReloadCfg(); }
    /// A cycle that is running goes on, from the start of the list.
    void ReloadCfg();

    bool IsEnable() const { return m_nEnable > 0; }
    /// Seconds for which a number may ring.
    int GetTimeout() const { return m_timeoutSeconds; }
    /// Whether a cycle is still under way.
    bool GetQueueNum() const { return m_dialCountdown != 0 || m_bRobinCalling; }

    /// Returns whether the press was used up; otherwise it is for the screens.
    bool OnPushButton(bool down = true);
    /// For every base tick.
    void OnTimer();

    /// For every outgoing call, however it was started: if it is not answered, the list follows.
    void OnInvite();
    void OnEstablished() { EndCycle(); }
    /// The device has ended the call itself: nobody else is called, and nothing of the cycle holds the ringback on.
    void OnHangUp() { EndCycle(); }
    /// A call that rang too long, or was temporarily unavailable, has been ended and has left the call list.
    void OnDialOutTimeout();
    void OnFailedCall();

private:
    void OnRobinCallInit();
    void EndCycle();
    bool TakeNextNumber();
    void Dial() const;
    void WatchButton();
    void OnStartIPWarning();
    void OnStopIPWarning();

    int m_nEnable = 0;
    int m_timeoutSeconds = 0;
    int m_bootWindowSeconds = 60;
    int m_dialCountdown = 0;  ///< Ticks until `m_number` is dialled.
    int m_nBtnPressTick = 0;  ///< Ticks for which the button must still be held to have the address spoken.
    bool m_bRobinCalling = false;
    bool m_announcesAddress = false;
    std::deque<std::string> m_numbers;  ///< Not yet dialled. An entry may hold several between commas.
    std::string m_number;
};

inline RobinCallControl* GetRobinCallControl() {
    return RobinCallControl::GetInstance();
}
