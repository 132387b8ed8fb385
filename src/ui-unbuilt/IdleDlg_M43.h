#pragma once

#include "screens/IdleDlg.h"

/// The second model's idle screen: one large line that tells what the door has just done, or else that the keypad is
/// locked, that the network fails or that all is well.
class CIdleDlg_M43 : public CIdleDlg {
public:
    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;
    void UpdateDisplay() override;

    /// The dial pad and the release of Home are ignored while a door status shows.
    void OnKeyDown(KeyCode key) override;
    void OnButtonPound() override;
    void OnButtonPoundUp() override;
    void OnButtonOK() override { CIdleDlg::OnButtonFunc1(); }
    void OnButtonHomeUp() override;
    void OnButtonRF1Down() override { ShowDoorStatus("Door Opened"); }
    void OnButtonRF2Down() override { ShowDoorStatus("Unauthorized"); }

protected:
    /// For a subclass to set while the device announces its address. The next digit or '#' ends that.
    bool m_bIpWarning = false;

private:
    void OnCheckIpWarning();
    void ShowDoorStatus(const char* english);
    void ShowStatus(const char* english);
    const char* NetworkText() const;

    RECT_T m_rcTime;
    bool m_showsDoorStatus = false;
    bool m_bKeypadLocked = false;
};
