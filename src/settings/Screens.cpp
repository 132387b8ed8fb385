#include "settings/Screens.h"

#include "core/Control.h"
#include "ui/UIManage.h"

void TellScreens(uint32_t msg, uint32_t wParam) {
    CControl::GetActive()->PostMessage(msg, wParam);
}

void TellScreens(uint32_t msg, const std::string& text) {
    CControl::GetActive()->PostMessage(msg, 0, 0, text.c_str(), static_cast<int>(text.size() + 1));
}

void CloseScreen(int result) {
    GetUIManage()->OpenBack(result);
}

void OpenXmlPage(const std::string& url) {
    GetUIManage()->OnOpenXmlBrowser(0, 0, url.c_str());
}
