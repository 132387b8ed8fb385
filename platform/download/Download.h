#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/util/Clock.h"

// Downloads over HTTP, HTTPS, FTP and TFTP. They block, so they belong on a worker, and end when it is asked to stop.

struct DownloadOptions {
    Duration timeout = 10s;  ///< Of one try.
    int tries = 3;           ///< A refusal by the server and an oversized file are not tried again.
    size_t maxBytes = 0;     ///< 0 for `Transfer`'s own limit.
    std::string user;        ///< With the password, for Basic authentication. Empty for none.
    std::string password;
};

/// Whether the text is a URL with a host and one of the schemes above.
bool CheckIsUrlValid(std::string_view url);

/// Follows redirects. Nothing on failure, which includes an HTTP error status and an answer that is too long.
std::optional<std::string> rfo_download_to_memory(const std::string& url, const DownloadOptions& options);

/// Replaces the file at a device path in one step and returns 0; a failure leaves the old file and returns -1.
int rfo_download_to_file(const std::string& url, std::string_view path, const DownloadOptions& options);

struct RedirectAnswer {
    enum Result { kFailed = -1, kAnswered = 0, kNeedsAuthentication = 4 };

    Result result = kFailed;
    std::string target;  ///< Where the server redirects to, if it does.
};

/// Asks once, without following a redirect.
RedirectAnswer rfo_get_redirect_url(const std::string& url);
