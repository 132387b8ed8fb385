#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/Lock.h"
#include "common/items/Outputs.h"
#include "platform/util/Singleton.h"

/// The switched 12 V outputs: off, on, or pulsed whenever a relay opens. Any thread may call it.
class COutput12VControl : public Singleton<COutput12VControl> {
public:
    int Init();
    void ReloadCfg();
    /// A relay has opened. A pulse that is running is not lengthened.
    void Trig();
    /// The base tick.
    void OnTimer();

private:
    struct Output {
        std::optional<int> mode;
        int64_t pulseTicksLeft = 0;
    };

    static void Set12vPowerOutput(int output, int mode);

    CLock m_lock;
    std::array<Output, kOutput12VCount> m_outputs;
    int64_t m_pulseTicks = 0;
};

inline COutput12VControl* GetOutput12VControl() {
    return COutput12VControl::GetInstance();
}
