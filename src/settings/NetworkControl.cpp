#include "common/items/Status.h"
#include "events/EventLogControl.h"
#include "platform/util/Log.h"
#include "settings/NetworkSetting.h"

namespace {

constexpr size_t kMaxChangeText = 63;

void LogIpChange(int status, std::string_view info = {}) {
    GetEventLogControl()->Add(EventLogType::IpChange, status, info);
}

int CopyVersion(char* buffer, TextItem version, const char* operation) {
    if (!buffer) {
        kt_log_err("%s: Bad parameters", operation);
        return -1;
    }
    version.CopyTo(buffer, kVersionTextSize);
    return 0;
}

}  // namespace

bool CNetworkControl::CheckIsIpValid() {
    const std::string address = item::kCurrentIpAddress.Get();
    return item::kPhoneState.Get() != kPhoneNotInService && !address.empty() && address != "0.0.0.0" &&
           address != "0.0.0.1" && address != kObtainingAddressText;
}

void CNetworkControl::OnNetworkChanged() {
    const int state = item::kNetworkState.Get();
    const std::string address = CNetworkSetting::GetInstance()->GetLocalIp();
    if (state != m_lastState) {
        OnStateChanged(state, address);
    } else if (state == kNetworkConnected && address != m_lastAddress) {
        LogIpChange(event_status::kAddressChanged, (m_lastAddress + ';' + address).substr(0, kMaxChangeText));
        m_lastAddress = address;
    }
}

void CNetworkControl::OnStateChanged(int state, const std::string& address) {
    const bool usable = CheckIsIpValid();
    if (state == kNetworkConnected && usable) {
        // A connection that comes back with another address is logged at the next notice.
        if (m_lastAddress.empty() || m_lastAddress == "0.0.0.0" || m_lastAddress == address) {
            LogIpChange(event_status::kAddressObtained, address);
            m_lastState = state;
        }
        m_lastAddress = address;
        return;
    }
    const bool lostLease =
        state == kNetworkObtainingAddress && m_lastState != kNetworkDown && !usable && !m_lastAddress.empty();
    if (state == kNetworkDown || lostLease) {
        LogIpChange(event_status::kAddressLost);
        m_lastState = state;
    }
}

int CStatusControl::GetFirmwareVer(char* buffer) {
    return CopyVersion(buffer, item::kFirmwareVersion, __func__);
}

int CStatusControl::GetHardwareVer(char* buffer) {
    return CopyVersion(buffer, item::kHardwareVersion, __func__);
}
