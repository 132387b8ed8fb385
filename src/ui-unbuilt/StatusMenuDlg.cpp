#include "ui-unbuilt/StatusMenuDlg.h"

#include "common/DataIds.h"
#include "common/messages/Screen.h"
#include "platform/util/Text.h"
#include "ui/Language.h"

namespace {

constexpr size_t kMaxAddressLine = 47;
constexpr size_t kMaxVersionLine = 63;

/// Empty when it cannot be read.
std::string ReadText(DataId id) {
    char text[128] = {};
    CWindow::GetData(DLG_ID_STATUS_MENU, id, text);
    return std::string(TextOf(text));
}

}  // namespace

void CStatusMenuDlg::Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) {
    CDlg::Init(x, y, width, height, dc, post);
    SetSoftKeys({"Back", "", "", "More"});
    m_list.SetIsSimplified(true);
    m_list.Init(0, 0, 132, 48, dc, post);
    m_list.SetTitle(Translate("Status"));

    const auto add = [this](const std::string& line, size_t maxLength) {
        m_list.AddString(line.substr(0, maxLength).c_str(), 0, ICON_NONE);
    };
    add(Format(TranslateFormat("IP: %s"), Translate(ReadText(DATA_ID_LOCAL_IP).c_str())), kMaxAddressLine);
    add(Format(TranslateFormat("MAC: %s"), ReadText(DATA_ID_MAC).c_str()), kMaxAddressLine);
    add(Format(TranslateFormat("Firmware: %s"), ReadText(DATA_ID_FIRMWARE_VERSION).c_str()), kMaxVersionLine);
    AddCtrl(&m_list);
}

void CStatusMenuDlg::OnButtonFunc1() {
    if (*m_softKeys.front().GetWindowText())
        PostMessage(MSG_UI_OPEN_BACK);
}

void CStatusMenuDlg::OnButtonFunc4() {
    if (*m_softKeys.back().GetWindowText())
        OnMore();
}

void CStatusMenuDlg::OnButtonCancel() {
    PostMessage(MSG_UI_OPEN_BACK);
}

void CStatusMenuDlg::OnMore() const {
    PostMessage(MSG_UI_OPEN_DETAIL_STATUS);
}
