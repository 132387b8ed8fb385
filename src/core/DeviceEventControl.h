#pragma once

#include <cstdint>

#include "common/Lock.h"
#include "platform/util/Descriptor.h"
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

    /// Waits until every event that has arrived has been handed on. False on time-out. Any thread, after `Init`.
    bool WaitUntilIdle(Duration timeout);

    static int OnKey(int32_t value, uint32_t code);
    static int OnDeviceEvent(uint32_t code, int32_t value);

private:
    void OnThreadRun();
    bool ReadEvent();
    void SetBusy(bool isBusy);

    bool m_bRunning = false;
    bool m_bTamperEnabled = false;
    Descriptor m_device;
    CLock m_lock;
    bool m_isBusy = false;
    Condition m_busyChanged;
    Worker m_thread;
};

inline CDeviceEventControl* GetDeviceEventControl() {
    return CDeviceEventControl::GetInstance();
}
