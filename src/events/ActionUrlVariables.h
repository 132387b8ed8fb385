#pragma once

#include <optional>
#include <string>
#include <string_view>

/// An action URL with its variables filled in.
struct ExpandedUrl {
    std::string url;
    std::string withoutSecrets;  ///< The same with "******" for each PIN and password that was filled in.
};

/// Replaces "$mac", "$card_sn" and the other variables by their values at this moment. The arguments after the URL are
/// those of `CActionUrlCtrl::TriggerActionUrlEvent`. Any thread may call it, but only the loop thread sees calls.
ExpandedUrl ParseUrlParam(std::string_view source, int event, int param, std::string_view extension);

/// The value of a key in a text such as "card_sn:00123456;code:1234;". An empty or unclosed value is not found.
std::optional<std::string_view> GetExtensionData(std::string_view extension, std::string_view key);

inline constexpr std::string_view kHiddenInLog = "******";
