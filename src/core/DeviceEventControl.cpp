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
    m_device = Descriptor(devctrl_open_keypad());
    m_thread.Start("DeviceEvents", [this] { OnThreadRun(); });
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

bool CDeviceEventControl::WaitUntilIdle(Duration timeout) {
    const AutoLock lock(m_lock);
    const auto isIdle = [this] { return !m_isBusy && !Worker::WaitReadable(m_device.Get(), 0s); };
    return m_busyChanged.Wait(m_lock, isIdle, timeout);
}

void CDeviceEventControl::OnThreadRun() {
    if (!m_device) {
        kt_log_err("[%s %s] open /dev/event1 fail\n", "DeviceEventControl", __func__);
        return;
    }
    while (Worker::WaitReadable(m_device.Get())) {
        SetBusy(true);
        const bool wasRead = ReadEvent();
        SetBusy(false);
        if (!wasRead)
            Worker::Sleep(100ms);
    }
}

bool CDeviceEventControl::ReadEvent() {
    DeviceEvent event{};
    if (read(m_device.Get(), &event, sizeof event) != sizeof event)
        return false;
    if (event.type == DeviceEvent::kKey) {
        kt_log_debug("[%s %s] EV_KEY:%s %d\n", "DeviceEventControl", "OnThreadRun", KeyForLog(event.code).c_str(),
                     event.value);
        OnKey(event.value, event.code);
    } else if (event.type == DeviceEvent::kSignal) {
        OnDeviceEvent(event.code, event.value);
    }
    return true;
}

void CDeviceEventControl::SetBusy(bool isBusy) {
    const AutoLock lock(m_lock);
    m_isBusy = isBusy;
    m_busyChanged.NotifyAll();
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
