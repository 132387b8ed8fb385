/*
 * Switches the 12 V outputs by their configured mode: ReloadCfg applies the modes, Trig starts the
 * pulses, and OnTimer counts them down and switches them off, all under one lock.
 */
#include "doors/Output12VControl.h"

#include "common/Message.h"
#include "platform/device/Device.h"

int COutput12VControl::Init() {
    ReloadCfg();
    return 0;
}

void COutput12VControl::ReloadCfg() {
    const AutoLock guard(m_lock);
    m_pulseTicks = int64_t{item::kOutput12VPulseLength.Get()} * kTicksPerSecond;
    for (int output = 0; output < kOutput12VCount; ++output) {
        const int mode = item::kOutput12VMode[output].Get();
        // The stored mode starts empty, so the first load drives each output; later, an unchanged
        // mode leaves a running pulse alone.
        if (m_outputs[output].mode != mode) {
            m_outputs[output] = {.mode = mode, .pulseTicksLeft = 0};
            Set12vPowerOutput(output, mode);
        }
    }
}

void COutput12VControl::Trig() {
    const AutoLock guard(m_lock);
    // A pulse length of 0 starts nothing: OnTimer skips a countdown of 0 and would leave the
    // output on.
    for (int output = 0; m_pulseTicks > 0 && output < kOutput12VCount; ++output) {
        if (m_outputs[output].mode == k12VPulse && m_outputs[output].pulseTicksLeft == 0) {
            m_outputs[output].pulseTicksLeft = m_pulseTicks;
            Set12vPowerOutput(output, k12VOn);
        }
    }
}

void COutput12VControl::OnTimer() {
    const AutoLock guard(m_lock);
    for (int output = 0; output < kOutput12VCount; ++output) {
        if (m_outputs[output].pulseTicksLeft > 0 && --m_outputs[output].pulseTicksLeft == 0)
            Set12vPowerOutput(output, k12VOff);
    }
}

void COutput12VControl::Set12vPowerOutput(int output, int mode) {
    devctrl_set_12v_output(output, mode == k12VOn, mode);
}
