#pragma once

#include <atomic>
#include <cstdint>

#include "platform/util/Singleton.h"

struct DOOR_HISTORY_DATA_T;

/// The adapter to the web server: it turns the server's messages into messages for the loop. The host calls it for
/// every message of class `MessageClass::Web`, on any thread.
class CWebControl : public Singleton<CWebControl> {
public:
    /// Returns -1 for a message of another class, else 0.
    int OnWebMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

    /// What `MSG_W2P_ADD_DOOR_HISTORY` asks for. Only this process may write history, so `OnWebMessage` drops that id.
    int AddDoorHistory(const DOOR_HISTORY_DATA_T& entry);

    /// Whether the device may be disturbed by a reboot or by provisioning: not during a call.
    bool IsPhoneActionable() const;
    void SetRemoteCtrlEnabled(int enabled) { m_remoteCtrlEnabled = enabled; }

private:
    std::atomic<int> m_remoteCtrlEnabled = 0;
};
