#pragma once

#include "screens/PartyScreen.h"

/// The screen of an outgoing call until it is answered, fails or is cancelled.
class CSendingDlg : public PartyScreen {
public:
    explicit CSendingDlg(int callId = 0);

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void Exit() override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void UpdateDisplay() override;
    void ShowMessageBox(const char* text, uint32_t ticks) override;
    virtual int OnFeatureSendding(int key) { return RunLineKey(ReadLineKey(key)); }

protected:
    void OnKey(KeyCode key) override;
    int OnFeatureKey(int key) final { return OnFeatureSendding(key); }
    CWindow& MessageBox() final { return m_boxMessage; }
    void OnBoxExpired() override;

private:
    void PostMessageDtmf(KeyCode key) const;

    TALKING_DLG_DATA_T m_DlgData{};
    CBox m_boxMessage;
};

/// The door phone's: the push button cancels the call.
class CSendingDlg_M41 : public CSendingDlg {
public:
    using CSendingDlg::CSendingDlg;

    void UpdateDisplay() override;
    void OnButtonFunc1() override { HangUpByPushButton(); }
};
