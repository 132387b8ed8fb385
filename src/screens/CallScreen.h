#pragma once

#include <array>
#include <optional>
#include <span>

#include "common/records/Call.h"
#include "common/records/CallScreens.h"
#include "common/records/ProgrammableKeys.h"
#include "screens/KeyTones.h"
#include "ui/Dlg.h"
#include "ui/Indicators.h"

/// What the call screens and the dial screen share. Such a screen changes no call: it forwards its keys, with its
/// context record, to the handler of its call state. The handler has run when the post returns, and may have closed
/// the screen by then. Each screen also has a timed message box and a timed volume bar.
class CallScreen : public CDlg {
public:
    /// What happens to a key before it acts.
    enum class Guard {
        None,
        Unlocked,   ///< A locked keypad refuses it.
        Labelled,   ///< A soft key without a label does nothing.
        Enabled,    ///< It needs `IsBtnEnabled`.
        NoBox,      ///< It does nothing while the message box shows.
        ClosesBox,  ///< While the message box shows, it only closes that.
        HidesBar,   ///< It takes the volume bar away.
        BarFirst,   ///< The same, and the screen is refreshed so that the record tells the call's state again.
        BarOnly,    ///< As `BarFirst`, but a key that found the bar does nothing more.
        Announced,  ///< The controller hears of it, as from any dialog.
    };
    /// In the order in which they apply.
    using Guards = std::array<Guard, 4>;

    /// The guards of the keys from `first` to `last`.
    struct KeyRule {
        KeyCode first;
        KeyCode last;
        Guards guards;
    };

    struct KeyRules {
        std::span<const KeyRule> down;  ///< A key without a rule acts as on any dialog.
        Guards hookUp;
    };

    void OnKeyDown(KeyCode key) override;
    void OnKeyUp(KeyCode key) override;
    void OnButtonLine1() override { OnKeyDown(KEY_CODE_LINE_1); }
    void OnButtonLine2() override { OnKeyDown(KEY_CODE_LINE_2); }
    void OnButtonLine3() override { OnKeyDown(KEY_CODE_LINE_3); }
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;

    /// Brings the screen and its record up to date with the call list.
    virtual void UpdateDisplay() = 0;
    void UpdateVoiceMode(int voiceMode);

    /// Shows the text's translation.
    virtual void ShowMessageBox(const char* text, uint32_t ticks);
    virtual void HideMessageBox();
    void ShowProgress(int volume, uint32_t ticks);
    virtual void HideProgress();

    virtual bool IsBtnEnabled() { return !IsBoxShown(); }
    /// Tells whether the keypad is locked, and then reports a refused key.
    bool CheckKeypadLock() const;

protected:
    static constexpr uint32_t kCursorTimer = 2;
    static constexpr uint32_t kRefreshTimer = 3;
    static constexpr uint32_t kBoxTimer = 4;
    static constexpr uint32_t kBarTimer = 5;
    static constexpr uint32_t kCursorTicks = 3;
    static constexpr uint32_t kRefreshTicks = 5;

    /// The width of the display and the height of a line of text.
    static constexpr int kWidth = 132;
    static constexpr int kLine = 12;

    /// The subclass's record, and the two of its fields that are written here.
    struct Context {
        void* record;
        int size;
        int32_t* displayMode;
        int32_t* lineAccount;
    };

    struct LineKey {
        KeyCode code;
        int type;
        GENERAL_PROGRAMABLE_KEY_STR_T setting;
    };

    CallScreen(int dialogId, const KeyRules& rules, const Context& context)
        : CDlg(dialogId), m_rules(rules), m_context(context) {}

    // Keys.

    /// For a key that has passed its guards. This one forwards it.
    virtual void OnKey(KeyCode key) { PostKey(key); }
    /// For line keys 1 to 3. Returns -1 to have the key act as on any dialog.
    virtual int OnFeatureKey(int key) = 0;
    bool Passes(KeyCode key, const Guards& guards);
    void PostKey(uint32_t key) const;
    void PostWithRecord(uint32_t msg, uint32_t wParam) const;
    /// Presses soft key 1 when the forward key is set to transfer and that key offers it. Tells whether it did.
    bool ForwardAsTransfer();

    static LineKey ReadLineKey(int key);
    /// The features that a line key has on all these screens. Returns what `OnFeatureKey` does.
    int RunLineKey(const LineKey& key);

    // The calls.

    /// Nothing when there is no call at all. A call that has gone while others remain has the status `kCallNone`.
    static std::optional<CALL_DATA> ReadCall(int callId);
    /// An int of the phone's state; `question` is what the query needs to know.
    static std::optional<int> ReadState(int dataId, int question = 0);
    /// The other party's name, or else its number.
    static const char* CallerOf(const CALL_DATA& call);

    // The widgets.

    template <class Widget>
    void Place(Widget& widget, int x, int y, int width, int height = kLine) {
        widget.Init(x, y, width, height, m_dc, m_post);
        AddCtrl(&widget);
    }
    void PlaceTitle(int icon, const char* english);
    void PlaceIndex(CBtn& index);
    void PlaceMessageBox();
    void PlaceVolumeBar(int width);
    /// With a margin on either side.
    void PlaceVolumeBar();
    static void ShowIndex(CBtn& index, const CALL_DATA& call);

    virtual CWindow& MessageBox() = 0;
    virtual void SetBoxText(const char* text) { MessageBox().SetWindowText(text); }
    virtual void OnBoxExpired() { HideMessageBox(); }
    bool IsBoxShown() { return MessageBox().IsWindowVisible(); }
    bool IsBarMode() const { return *m_context.displayMode == kModeVolumeBar; }

    CImgButton m_btnTitle;
    CProgress m_progVolume;

private:
    bool Passes(KeyCode key, Guard guard);
    /// Tells whether there was a bar.
    bool RefreshWithoutBar();

    const KeyRules m_rules;
    const Context m_context;
};
