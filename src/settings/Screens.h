#pragma once

#include <cstdint>
#include <string>

// What several parts of the settings ask of the dialog manager. For the loop thread.

void TellScreens(uint32_t msg, uint32_t wParam = 0);
/// For a message whose data is a text.
void TellScreens(uint32_t msg, const std::string& text);

/// Closes the top screen. The one below it is activated with `result`.
void CloseScreen(int result = 0);

void OpenXmlPage(const std::string& url);
