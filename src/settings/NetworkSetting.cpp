#include "settings/NetworkSetting.h"

#include "common/items/DoorSettings.h"
#include "common/items/Network.h"
#include "common/items/Status.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/Fields.h"

namespace {

constexpr TextItem kLocalIp = Or(item::kCurrentIpAddress, "0.0.0.0");

Fields ConnectionFields(LAN_STR& lan) {
    return {{lan.szType, item::kConnectionType}, {lan.szOption, item::kConnectionOptions}};
}

Fields LanFields(LAN_STR& lan) {
    return {ConnectionFields(lan),
            {lan.szIpAddress, item::kStaticIpAddress},
            {lan.szSubnetMask, item::kStaticSubnetMask},
            {lan.szGateway, item::kStaticGateway},
            {lan.szPrimaryDns, item::kStaticPrimaryDns},
            {lan.szSecondaryDns, item::kStaticSecondaryDns}};
}

template <class Lan>
Fields AddressesInUse(Lan& lan) {
    return {{lan.szIpAddress, item::kCurrentIpAddress},
            {lan.szSubnetMask, item::kCurrentSubnetMask},
            {lan.szGateway, item::kCurrentGateway},
            {lan.szPrimaryDns, item::kCurrentPrimaryDns},
            {lan.szSecondaryDns, item::kCurrentSecondaryDns}};
}

Fields LanStatusFields(LAN_STR& lan) {
    return {ConnectionFields(lan), AddressesInUse(lan)};
}

Fields LanReportFields(LAN_DATA& report) {
    return {{report.nState, item::kNetworkState}, AddressesInUse(report)};
}

Fields PppoeFields(PPPOE_STR& account) {
    return {{account.szUser, item::kPppoeUser}, {account.szPassword, item::kPppoePassword}};
}

Fields RouterFields(NETWORK_PC_STR& port) {
    return {{port.szMode, item::kPcPortMode},
            {port.szDhcp, item::kPcPortDhcp},
            {port.szIpAddress, item::kPcPortAddress},
            {port.szSubnetMask, item::kPcPortSubnetMask},
            {port.szDhcpRange, item::kPcPortDhcpRange}};
}

Fields VlanFields(VLAN_STR& vlan) {
    return {vlan.szOption, item::kVlanOptions};
}

Fields WebServerFields(WEBSERVER_STR_EX& server) {
    return {{server.szMode, item::kWebServerMode}, {server.szOption, item::kWebServerOptions}};
}

Fields Ieee8021xFields(IEEE8021X_STR& login) {
    return {{login.szMode, item::k8021xMode},
            {login.szIdentity, item::k8021xIdentity},
            {login.szPassword, item::k8021xPassword}};
}

Fields VpnFields(VPN_STR& vpn) {
    return {vpn.szMode, item::kVpnMode};
}

Fields StatusFields(STATUS_GENERAL_STR& status) {
    return {{status.szModel, item::kModel},
            {status.szFirmwareVersion, item::kFirmwareVersion},
            {status.szHardwareVersion, item::kHardwareVersion},
            {status.szProductName, item::kProductName},
            {status.szFurther, item::kFurtherStatusTexts}};
}

int SaveAsPppoe(int section) {
    item::kConnectionType.Set("1");
    return SaveAndAnnounceSection(section);
}

int SaveWithWebServerMode(int section) {
    return SaveSection(item::kWebServerMode.section) == 0 ? SaveAndAnnounceSection(section) : -1;
}

void LogLan(const char* operation) {
    for (const TextItem& type : {item::kConnectionType, item::kConnectionOptions[0], item::kConnectionOptions[1]})
        kt_log_debug("%s: Set Type %s", operation, type.Get().c_str());
    kt_log_debug("%s: Set IP %s", operation, item::kStaticIpAddress.Get().c_str());
    kt_log_debug("%s: Set SubnetMask %s", operation, item::kStaticSubnetMask.Get().c_str());
    kt_log_debug("%s: Set GateWay %s", operation, item::kStaticGateway.Get().c_str());
    kt_log_debug("%s: Set PriDNS %s", operation, item::kStaticPrimaryDns.Get().c_str());
    kt_log_debug("%s: Set SecDNS %s", operation, item::kStaticSecondaryDns.Get().c_str());
}

}  // namespace

int CNetworkSetting::GetLanData(LAN_STR* lan) {
    return GetRecord(lan, LanFields);
}

int CNetworkSetting::SetLanData(const LAN_STR* lan) {
    const int result = SetRecord(lan, LanFields, SaveAndAnnounceSection);
    if (result == 0)
        LogLan(__func__);
    return result;
}

