#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <string>

#include "common/Limits.h"
#include "common/records/Lines.h"
#include "common/records/ProgrammableKeys.h"
#include "ui/Dlg.h"
#include "ui/Indicators.h"

/// The screen at the bottom of the stack: clock and date, the accounts, notices and status icons, the keypad lock, and
/// the features of the programmable keys. A model derives its own from it. It belongs to the loop thread.
class CIdleDlg : public CDlg {
public:
    // The screen, its messages and timers: IdleDlg.cpp.

    CIdleDlg();
    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    /// Takes an `IdleReturnReason`.
    void ReActive(int reason) override;
    /// Labels the soft keys as they are configured.
    void ResetWindowText() override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;

    /// With 0 ticks it stays until something hides it.
    void ShowMessageBox(const char* english, uint32_t ticks);
    void HideMessageBox();
    void ShowProgress(int volume, uint32_t ticks);
    /// Acts only while the display mode is that of the volume bar.
    void HideProgress();

    void SetStartTimeStamp();
    /// Seconds since the stamp or, without one, since the device started.
    int GetTimeDifference() const;

    // Keys and the keypad lock: IdleDlgKeys.cpp.

    enum class KeyKind { Function, Digit };

    void OnKeyDown(KeyCode key) override;
    void OnKeyUp(KeyCode key) override;
    void OnButtonFunc1() override;
    void OnButtonFunc2() override;
    void OnButtonFunc3() override;
    void OnButtonFunc4() override;
    void OnButtonOK() override;
    void OnButtonOKUp() override;
    void OnButtonPound() override;
    void OnButtonPoundUp() override;
    void OnButtonCancel() override;
    void OnButtonHome() override;

    /// True when the key must be refused. A key that the lock covers and lets pass restarts its delay.
    bool CheckKeypadLock(KeyKind kind = KeyKind::Function);
    /// Locks or frees the keypad as configured. Each call counts as one refresh period without a key.
    void SetKeypadLock();

    // The programmable keys: IdleDlgFeatures.cpp. Line and DSS keys act on their release.

    void OnButtonLine1() override { HoldKey(KEY_CODE_LINE_1); }
    void OnButtonLine2() override { HoldKey(KEY_CODE_LINE_2); }
    void OnButtonLine3() override { HoldKey(KEY_CODE_LINE_3); }
    void OnButtonLine1Up() override { ReleaseKey(KEY_CODE_LINE_1); }
    void OnButtonLine2Up() override { ReleaseKey(KEY_CODE_LINE_2); }
    void OnButtonLine3Up() override { ReleaseKey(KEY_CODE_LINE_3); }
    void OnButtonDss1() override { HoldKey(KEY_CODE_DSS_1); }
    void OnButtonDss2() override { HoldKey(KEY_CODE_DSS_1 + 1); }
    void OnButtonDss3() override { HoldKey(KEY_CODE_DSS_1 + 2); }
    void OnButtonDss4() override { HoldKey(KEY_CODE_DSS_1 + 3); }
    void OnButtonDss5() override { HoldKey(KEY_CODE_DSS_1 + 4); }
    void OnButtonDss6() override { HoldKey(KEY_CODE_DSS_1 + 5); }
    void OnButtonDss7() override { HoldKey(KEY_CODE_DSS_1 + 6); }
    void OnButtonDss8() override { HoldKey(KEY_CODE_DSS_1 + 7); }
    void OnButtonDss9() override { HoldKey(KEY_CODE_DSS_1 + 8); }
    void OnButtonDss10() override { HoldKey(KEY_CODE_DSS_1 + 9); }
    void OnButtonDss1Up() override { ReleaseKey(KEY_CODE_DSS_1); }
    void OnButtonDss2Up() override { ReleaseKey(KEY_CODE_DSS_1 + 1); }
    void OnButtonDss3Up() override { ReleaseKey(KEY_CODE_DSS_1 + 2); }
    void OnButtonDss4Up() override { ReleaseKey(KEY_CODE_DSS_1 + 3); }
    void OnButtonDss5Up() override { ReleaseKey(KEY_CODE_DSS_1 + 4); }
    void OnButtonDss6Up() override { ReleaseKey(KEY_CODE_DSS_1 + 5); }
    void OnButtonDss7Up() override { ReleaseKey(KEY_CODE_DSS_1 + 6); }
    void OnButtonDss8Up() override { ReleaseKey(KEY_CODE_DSS_1 + 7); }
    void OnButtonDss9Up() override { ReleaseKey(KEY_CODE_DSS_1 + 8); }
    void OnButtonDss10Up() override { ReleaseKey(KEY_CODE_DSS_1 + 9); }
    void OnExtKeydown(uint32_t keyCode) override;

    void OnLineKeyFeature(int keyId) override { RunKeyFeature(KeyFamily::Line, keyId); }
    void OnDssKeyFeature(int keyId) override { RunKeyFeature(KeyFamily::Dss, keyId); }
    void OnFuncKeyFeature(int keyId) override { RunKeyFeature(KeyFamily::Function, keyId); }
    void OnSoftKeyFeature(int keyId) override { RunKeyFeature(KeyFamily::Soft, keyId); }

    // Notices and status icons: IdleDlgNotices.cpp.

    /// Chooses the notice, and with it the display mode.
    virtual void UpdateDisplay();
    void ShowIcon();
    void UpdateHeadsetMode(int mode) { m_StatusIcon[kRowHeadset] = mode == 1; }

    // The line keys' labels and the current account: IdleDlgAccounts.cpp.

    /// When the current account is switched off, the next one in use becomes the default account.
    virtual void UpdateAccount(bool readDefaultAccount);
    virtual void HotelingDisplay();
    virtual void LabelRoll();
    void UpdateBLF();
    /// Whether the account is registered.
    static bool CheckAccount(int account);

