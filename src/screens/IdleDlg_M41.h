#pragma once

#include "platform/util/Clock.h"
#include "screens/IdleDlg.h"

/// The door phone's idle screen. It lays out only the clock and never waits for a notice to be acknowledged. Its soft
/// key 1 is the push button, which gets here only when it has placed no call.
class CIdleDlg_M41 : public CIdleDlg {
public:
    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void UpdateDisplay() override;
    void OnTimer(uint32_t timerId) override;

    void OnButtonFunc1() override;
    /// Soft key 1 as the other models have it.
    virtual void OnButtonDoorPhoneFunc1();
    /// Watches the push button while it is held, for at most this many half seconds. It returns at once and goes on
    /// with the ticks, because doors are opened through the same loop.
    int PressButtonEvent(int polls);

protected:
    static constexpr uint32_t kAdminCardTimer = 29;

    /// When `kAdminCardTimer` fires, the card reader is to go on to adding cards.
    bool m_bAdminCardPending = false;

private:
    void WatchPushButton();

    int m_nStartRunTime = 0;
    int m_pollsLeft = 0;
    Duration m_nextPoll{};
};
