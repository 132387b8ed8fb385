#pragma once

#include "platform/util/Clock.h"
#include "screens/PartyScreen.h"

/// The screen of a call that this device or the other party has put on hold.
class CHoldDlg : public ConnectedScreen {
public:
    explicit CHoldDlg(int callId = 0);

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;

    void UpdateDisplay() override;
    virtual int OnFeatureHold(int key) { return RunConnectedLineKey(ReadLineKey(key)); }
    /// Makes room for the cost line when the account has advice of charge.
    virtual void ResetCtrlPos();

protected:
    void OnKey(KeyCode key) override;
    int OnFeatureKey(int key) final { return OnFeatureHold(key); }
    CWindow& MessageBox() final { return m_boxMessage; }

private:
    int ChooseDisplayMode();
    void UpdateSoftKeys();
    void UpdateLowerLine();
    void UpdateCost();
    bool OffersIncomingCall() const;
    /// The hold icon blinks while this is so.
    bool OffersResume() const { return !OffersIncomingCall() && m_DlgData.nDisplayMode != kModeHeldByRemote; }
    bool IsTooSoonToResume() const;

    HOLD_DLG_DATA_T m_DlgData{};
    Duration m_openedAt{};  ///< Of the uptime.
    bool m_bAocEnable = false;
    CBox m_boxMessage;
    CImg m_imgHold;
    CBtn m_btnStatus;
    CBtn m_btnCost;
};

/// The door phone's: the push button ends the call, and so does the maximum call time.
class CHoldDlg_M41 : public CHoldDlg {
public:
    using CHoldDlg::CHoldDlg;

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnTimer(uint32_t timerId) override;
    void UpdateDisplay() override;
    void OnButtonFunc1() override { HangUpByPushButton(); }
};
