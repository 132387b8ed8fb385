#pragma once

#include <vector>

#include "platform/config/KeyStore.h"
#include "ui/Dlg.h"
#include "ui/ListCtrl.h"

/// A configured menu of histories, phone books and XML pages. The door phone never opens it.
class CDialMenuDlg : public CDlg {
public:
    CDialMenuDlg() : CDlg(DLG_ID_DIAL_MENU) {}

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnButtonUp() override { m_list.OnUp(); }
    void OnButtonDown() override { m_list.OnDown(); }
    void OnButtonOK() override;
    void OnButtonCancel() override;
    void OnButtonFunc1() override;
    void OnButtonFunc4() override;

    /// The request to the dialog manager that opens an entry of this type; -1 when none does.
    static int TransTypeToCtrlID(int type);

private:
    std::vector<DIAL_MENU_ITEM_T> m_items;  ///< One for each entry of the list.
    CListCtrl m_list;
};
