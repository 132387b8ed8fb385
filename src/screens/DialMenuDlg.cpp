#include "screens/DialMenuDlg.h"

#include "common/DataIds.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"

namespace {

enum EntryType { kEmptySlot = -1, kXmlHistory = 5, kXmlPhoneBook = 6, kXmlPage = 7 };

/// For the types from 0 on.
constexpr uint32_t kOpenRequests[] = {MSG_UI_OPEN_HISTORY, MSG_UI_OPEN_LOCAL_BOOK_MENU, MSG_UI_OPEN_REMOTE_BOOK_MENU,
                                      MSG_UI_OPEN_LDAP_SEARCH, MSG_UI_OPEN_BROADSOFT_GROUP};
constexpr int kNoKey = -1;

int TypeOf(const DIAL_MENU_ITEM_T& item) {
    return ToInt(TextOf(item.szType));
}

void OpenPage(const DIAL_MENU_ITEM_T& item) {
    GENERAL_PROGRAMABLE_KEY_STR_T key{};
    CopyText(key.type, std::to_string(kKeyTypeXmlBrowser));
    CopyText(key.label, TextOf(item.szName));
    CopyText(key.param1, TextOf(item.szValue));
    const SETTING_DATA_T request{kNoKey, &key};
    CSettingControl::GetInstance()->FeatureXmlBrowser(&request);
}

}  // namespace

void CDialMenuDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    SetSoftKeys({"Back", "", "", "Enter"});

    m_items.assign(kDialMenuItemCount, {});
    SETTING_DATA_T request{kDialMenuItemCount, m_items.data()};
    GetData(GetDlgID(), DATA_ID_DIAL_MENU_ITEM, &request);
    std::erase_if(m_items, [](const DIAL_MENU_ITEM_T& item) { return TypeOf(item) == kEmptySlot; });

    m_list.Init(0, 0, 132, 48, dc, post);
    m_list.SetTitle(Translate("Dial Menu"));
    for (const DIAL_MENU_ITEM_T& item : m_items)
        m_list.AddString(Translate(item.szName), TransTypeToCtrlID(TypeOf(item)), ICON_NONE);
    AddCtrl(&m_list);
}

int CDialMenuDlg::TransTypeToCtrlID(int type) {
    return type >= 0 && type < std::ssize(kOpenRequests) ? static_cast<int>(kOpenRequests[type]) : -1;
}

void CDialMenuDlg::OnButtonOK() {
    const int selection = m_list.GetCurSel();
    if (selection < 0 || selection >= std::ssize(m_items)) {
        kt_log_err("%s current select item is invalid or m_pCustomItemListHead=%x", __func__, !m_items.empty());
        return;
    }
    const DIAL_MENU_ITEM_T& item = m_items[selection];
    if (TypeOf(item) == kXmlHistory)
        CSettingControl::GetInstance()->FeatureXMLHistory();
    else if (TypeOf(item) == kXmlPhoneBook)
        CSettingControl::GetInstance()->FeatureXMLPhoneBook();
    else if (TypeOf(item) == kXmlPage)
        OpenPage(item);
    else
        PostMessage(m_list.GetCtrlID());
}

void CDialMenuDlg::OnButtonCancel() {
    PostMessage(MSG_UI_OPEN_BACK);
}

void CDialMenuDlg::OnButtonFunc1() {
    if (*m_softKeys.front().GetWindowText())
        OnButtonCancel();
}

void CDialMenuDlg::OnButtonFunc4() {
    if (*m_softKeys.back().GetWindowText())
        OnButtonOK();
}