    // The clock and the date: IdleDlgClock.cpp.

    void UpdateTimeDateFormat();
    void UpdateTime();
    virtual void ResetTimePos(bool is24Hour, const char* time, const char* noon);
    /// Does nothing while the clock waits to be rewritten.
    void HideTimeWindow(bool hide);
    void UpdateDate();
    void UpdateDateLanguage();
    /// Shows the date, the weekday, both in turn or neither, as configured.
    virtual void DateDisplay();
    void UpdateDateLabel();

protected:
    enum TimerId : uint32_t {
        kRefreshTimer = 1,
        kBlinkTimer = 3,
        kMessageBoxTimer = 4,
        kVolumeBarTimer = 5,
        kResetKeyTimer = 7,
        kClockTimer = 8,
        kProvisioningKeyTimer = 10,
        kLockKeyTimer = 15,
        kHeldKeyTimer = 24,
    };
    static constexpr uint32_t kRefreshTicks = 2;
    static constexpr uint32_t kClockTicks = 1;

    struct Place {
        int x, y, width, height;
    };
    /// Sets a widget up with the screen's drawing context, and makes it the next child.
    void Add(CWindow& widget, const Place& place, int alignment = kAlignLeft, int fontSize = kDefaultFontSize);

    IDLE_DATA_T m_IdleData{};
    CBtn m_btnTime;
    CBtn m_btnNoon;
    CBtn m_btnDate;
    CBtn m_btnWeek;
    CBtn m_btnNotice;
    std::array<CImgButton, 3> m_btnAccount;
    CImgButton m_btnCurAccount;
    CImg m_imgMissedCall;
    CImg m_imgSMS;
    CImg m_imgVoiceMsg;
    std::array<CImg, 3> m_imgStatus;  ///< From the bottom.
    CProgress m_progVolume;
    CBox m_boxMessage;

    // For a model that follows the agent's state to set.
    bool m_bACDEnable = false;
    bool m_bACDLogin = false;

private:
    /// In the order in which they claim a slot.
    enum StatusRow {
        kRowNetOff,
        kRowVpn,
        kRowDnd,
        kRowLock,
        kRowForward,
        kRowHeadset,
        kRowAutoAnswer,
        kRowSilence,
        kStatusRowCount
    };
    enum DateDisplayMode { kNoDate = 0, kWeekdayOnly = 1, kDateOnly = 2, kWeekdayAndDate = 3 };

    /// Calls or messages of one kind. Their notice shows until a key acknowledges it, and again when more come.
    struct Tally {
        int count = 0;
        int seen = 0;

        bool HasNews() const { return seen < count; }
        void Acknowledge() { seen = count; }
        /// For messages, which can be deleted.
        void Recount(int messages) {
            count = messages;
            seen = std::min(seen, count);
        }
    };
    struct VoiceMail {
        bool any = false;
        bool hasNews = false;
    };
    /// One that cannot be read is logged as `name`, and counts as 0.
    static int ReadNumber(int dataId, const char* name, int question = 0);
    static bool ReadAccounts(ACCOUNT_INFO_LIST& accounts);

    void AddIcon(CImg& image, const Place& place, int icon);
    void AddLineKeyLabels();
    void AddClockAndDate();
    void AddOverlays();
    void Refresh();
    void OnRefreshTimer();
    void Blink();
    void AskToProvision() const;

    void DialCharacter(KeyCode key);
    void OnFixedKey(KeyCode key);
    /// False when the display mode is not that of a notice.
    bool Acknowledge(uint32_t displayMode);
    void LogGuestOut();
    void CountTowardsLock();
    void MarkKeypadLocked(bool locked);

    void HoldKey(int keyId);
    void ReleaseKey(int keyId);
    static bool IsLineKey(int keyId) { return keyId >= kFirstLineKey && keyId < kFirstLineKey + kLineKeyCount; }
    void RunKeyFeature(KeyFamily family, int keyId);

    VoiceMail CountVoiceMail(const ACCOUNT_INFO_LIST& accounts);
    void ChooseNotice(bool hasNewVoiceMail);
    void ShowNotice(IdleDisplayMode mode, const std::string& text);
    void ShowClock();
    void UpdateStatusRows();

    void ReadDefaultAccount();
    int CurrentAccount() const { return static_cast<int>(m_IdleData.nAccount); }
    void ShowCurrentAccount(const ACCOUNT_INFO_LIST& accounts);
    void RollDate();

    Tally m_missedCalls;
    Tally m_forwardedCalls;
    Tally m_textMessages;
    std::array<Tally, kAccountCount> m_voiceMessages;
    std::bitset<kStatusRowCount> m_StatusIcon;
    int m_nBlinkCount = 0;
    bool m_bBlinkOn = true;
    int m_nStartUpTime = 0;

    bool m_b24Hour = false;
    bool m_bTimeRedraw = true;
    int m_shownSecond = -1;
    int m_nDateFormat = 0;
    std::array<int, 4> m_shownDate{};  ///< Year, month, day and format.
    int m_nDateDisplayMode = kNoDate;
    bool m_bDateRollReset = true;
    int m_nDateRollPause = 0;

    int m_nKeypadLockType = 0;
    int m_nKeypadLockTime = 0;
    int m_nKeypadIdleCount = 0;
    bool m_bLockRequest = true;  ///< So a configured lock holds from the start.
    bool m_bPoundLongPress = false;
    bool m_bOKDown = false;
    int m_nLongPressKey = 0;

    bool m_bHotelingEnable = false;
    bool m_bHotelingLogin = false;
    bool m_bHotelingLogoutPending = false;
};
