#pragma once

#include <cstdint>

#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// Reads the input-event device on a worker of its own. Keys and the reset button become messages; door inputs and
/// the tamper sensor go straight to their components. `Init` and `ReloadCfg` belong to the loop thread.
class CDeviceEventControl : public Singleton<CDeviceEventControl> {
public:
    void Init();

    /// Applies the settings of the tamper and light sensors. A tamper sensor that is on stays on: the alarm component
    /// decides what its events mean.
    void ReloadCfg();

    static int OnKey(int32_t value, uint32_t code);
    static int OnDeviceEvent(uint32_t code, int32_t value);

private:
    static void OnThreadRun();

    bool m_bRunning = false;
    bool m_bTamperEnabled = false;
    Worker m_thread;
};

inline CDeviceEventControl* GetDeviceEventControl() {
    return CDeviceEventControl::GetInstance();
}