int CNetworkSetting::GetPPPoEData(PPPOE_STR* account) {
    return GetRecord(account, PppoeFields);
}

int CNetworkSetting::SetPPPoEData(const PPPOE_STR* account) {
    return SetRecord(account, PppoeFields, SaveAsPppoe);
}

int CNetworkSetting::GetRouterData(NETWORK_PC_STR* port) {
    return GetRecord(port, RouterFields);
}

int CNetworkSetting::SetRouterData(const NETWORK_PC_STR* port) {
    return SetRecord(port, RouterFields, SaveAndAnnounceSection);
}

int CNetworkSetting::GetVlanData(VLAN_STR* vlan) {
    return GetRecord(vlan, VlanFields);
}

int CNetworkSetting::SetVlanData(const VLAN_STR* vlan) {
    return SetRecord(vlan, VlanFields);
}

int CNetworkSetting::GetWebServerData(WEBSERVER_STR_EX* server) {
    return GetRecord(server, WebServerFields);
}

int CNetworkSetting::SetWebServerData(const WEBSERVER_STR_EX* server) {
    return SetRecord(server, WebServerFields, SaveWithWebServerMode);
}

int CNetworkSetting::Get8021XData(IEEE8021X_STR* login) {
    return GetRecord(login, Ieee8021xFields);
}

int CNetworkSetting::Set8021XData(const IEEE8021X_STR* login) {
    return SetRecord(login, Ieee8021xFields, SaveAndAnnounceSection);
}

int CNetworkSetting::GetVpnData(VPN_STR* vpn) {
    return GetRecord(vpn, VpnFields);
}

int CNetworkSetting::SetVpnData(const VPN_STR* vpn) {
    return SetRecord(vpn, VpnFields, SaveAndAnnounceSection);
}

int CNetworkSetting::GetLanStatus(LAN_STR* lan) {
    return GetRecord(lan, LanStatusFields);
}

int CNetworkSetting::SetLanStatus(const LAN_DATA* status) {
    return SetRecord(status, LanReportFields, LeaveUnsaved) == 0 ? SendStatusChangeMsg(0) : -1;
}

int CNetworkSetting::SetInitLocalIp() {
    item::kCurrentIpAddress.Set(kObtainingAddressText);
    item::kNetworkState.Set(kNetworkObtainingAddress);
    return SendStatusChangeMsg(0);
}

int CNetworkSetting::SendStatusChangeMsg(int id) {
    return ipc_broadcast(Broadcast::StatusChanged, id);
}

int CNetworkSetting::GetPhoneStatus(STATUS_GENERAL_STR* status) {
    return GetRecord(status, StatusFields);
}

int CNetworkSetting::SetPhoneStatus(const char* description, const STATUS_GENERAL_STR* status) {
    if (!description || !status) {
        kt_log_err("SetPhoneStatus failed, invalid argument.");
        return -1;
    }
    item::kDeviceModelName.Set(TextOf(status->szModel));
    item::kDeviceText.Set(TextOf(status->szProductName));
    item::kDeviceDescription.Set(description);
    return SetRecord(status, StatusFields, LeaveUnsaved);
}

std::string CNetworkSetting::GetLocalIp() {
    return kLocalIp.Get();
}

std::string CNetworkSetting::GetMac() {
    return item::kMacAddress.Get();
}

std::string CNetworkSetting::GetFirmwareVer() {
    return item::kFirmwareVersion.Get();
}

int CNetworkSetting::GetLocalIp(char* buffer) {
    return GetText(buffer, kIpTextSize, kLocalIp);
}

int CNetworkSetting::GetSubnetMask(char* buffer) {
    return GetText(buffer, kIpTextSize, item::kCurrentSubnetMask);
}

int CNetworkSetting::GetMac(char* buffer) {
    return GetText(buffer, kMacTextSize, item::kMacAddress);
}

int CNetworkSetting::GetFirmwareVer(char* buffer) {
    return GetText(buffer, kVersionTextSize, item::kFirmwareVersion);
}

int CNetworkSetting::GetNetworkStatus(char* buffer) {
    return GetText(buffer, kNumberTextSize, AsText(item::kNetworkState));
}

int CNetworkSetting::GetSntpStatus(char* buffer) {
    return GetText(buffer, kNumberTextSize, item::kSntpStatus);
}

int CNetworkSetting::GetNetConnectType(char* buffer) {
    return GetText(buffer, kNumberTextSize, item::kCurrentConnectionType);
}
