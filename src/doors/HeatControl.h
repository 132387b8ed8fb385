#pragma once

#include <atomic>

#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// A thermostat for the heater. Start-up leaves it alone: the host of a board that has a heater calls `Init`. A change
/// of the door section reloads its settings, as `ReloadCfg` does from any thread.
class CHeatControl : public Singleton<CHeatControl> {
public:
    int Init();
    void ReloadCfg();

private:
    void OnRun();

    std::atomic<bool> m_enabled = false;
    std::atomic<Duration> m_period{};
    std::atomic<int64_t> m_thresholdTenths = 0;
    Worker m_thread;
};

inline CHeatControl* GetHeatControl() {
    return CHeatControl::GetInstance();
}
