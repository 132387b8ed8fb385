#pragma once

#include <optional>
#include <string_view>

/// The user of "sip:user@host" or "user@host", as a view into `uri`. Nothing when it has none.
std::optional<std::string_view> kt_get_username_from_url(std::string_view uri);
