#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/util/Singleton.h"
#include "ui/AbsentScreens.h"
#include "ui/Bits.h"

class CUIStatus;

/// The one owner of the local user interface: the stack of open dialogs, the drawing context with its frame, and the
/// status LEDs. It belongs to the loop thread, and its operations nest: a dialog's handler may open and close dialogs,
/// itself too, since a closed one lives until the next timer message. Operations return 0 unless they say otherwise.
class CUIManage : public AbsentScreens, public Singleton<CUIManage> {
public:
    using Dialog = std::unique_ptr<CDlg>;
    using DataHandler = int (*)(int category, int id, void* buffer);
    static constexpr size_t kMaxDialogs = 16;

    CUIManage();
    ~CUIManage() override;

    /// Loads the resources and opens the idle screen. `hostBuffer` is null or holds `kFrameBytes`. Returns -1 when
    /// there is no idle screen or the resolution does not fit the frame; every message is then ignored.
    virtual int Init(void* hostBuffer, int xRes, int yRes, MessageHandler post, DataHandler getData);
    virtual void ShowVersion();
    virtual int ReloadLanguage();

    /// Hands a key, tick, request or information to whom it concerns, and then shows the top dialog.
    int ProcessMsg(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0, const void* data = nullptr);
    virtual void ShowWindow();
    virtual void FlushBuffer();
    /// Tells the top dialog that it is active again, and repaints it.
    int ReActive() { return Reactivate(0); }

    /// Both return -1 before `Init`.
    int GetData(int category, int id, void* buffer) const;
    int PostMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) const;
    CDotDC* GetDC() const { return m_dc.get(); }
    CUIStatus* GetUIStatus() const { return m_status.get(); }

    // The top dialog.
    CDlg* Top() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    virtual int GetCurDlgID() const { return Top() ? Top()->GetDlgID() : DLG_ID_NONE; }
    int GetCurCallID() const { return Top() ? Top()->GetCurCallID() : 0; }
    int GetTransCallID() const { return Top() ? Top()->GetTransCallID() : 0; }
    int GetDialAccounID() const { return GetCurDlgID() == DLG_ID_DIAL ? Top()->GetAccountID() : -1; }

    // Keys: UIManageKeys.cpp.
    virtual void OnButton(uint32_t keyCode);
    void OnKeyUp(uint32_t keyCode);

    // Requests: UIManageRequests.cpp.
    void OnCtrl(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data);
    /// Takes a `KeypadPasswordCommand`. Three wrong passwords, each within a minute of the last, lock the keypad
    /// until it is cleared or is queried more than a minute later.
    int Open_KeyPasswordError(uint32_t command);

    // The stack: UIManageStack.cpp. The idle screen never leaves its bottom.

    /// A call screen takes the place of another call screen on top, and covers anything else. These return -1 when
    /// the model has no such screen, and 0 even when the stack is full.
    virtual int OpenSend(int callId);
    virtual int OpenReceiving(int callId);
    virtual int OpenTalking(int callId);
    virtual int OpenHold(int callId);
    virtual int OpenDial(const DIAL_DATA* dialData);
    virtual int OpenKpadTest();
    virtual int OpenEchoTest();
    void OnOpenDial(uint32_t wParam, uint32_t lParam, const void* data);

    /// Closes the top dialog; the one below gets `reason` in its `ReActive`. The reasons that make the idle screen
    /// reset or provision the device reach it only from a confirmation screen.
    virtual int OpenBack(int reason);
    virtual int OpenHome();
    /// Closes the dial screen and everything above it.
    virtual void DelDlgBehindDial();
    /// The same, but the call screens stay. Returns 1 when another dialog is then on top.
    virtual int DelDlgButTalking();

    /// Pushes an initialised dialog. With a full stack it is destroyed, and the result is -1.
    int AddDlgToList(Dialog dialog);
    /// Has a dialog that has left the stack destroyed at the next timer message.
    int DeleteDlg(Dialog dialog);
    int DestoryDlg(Dialog dialog);
    int DelAllTmpDlg();
    int DelAllDlg();

    virtual bool IsTalkingDlg(int dialogId) const {
        return dialogId >= DLG_ID_SENDING && dialogId <= DLG_ID_CONFERENCE;
    }
    bool IsOneTimeDlg(int dialogId) const { return dialogId == DLG_ID_DIAL || IsTalkingDlg(dialogId); }
    /// The position of the lowest dial screen, or -1.
    int HasDialDlg() const;

    // What this model makes: UIManageFactories.cpp. Call id 0 is no particular call.
    virtual std::unique_ptr<CDotDC> GetDotDC();
    virtual std::unique_ptr<CUIStatus> GetUIStatusInstance();
    virtual Dialog GetIdleDlg();
    virtual Dialog GetSendingDlg(int callId);
    virtual Dialog GetReceivingDlg(int callId);
    virtual Dialog GetTalkingDlg(int callId);
    virtual Dialog GetHoldDlg(int callId);
    virtual Dialog GetKpadTestDlg();
    virtual Dialog GetEchoTestDlg();
    virtual Dialog GetDialMenuDlg();

    // What other models of the family have and this one does not.
    virtual void SetTraceCB(void* /*callback*/) {}
    void SetUIManageBaseType(int /*type*/) {}
    bool IsMsgboxDlg(int /*dialogId*/) const { return false; }
    int GetDialAccountKey() const { return -1; }
    void DelDlgBehindTalking() {}

private:
    enum class Replaces { Nothing, CallScreen, DialOrCallScreen, AnyScreen };

    bool InitFullScreen(const Dialog& dialog) const;
    int Open(Dialog dialog, Replaces rule);
    void Push(Dialog dialog, Replaces rule);
    Dialog Pop();
    void CloseDownTo(size_t height);
    int Reactivate(int reason);
    /// Tells the screen that was on top, once, that it no longer is.
    void NoteTop();

    std::array<uint8_t, kFrameBytes> m_frame{};
    void* m_hostBuffer = nullptr;
    MessageHandler m_post = nullptr;
    DataHandler m_getData = nullptr;
    std::unique_ptr<CDotDC> m_dc;
    std::unique_ptr<CUIStatus> m_status;

    std::vector<Dialog> m_stack;
    std::vector<Dialog> m_closed;
    std::vector<Dialog> m_spared;  ///< Those without an id, which live as long as the manager.
    CDlg* m_onTop = nullptr;       ///< The screen last seen on top, until it has been told that it left.

    int m_wrongPasswords = 0;
    int64_t m_countedUntil = 0;  ///< In seconds of the uptime.
    bool m_keypadLocked = false;
};

inline CUIManage* GetUIManage() {
    return CUIManage::GetInstance();
}
