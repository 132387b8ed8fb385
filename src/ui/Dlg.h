#pragma once

#include <array>

#include "common/DialogIds.h"
#include "ui/KeyHandler.h"
#include "ui/Labels.h"
#include "ui/Timer.h"

class CUIStatus;

/// The base of every screen: a window with four soft keys along its bottom, timers, and the keys' default actions.
/// Only the dialog on top of the manager's stack gets keys, ticks and messages, so a covered one's timers stand still.
class CDlg : public CWindow, public KeyHandler {
public:
    static constexpr int kSoftKeyCount = 4;

    explicit CDlg(int dialogId = DLG_ID_NONE) : m_dialogId(dialogId) {}

    /// Sets up the window and its soft keys. A screen calls this first and then adds its own widgets.
    virtual void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    /// Sets up the soft keys alone.
    void Init(CDotDC* dc, MessageHandler post);
    virtual void Exit() {}
    /// The screen is no longer the one on top: it has been closed, or another covers it. What it has started on the
    /// audio, the LEDs, the backlight or the relays ends here. The screen that took its place is on top already.
    virtual void Leave() {}

    int GetDlgID() const { return m_dialogId; }
    /// Null unless the index is 0 to 3.
    const char* GetButtonFuncText(int index) const;

    /// Every message but keys and ticks comes in here, and goes on to `OnMessage`. Returns 0.
    int ProcessMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data);

    /// A screen acts on its own ids and passes every id on to this, which counts the base tick.
    virtual void OnTimer(uint32_t timerId) { m_timers.OnTimer(timerId); }
    int SetTimer(uint32_t timerId, uint32_t periodTicks) { return m_timers.SetTimer(timerId, periodTicks); }
    int KillTimer(uint32_t timerId) { return m_timers.KillTimer(timerId); }
    int KillAllTimer() { return m_timers.KillAllTimer(); }

    /// Home and the hook lead to the home screen, and the headset and hands-free keys are announced to the
    /// controller. Other keys are ignored.
    void OnKeyDown(KeyCode key) override;
    void OnKeyUp(KeyCode key) override;

    // The features that programmable keys are configured for.
    void OnLineKeyFeature(int keyId) override;
    void OnDssKeyFeature(int keyId) override;
    virtual void OnExtKeydown(uint32_t keyCode);
    virtual void OnFuncKeyFeature(int /*keyId*/) {}
    virtual void OnSoftKeyFeature(int /*keyId*/) {}
    virtual void OnFunctionBlindTransfer(const char* /*number*/) {}

    /// The call that the screen shows; 0 for none.
    virtual int GetCurCallID() { return 0; }
    /// The account on which the dial screen would dial; -1 on every other screen.
    virtual int GetAccountID() { return -1; }
    virtual bool IsDummyDlg() const { return false; }
    /// Only such a screen can have the device reset or provisioned by the reason with which it closes.
    virtual bool IsConfirmation() const { return false; }
    int GetTransCallID() const { return m_transferCallId; }
    void SetTransCallID(int callId) { m_transferCallId = callId; }
    int GetExtMode() const { return m_extensionMode; }
    void SetExtMode(int mode) { m_extensionMode = mode; }

    /// Whether the account is registered.
    static bool IsAccountAvailable(int account);
    static bool IsExistAvailableAccount();
    static bool IsNetWorkConnected();
    static bool IsIPAddrFormat(const char* number);

protected:
    /// Shows the translations of these labels, from the left.
    void SetSoftKeys(const std::array<const char*, kSoftKeyCount>& english);
    bool SoftKeyReads(int index, const char* english) const;

    std::array<CBtn, kSoftKeyCount> m_softKeys;
    CUIStatus* m_status = nullptr;

private:
    const int m_dialogId;
    int m_extensionMode = 0;
    int m_transferCallId = 0;
    CTimer m_timers;
};
