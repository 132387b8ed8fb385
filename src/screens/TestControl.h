#pragma once

#include <cstdint>

#include "platform/util/Singleton.h"

/// The controller's one way into the factory tests. It belongs to the loop thread.
class CTestControl : public Singleton<CTestControl> {
public:
    /// Passes a message on to the check whose screen has the id `lParam`. Returns 0.
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);
    /// Returns -1 for null, else 0.
    int GetLcdVoltageLevel(void* buffer);
};
