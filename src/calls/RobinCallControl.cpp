#include "calls/RobinCallControl.h"

#include "calls/CallLogic.h"
#include "common/Message.h"
#include "common/items/PushButton.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr int kTicksBetweenNumbers = kTicksPerSecond;
constexpr int kLongPressTicks = 5 * kTicksPerSecond;
constexpr int kNoKeyHeld = 0;
constexpr int kPushButtonHeld = 1;

}  // namespace

void RobinCallControl::ReloadCfg() {
    m_nEnable = item::kRobinEnable.Get();
    m_timeoutSeconds = item::kRobinTimeout.Get();
    m_bootWindowSeconds = item::kBootWindow.Get();

    const std::string list = item::kRobinNumbers.Get();
    const auto entries = SplitKeepingEmpty(list, ';');
    m_numbers = {entries.begin(), entries.end()};
    if (!m_numbers.empty() && m_numbers.back().empty())
        m_numbers.pop_back();
}

bool RobinCallControl::OnPushButton(bool /*down*/) {
    kt_log_debug("RobinCallControl OnPushButton m_bRobinCalling:%d m_nEnable:%d", m_bRobinCalling, m_nEnable);
    if (m_nEnable == 0)
        return false;
    if (m_announcesAddress) {
        OnStopIPWarning();
        return true;
    }
    if (item::kPhoneState.Get() >= kPhoneInCall) {
        EndCycle();
        m_numbers.clear();
        return false;
    }
    if (kt_get_uptime_seconds() <= m_bootWindowSeconds)
        m_nBtnPressTick = kLongPressTicks;
    else
        OnRobinCallInit();
    return true;
}

void RobinCallControl::OnTimer() {
    if (m_dialCountdown > 0 && --m_dialCountdown == 0) {
        kt_log_err("RobinCallControl: strNum:%s size:%zu\n", m_number.c_str(), m_numbers.size());
        Dial();
    }
    if (m_nBtnPressTick > 0)
        WatchButton();
}

void RobinCallControl::OnInvite() {
    if (m_bRobinCalling)
        return;
    kt_log_err("RobinCallControl OnInvite");
    ReloadCfg();
    m_bRobinCalling = m_nEnable != 0;
}

void RobinCallControl::OnDialOutTimeout() {
    if (m_nEnable == 0 || !m_bRobinCalling)
        return;
    // The calls of one entry run out one by one, and only the last of them moves the cycle on.
    if (GetCallLogicInstance()->Calls().Any(&CALL_DATA::IsDialingOut))
        return;
    kt_log_err("RobinCallControl OnDialOutTimeout, left is %zu", m_numbers.size());
    if (m_numbers.empty())
        m_bRobinCalling = false;
    else if (TakeNextNumber())
        m_dialCountdown = kTicksBetweenNumbers;
}

void RobinCallControl::OnFailedCall() {
    kt_log_err("RobinCallControl OnFailedCall");
    EndCycle();
}

void RobinCallControl::OnRobinCallInit() {
    ReloadCfg();
    m_bRobinCalling = true;
    m_dialCountdown = 0;
    if (m_numbers.empty() || !TakeNextNumber())
        return;
    kt_log_err("RobinCallControl Before: strNum:%s size:%zu\n", m_number.c_str(), m_numbers.size());
    Dial();
}

void RobinCallControl::EndCycle() {
    m_bRobinCalling = false;
    m_dialCountdown = 0;
}

/// False for an empty entry, at which the cycle stalls.
bool RobinCallControl::TakeNextNumber() {
    m_number = std::move(m_numbers.front());
    m_numbers.pop_front();
    return !m_number.empty();
}

void RobinCallControl::Dial() const {
    PostToLoop(MSG_CTRL_MAKE_MULTICALL, 0, 0, m_number.c_str(), static_cast<int>(m_number.size()) + 1);
}

void RobinCallControl::WatchButton() {
    kt_log_debug("m_nBtnPressTick:%d\n", m_nBtnPressTick);
    if (devctrl_get_direct_key_value() == kNoKeyHeld) {
        m_nBtnPressTick = 0;
        OnRobinCallInit();
    } else if (--m_nBtnPressTick == 0) {
        OnStartIPWarning();
    }
}

void RobinCallControl::OnStartIPWarning() {
    if (devctrl_get_direct_key_value() != kPushButtonHeld)
        return;
    m_announcesAddress = true;
    voicectrl_start_ip_warning();
}

void RobinCallControl::OnStopIPWarning() {
    voicectrl_stop_ip_warning();
    m_announcesAddress = false;
}
