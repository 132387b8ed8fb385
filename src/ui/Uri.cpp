#include "ui/Uri.h"

#include "common/items/Account.h"
#include "platform/util/Text.h"

namespace {

std::string_view After(std::string_view text, char mark) {
    const size_t position = text.find(mark);
    return position == std::string_view::npos ? "" : text.substr(position + 1);
}

bool Fits(std::string_view part, std::span<char> buffer) {
    return !part.empty() && part.size() < buffer.size();
}

}  // namespace

int ParseUri(const char* uri, std::span<char> user, std::span<char> host, int* port) {
    const std::string_view text = OrEmpty(uri);
    const std::string_view userPart = text.substr(0, text.find('@'));
    const std::string_view rest = After(text, '@');
    const std::string_view hostPart = rest.substr(0, rest.find(':'));
    if (!port || !Fits(userPart, user) || !Fits(hostPart, host))
        return -1;
    CopyText(user.data(), user.size(), userPart);
    CopyText(host.data(), host.size(), hostPart);
    *port = After(text, ':').empty() ? kDefaultSipPort : ToInt(After(text, ':'));
    return 0;
}
