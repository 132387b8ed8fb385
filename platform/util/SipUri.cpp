#include "platform/util/SipUri.h"

std::optional<std::string_view> kt_get_username_from_url(std::string_view uri) {
    const size_t at = uri.find('@');
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view user = uri.substr(0, at);
    for (const std::string_view scheme : {"sip:", "sips:"}) {
        if (const size_t start = user.find(scheme); start != std::string_view::npos)
            user.remove_prefix(start + scheme.size());
    }
    user = user.substr(0, user.find(':'));  // A password may follow.
    return user.empty() ? std::nullopt : std::optional(user);
}
