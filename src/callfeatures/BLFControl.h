#pragma once

#include <cstdint>
#include <optional>

#include "platform/util/Clock.h"
#include "platform/util/Singleton.h"

/// The busy-lamp field as call control, the settings and the screens see it. It tells the screens what has changed, and
/// turns the press of a key into a call. It belongs to the loop thread. Operations return 0 unless they say otherwise.
class CBLFControl : public Singleton<CBLFControl> {
public:
    /// For notifications and for answers to subscriptions. `wParam` is the account.
    int OnSipNotifyMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);
    /// The account has registered.
    int OnSendBLFSubscribe(int account);
    int UpdateBLFKeyConfig();
    int OnURIConfigChanged(int account);
    /// Has the lamps refreshed if they need it: at once, or a moment later when the last refresh was recent.
    int CheckBLFLedChanged();

    bool IsBLFPickUpRequired();
    int ResetBLFPickUpFlag();

    /// Takes `MSG_CTRL_BLF_PICKUP_DIAL`.
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);
    /// The press of a key: ends the call with its party, or else picks up, dials in, calls or transfers. `flags` are
    /// those of the dial-out. Returns -1 for a null text.
    int BLFDialOut(int account, const char* number, const char* code, int keyCode, uint32_t flags);

private:
    std::optional<Duration> m_lastLedRefresh;
};
