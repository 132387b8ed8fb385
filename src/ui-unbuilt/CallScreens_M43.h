#pragma once

#include "screens/ReceivingDlg.h"
#include "screens/SendingDlg.h"
#include "screens/TalkingDlg.h"

// The call screens of the second model, whose display has room for one large line. They leave the bases' other
// widgets unplaced. An unplaced message box counts as shown, so the periodic refresh does not run on these screens.

/// Soft key 1 answers; soft key 4 and Cancel reject.
class CReceivingDlg_M43 : public CReceivingDlg {
public:
    using CReceivingDlg::CReceivingDlg;

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnButtonFunc1() override { PostUnlessLocked(KEY_CODE_FUNC_1); }
    void OnButtonFunc4() override { PostUnlessLocked(KEY_CODE_CANCEL); }
    void OnButtonCancel() override { PostUnlessLocked(KEY_CODE_CANCEL); }

private:
    void PostUnlessLocked(KeyCode key) const;
};

/// A notice takes the number's place for three seconds, and then the screen gives way.
class CSendingDlg_M43 : public CSendingDlg {
public:
    using CSendingDlg::CSendingDlg;

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;
};

/// The number and the duration, which the maximum call time bounds.
class CTalkingDlg_M43 : public CTalkingDlg {
public:
    using CTalkingDlg::CTalkingDlg;

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void UpdateDuration() override;
};
