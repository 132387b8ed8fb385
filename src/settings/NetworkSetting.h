#pragma once

#include <cstdint>
#include <string>

#include "common/DataIds.h"
#include "platform/util/Singleton.h"

inline constexpr size_t kIpTextSize = 48;
inline constexpr size_t kMacTextSize = 24;
inline constexpr size_t kVersionTextSize = 64;

/// In place of the address while there is no lease yet.
inline constexpr const char* kObtainingAddressText = "Obtaining IP address...";

struct LAN_STR {
    char szType[12];  ///< "1" is PPPoE.
    char szOption[2][12];
    char szIpAddress[kIpTextSize];
    char szSubnetMask[kIpTextSize];
    char szGateway[kIpTextSize];
    char szPrimaryDns[kIpTextSize];
    char szSecondaryDns[kIpTextSize];
};

/// A network service's report of the addresses in use.
struct LAN_DATA {
    int32_t nReserved[2];
    int32_t nState;  ///< A `NetworkState`.
    int32_t nReserved2;
    char szIpAddress[64];
    char szSubnetMask[64];
    char szGateway[64];
    char szPrimaryDns[64];
    char szSecondaryDns[64];
};

struct PPPOE_STR {
    char szUser[64];
    char szPassword[64];
};

struct NETWORK_PC_STR {
    char szMode[12];
    char szDhcp[12];
    char szIpAddress[kIpTextSize];
    char szSubnetMask[kIpTextSize];
    char szDhcpRange[2][kIpTextSize];
};

struct VLAN_STR {
    char szOption[6][12];
};

struct WEBSERVER_STR_EX {
    char szMode[12];
    char szReserved[2][12];
    char szOption[3][12];
};

struct IEEE8021X_STR {
    char szMode[12];
    char szIdentity[64];
    char szPassword[64];
};

struct VPN_STR {
    char szMode[64];
};

struct STATUS_GENERAL_STR {
    char szModel[64];
    char szFirmwareVersion[kVersionTextSize];
    char szHardwareVersion[kVersionTextSize];
    char szProductName[64];
    char szFurther[2][64];
};

/// Typed access to the network configuration and to the run-time status. Operations return 0, or -1 for a null pointer
/// and a failed save. Any thread may call it.
class CNetworkSetting : public Singleton<CNetworkSetting> {
public:
    // The setters save and, except for the VLAN's, announce the change.
    int GetLanData(LAN_STR* lan);
    int SetLanData(const LAN_STR* lan);
    int GetPPPoEData(PPPOE_STR* account);
    int SetPPPoEData(const PPPOE_STR* account);  ///< Also makes PPPoE the connection type.
    int GetRouterData(NETWORK_PC_STR* port);
    int SetRouterData(const NETWORK_PC_STR* port);
    int GetVlanData(VLAN_STR* vlan);
    int SetVlanData(const VLAN_STR* vlan);
    int GetWebServerData(WEBSERVER_STR_EX* server);
    int SetWebServerData(const WEBSERVER_STR_EX* server);
    int Get8021XData(IEEE8021X_STR* login);
    int Set8021XData(const IEEE8021X_STR* login);
    int GetVpnData(VPN_STR* vpn);
    int SetVpnData(const VPN_STR* vpn);

    /// The configured connection type with the addresses in use.
    int GetLanStatus(LAN_STR* lan);
    int SetLanStatus(const LAN_DATA* status);
    int SetInitLocalIp();
    int SendStatusChangeMsg(int id);
    int GetPhoneStatus(STATUS_GENERAL_STR* status);
    int SetPhoneStatus(const char* description, const STATUS_GENERAL_STR* status);

    std::string GetLocalIp();  ///< "0.0.0.0" while there is none.
    std::string GetMac();
    std::string GetFirmwareVer();

    // Into a screen's buffer, of the size named.
    int GetLocalIp(char* buffer);         ///< `kIpTextSize`
    int GetSubnetMask(char* buffer);      ///< `kIpTextSize`
    int GetMac(char* buffer);             ///< `kMacTextSize`
    int GetFirmwareVer(char* buffer);     ///< `kVersionTextSize`
    int GetNetworkStatus(char* buffer);   ///< `kNumberTextSize`
    int GetSntpStatus(char* buffer);      ///< `kNumberTextSize`
    int GetNetConnectType(char* buffer);  ///< `kNumberTextSize`

    int OnCtrlMessage(uint32_t, uint32_t, uint32_t, void*) { return 0; }
};

/// Decides whether the device has a usable address, and turns network changes into event-log entries.
class CNetworkControl : public Singleton<CNetworkControl> {
public:
    int GetLanData(LAN_STR* lan) { return CNetworkSetting::GetInstance()->GetLanData(lan); }
    int SetLanData(const LAN_STR* lan) { return CNetworkSetting::GetInstance()->SetLanData(lan); }
    int GetPPPoEData(PPPOE_STR* account) { return CNetworkSetting::GetInstance()->GetPPPoEData(account); }
    int SetPPPoEData(const PPPOE_STR* account) { return CNetworkSetting::GetInstance()->SetPPPoEData(account); }

    /// Never while the phone is not in service. Any thread may ask.
    bool CheckIsIpValid();

    /// For the loop thread.
    void OnNetworkChanged();

private:
    void OnStateChanged(int state, const std::string& address);

    std::string m_lastAddress;
    int m_lastState = 0;
};

/// The device's address and version texts for the screens, into buffers of the sizes that `CNetworkSetting` names.
class CStatusControl : public Singleton<CStatusControl> {
public:
    int GetIPAddr(char* buffer) { return CNetworkSetting::GetInstance()->GetLocalIp(buffer); }
    int GetMACAddr(char* buffer) { return CNetworkSetting::GetInstance()->GetMac(buffer); }
    int GetFirmwareVer(char* buffer);
    int GetHardwareVer(char* buffer);
};
