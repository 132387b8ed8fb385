#pragma once

#include "screens/CallScreen.h"
#include "ui/Edit.h"

/// The screen of a call that rings in. It takes a number to forward the call to, and waits for the download of a
/// ringtone that the caller has asked for.
class CReceivingDlg : public CallScreen {
public:
    explicit CReceivingDlg(int callId = 0);

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;
    int GetCurCallID() override { return m_DlgData.nCallID; }

    void UpdateDisplay() override;
    void ShowMessageBox(const char* text, uint32_t ticks) override;
    void HideMessageBox() override;
    void HideProgress() override;
    virtual int OnFeatureReceiving(int key);

protected:
    void OnKey(KeyCode key) override;
    int OnFeatureKey(int key) final { return OnFeatureReceiving(key); }
    CWindow& MessageBox() final { return m_boxMessage; }

    CBtn m_btnNumber;

private:
    /// Without any call it stops the ring and has the controller leave the screen.
    std::optional<CALL_DATA> ReadOwnCall() const;
    void ShowCaller(const CALL_DATA& call);
    void UpdateLowerLine();
    void UpdateSoftkeyText();
    void PostMessageDtmf(char character, KeyCode key);
    void PollRemoteRingtone();

    bool IsEnteringNumber() const { return m_DlgData.nDisplayMode == kModeForwardEntry; }
    /// Tells whether the entry has taken the key.
    bool OnEntryKey(KeyCode key);
    void StartEntry();
    void ConfirmEntry();
    void LeaveEntry();

    INCOMING_DLG_DATA_T m_DlgData{};
    bool m_hasRemoteRingtone = false;
    int m_nRingtoneChecks = 0;
    CBtn m_btnName;
    CBtn m_btnVia;
    CBtn m_btnIndex;
    CBtn m_btnFwdLabel;
    CEdit m_editFwd;
    CBox m_boxMessage;
};

/// The door phone's: the push button answers and soft key 4 rejects, whatever the screen shows.
class CReceivingDlg_M41 : public CReceivingDlg {
public:
    using CReceivingDlg::CReceivingDlg;

    void UpdateDisplay() override;
    void OnButtonFunc1() override;
    void OnButtonFunc4() override;
};
