#pragma once

#include <string>

#include "screens/PartyScreen.h"
#include "ui/Edit.h"

/// The screen of an established call. Its message box also echoes the digits that are typed.
class CTalkingDlg : public ConnectedScreen {
public:
    explicit CTalkingDlg(int callId = 0);

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    /// Hands over to the hold screen when the call is found held.
    void ReActive(int reason) override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;
    void OnFunctionBlindTransfer(const char* number) override;

    void UpdateDisplay() override;
    virtual void UpdateDuration();
    virtual int OnFeatureTalking(int key);
    virtual void ResetCtrlPos();

protected:
    void OnKey(KeyCode key) override;
    int OnFeatureKey(int key) final { return OnFeatureTalking(key); }
    CWindow& MessageBox() final { return m_editMessage; }
    void SetBoxText(const char* text) final;
    void OnBoxExpired() override;

    void StartTimers();
    /// Looks at the call as it is now, since `m_CallData` may be older than its end.
    void CheckMaxCallTime();

    CBtn m_btnDuration;
    /// For a model that has something to show beside the duration.
    bool m_bWideDuration = false;
    CBtn m_btnSpare;

private:
    int ChooseDisplayMode();
    void UpdateSoftKeys();
    void AddDtmf(char character);
    void SendDtmf(char character) const;

    TALKING_DLG_DATA_T m_DlgData{};
    std::string m_szDtmf;
    std::optional<int> m_secondShown;
    CImg m_imgMute;
    CEdit m_editMessage;
};

/// The door phone's: the push button ends the call, and so does the maximum call time.
class CTalkingDlg_M41 : public CTalkingDlg {
public:
    using CTalkingDlg::CTalkingDlg;

    void UpdateDisplay() override;
    void UpdateDuration() override;
    void OnButtonFunc1() override { HangUpByPushButton(); }
};
