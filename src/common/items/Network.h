#pragma once

#include "common/Item.h"

// The network configuration. The device's network services apply it when its section is announced.

namespace item {

/// "1" is PPPoE.
inline constexpr TextItem kConnectionType{.section = section::kNetwork, .key = 1};
inline constexpr TextItem kStaticIpAddress{.section = section::kNetwork, .key = 2};
inline constexpr TextItem kStaticSubnetMask{.section = section::kNetwork, .key = 3};
inline constexpr TextItem kStaticGateway{.section = section::kNetwork, .key = 4};
inline constexpr TextItem kStaticPrimaryDns{.section = section::kNetwork, .key = 5};
inline constexpr TextItem kStaticSecondaryDns{.section = section::kNetwork, .key = 6};
inline constexpr TextItems<2> kConnectionOptions{.section = section::kNetwork, .keys = KeysFrom<2>(7)};
inline constexpr TextItem kPppoeUser{.section = section::kNetwork, .key = 16};
inline constexpr TextItem kPppoePassword{.section = section::kNetwork, .key = 17};

inline constexpr TextItem kPcPortMode{.section = section::kNetwork, .key = 32};
inline constexpr TextItem kPcPortAddress{.section = section::kNetwork, .key = 33};
inline constexpr TextItem kPcPortSubnetMask{.section = section::kNetwork, .key = 34};
inline constexpr TextItem kPcPortDhcp{.section = section::kNetwork, .key = 35};
inline constexpr TextItems<2> kPcPortDhcpRange{.section = section::kNetwork, .keys = KeysFrom<2>(36)};

inline constexpr TextItem k8021xMode{.section = section::kNetwork, .key = 64};
inline constexpr TextItem k8021xIdentity{.section = section::kNetwork, .key = 65};
inline constexpr TextItem k8021xPassword{.section = section::kNetwork, .key = 66};
inline constexpr TextItems<6> kVlanOptions{.section = section::kNetwork, .keys = KeysFrom<6>(128)};
inline constexpr TextItems<3> kWebServerOptions{.section = section::kNetwork, .keys = KeysFrom<3>(144)};
inline constexpr TextItem kVpnMode{.section = section::kNetwork, .key = 147};
inline constexpr TextItem kWebServerMode{.section = section::kPhone, .key = 323, .fallback = "1"};

}  // namespace item
