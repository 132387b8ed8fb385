#pragma once

#include <string>

#include "events/ActivityControl.h"
#include "platform/util/Singleton.h"

/// What the station does when its camera sees motion: it takes pictures at once, and after a delay reports, uploads,
/// mails, calls and requests a URL. The firmware that owns the camera drives it, on the loop thread.
class MotionEventControl : public Singleton<MotionEventControl> {
public:
    void Init();
    void ReloadCfg();
    /// The device has connected to another platform, or to none.
    void NotifyNetConnectChange();

    /// The camera has seen motion.
    void Trig();
    void OnReport(bool delayed);
    /// One base tick.
    void OnTimer();
    void OnTimeOut();
    /// With the cloud, a visitor who rings is no intruder: the pending actions are cancelled.
    void OnPushButton();

    static bool IsIRTimeMatch();
    void RemoveSnapFile();

private:
    struct Settings {
        int delaySeconds = 0;
        bool enabled = false;
        bool ftp = false;
        bool email = false;
        bool actionUrl = false;
        bool sipCall = false;
    };

    bool HasPlatform() const;

    Settings m_settings;
    int m_serverMode = 0;
    int m_nTrigTick = 0;  ///< Ticks until the actions run; 0 when no motion is pending.
    CaptureFile m_activityPicture;
    CaptureFile m_ftpPicture;
    CaptureFile m_emailPicture;
};

inline MotionEventControl* GetMotionEventControl() {
    return MotionEventControl::GetInstance();
}
