#pragma once

#include <cstdint>
#include <string_view>

#include "platform/util/Singleton.h"

/// Turns the e-mail requests that relays, inputs, readers, alarms and the web server post into e-mail jobs. It runs on
/// the loop thread and has no state.
class CActionEventControl : public Singleton<CActionEventControl> {
public:
    void Init() {}
    void ReloadCfg() {}

    /// For an e-mail request, wParam is the event mask and lParam selects the account. Returns 0.
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data = nullptr);

    /// What follows the last "/", or the whole path.
    static std::string_view GetFileName(std::string_view path) { return path.substr(path.rfind('/') + 1); }
};

inline CActionEventControl* GetActionEventControl() {
    return CActionEventControl::GetInstance();
}
