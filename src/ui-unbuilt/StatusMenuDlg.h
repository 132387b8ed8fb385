#pragma once

#include "ui/Dlg.h"
#include "ui/ListCtrl.h"

/// The desk phone's list of its IP address, MAC address and firmware version, as they were when it was opened.
class CStatusMenuDlg : public CDlg {
public:
    CStatusMenuDlg() : CDlg(DLG_ID_STATUS_MENU) {}

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnButtonFunc1() override;
    void OnButtonFunc4() override;
    void OnButtonUp() override { m_list.OnUp(); }
    void OnButtonDown() override { m_list.OnDown(); }
    void OnButtonCancel() override;

protected:
    /// Asks for the detailed status screen.
    void OnMore() const;

    CListCtrl m_list;
};
