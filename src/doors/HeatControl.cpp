#include "doors/HeatControl.h"

#include <optional>

#include "common/items/Outputs.h"
#include "platform/device/Device.h"

int CHeatControl::Init() {
    ReloadCfg();
    m_thread.Start("Heater", [this] { OnRun(); });
    return 0;
}

void CHeatControl::ReloadCfg() {
    constexpr int64_t kTenthsPerDegree = 10;
    m_period = std::chrono::seconds(item::kThermostatPeriod.Get());
    m_thresholdTenths = item::kThermostatThreshold.Get() * kTenthsPerDegree;
    m_enabled = item::kThermostat.IsOn();
}

void CHeatControl::OnRun() {
    // While the thermostat is off, the heater keeps its last command.
    std::optional<bool> heating;
    do {
        if (!m_enabled)
            continue;
        const bool cold = devctrl_get_temp() <= m_thresholdTenths;
        if (heating != cold)
            devctrl_set_heat(cold);
        heating = cold;
    } while (Worker::Sleep(m_enabled ? m_period.load() : 1s));
}
