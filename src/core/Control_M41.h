#pragma once

#include <string_view>

#include "core/Control.h"

/// What the loudspeaker or the camera process is announcing.
enum class AnnouncementState { None = 0, IpAddress = 1, Alarm = 2 };

/// The controller of the door-phone model. Its own operations belong to the loop thread; each start or stop returns
/// whether it changed anything.
class CControl_M41 : public CControl {
public:
    /// Takes one second for the boot prompt, or four to see that the push button is held.
    int Init(void* frameBuffer, int xRes, int yRes) override;

    virtual bool StopIPWarning();
    virtual bool StartAlarmStatus();
    virtual bool StopAlarmStatus();
    virtual bool CheckAlarmStatus() const { return m_nVAState == AnnouncementState::Alarm; }
    virtual AnnouncementState CheckVAState() const { return m_nVAState; }

private:
    void AnnounceBoot();
    static void CreateUploadDir(std::string_view path);

    AnnouncementState m_nVAState = AnnouncementState::None;
};
