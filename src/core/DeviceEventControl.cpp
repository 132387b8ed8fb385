#include "core/DeviceEventControl.h"

#include <utility>

#include "common/KeyCodes.h"
#include "common/Message.h"
#include "common/items/Alarms.h"
#include "common/items/DoorSettings.h"
#include "common/messages/Door.h"
#include "doors/AlarmControl.h"
#include "doors/InputControl.h"
#include "platform/device/Device.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Log.h"
#include "settings/DoorSetting.h"

namespace {

/// Digits make up passwords and door codes.
std::string KeyForLog(uint32_t code) {
    return code >= KEY_CODE_NUM_1 && code <= KEY_CODE_NUM_0 ? "*" : std::to_string(code);
}

}  // namespace

void CDeviceEventControl::Init() {
    if (std::exchange(m_bRunning, true))
        return;
    // Here and not on the worker, where it could undo the first `ReloadCfg`.
    devctrl_set_mma8452_enable(0);
    m_thread.Start("DeviceEvents", OnThreadRun);
}

void CDeviceEventControl::ReloadCfg() {
    const bool isEnabled = item::kTamperAlarm.IsOn();
    if (isEnabled && !m_bTamperEnabled) {
        devctrl_set_mma8452_threshold(item::kTamperThreshold.Get());
        devctrl_set_mma8452_enable(1);
    }
    m_bTamperEnabled = isEnabled;

    DOORSETTING_GENERAL_T general{};
    CDoorSetting::GetInstance()->GetDoorGeneral(&general);
    devctrl_set_ldr_trig_max(general.nLightSensorMax);
    devctrl_set_ldr_trig_min(general.nLightSensorMin);
}

void CDeviceEventControl::OnThreadRun() {
    const Descriptor device(devctrl_open_keypad());
    if (!device) {
        kt_log_err("[%s %s] open /dev/event1 fail\n", "DeviceEventControl", __func__);
        return;
    }
    while (!Worker::StopRequested()) {
        DeviceEvent event{};
        if (!Worker::WaitReadable(device.Get()) || read(device.Get(), &event, sizeof event) != sizeof event) {
            Worker::Sleep(100ms);
        } else if (event.type == DeviceEvent::kKey) {
            kt_log_debug("[%s %s] EV_KEY:%s %d\n", "DeviceEventControl", __func__, KeyForLog(event.code).c_str(),
                         event.value);
            OnKey(event.value, event.code);
        } else if (event.type == DeviceEvent::kSignal) {
            OnDeviceEvent(event.code, event.value);
        }
    }
}

int CDeviceEventControl::OnKey(int32_t value, uint32_t code) {
    return PostToLoop(value != 0 ? MSG_KEY_DOWN : MSG_KEY_UP, code);
}

int CDeviceEventControl::OnDeviceEvent(uint32_t code, int32_t value) {
    kt_log_debug("OnDeviceEvent  type = %x  value = %x", code, static_cast<unsigned>(value));
    // `DeviceEvent::kDoorSignal` is left out: it is none of the twelve inputs.
    if (code == DeviceEvent::kResetButton)
        PostToLoop(MSG_CTRL_DOORPHONE_RESET_BUTTON, value);
    else if (code >= DeviceEvent::kFirstInput && code <= DeviceEvent::kLastInput)
        GetInputControl()->OnInputEvent(static_cast<int>(code), value);
    else if (code == DeviceEvent::kTamper)
        GetAlarmControl()->OnAlarmEvent(DeviceEvent::kTamper, value);
    return 0;
}
