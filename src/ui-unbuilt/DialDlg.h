#pragma once

#include <string>

#include "common/records/Dial.h"
#include "screens/CallScreen.h"
#include "ui/Edit.h"

/// The desk phone's screen for typing a number. Its record is the dial request, whose number follows the editor.
/// It dials by itself when a dial-now rule matches, and calls the hot line when nothing is typed.
class CDialDlg : public CallScreen {
public:
    /// `request` is a `DIAL_DATA` or null.
    explicit CDialDlg(const void* request = nullptr);

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void ReActive(int reason) override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;

    int GetAccountID() override { return m_DialData.nAccount; }
    int GetTransferCallID() const { return m_DialData.nCallID; }
    int GetAccountKey() const { return m_DialData.nLineKey; }

    void UpdateDisplay() override;
    virtual int OnFeatureDial(int key);

    /// 0 when the number is to be dialled without the send key, else -1.
    static int ProcessDialNow(int account, std::string_view number);
    /// Announces the result of a search to the loop. Any thread may call it.
    static int DialTrieSearchCallBack(int count, void* result);

protected:
    void OnKey(KeyCode key) override;
    int OnFeatureKey(int key) final { return OnFeatureDial(key); }
    CWindow& MessageBox() final { return m_boxMessage; }

private:
    /// A wait that ends once.
    struct Countdown {
        void Restart(bool pending);
        bool TakeExpiry();

        int delaySeconds = 0;
        std::optional<int> startedAt;
    };

    void ClaimPhone();
    void HotelingDisplay();
    void SetNumber(const char* number);
    void OnInputChange();
    /// Tells whether the key has done all that it does.
    bool OnLocalKey(KeyCode key);
    /// Tells whether it is a key that edits.
    bool EditNumber(KeyCode key);
    void RecallLastNumber();

    // Dialling without the send key: DialDlgAutoDial.cpp.
    void ReadAutoDialSettings();
    /// Starts both waits afresh, since the user is still at work.
    void DialSetTimer();
    void CheckDialNow();
    void CheckHotLine();

    DIAL_DATA m_DialData{};
    CImgButton& m_btnDialAccount = m_btnTitle;
    CEdit m_editNumber;
    CBox m_boxMessage;

    Countdown m_dialNow;
    Countdown m_hotLine;
    std::string m_hotLineNumber;  ///< Empty while the hot line is off.
    bool m_bNoInput = true;
};
