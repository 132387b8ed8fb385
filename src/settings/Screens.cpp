#include "settings/Screens.h"

#include "core/Control.h"

void TellScreens(uint32_t msg, uint32_t wParam) {
    CControl::GetActive()->PostMessage(msg, wParam);
}

void TellScreens(uint32_t msg, const std::string& text) {
    CControl::GetActive()->PostMessage(msg, 0, 0, text.c_str(), static_cast<int>(text.size() + 1));
}

void CloseScreen([[maybe_unused]] int result) {
    // TODO(ui): CUIManage::OpenBack(result).
}

void OpenXmlPage([[maybe_unused]] const std::string& url) {
    // TODO(ui): CUIManage::OnOpenXmlBrowser(0, 0, url).
}
