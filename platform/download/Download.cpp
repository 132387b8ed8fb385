#include "platform/download/Download.h"

#include <algorithm>
#include <array>

#include "platform/download/Transfer.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr const char* kProtocols = "http,https,ftp,tftp";
constexpr Duration kRedirectTimeout = 10s;
constexpr size_t kMaxRedirectAnswer = 64 * 1024;

constexpr long kFirstRedirectStatus = 300;
constexpr long kFirstErrorStatus = 400;
constexpr long kUnauthorized = 401;
constexpr long kFirstServerErrorStatus = 500;

std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    curl_url_get(url, part, &text, 0);
    const std::unique_ptr<char, decltype(&curl_free)> owner(text, curl_free);
    return std::string(OrEmpty(text));
}

void Prepare(Transfer& transfer, const DownloadOptions& options) {
    transfer.AllowProtocols(kProtocols);
    transfer.Set(CURLOPT_FOLLOWLOCATION, 1L);  // The login is not sent on to another host.
    transfer.LimitAnswer(options.maxBytes > 0 ? options.maxBytes : Transfer::kLargestAnswer);
    if (!options.user.empty())
        transfer.SetLogin(options.user, options.password, CURLAUTH_BASIC);
}

bool MayGoBetterNextTime(CURLcode code, long status) {
    constexpr std::array kFinal = {CURLE_WRITE_ERROR,          CURLE_FILESIZE_EXCEEDED,     CURLE_TOO_MANY_REDIRECTS,
                                   CURLE_UNSUPPORTED_PROTOCOL, CURLE_URL_MALFORMAT,         CURLE_LOGIN_DENIED,
                                   CURLE_TFTP_NOTFOUND,        CURLE_REMOTE_FILE_NOT_FOUND, CURLE_ABORTED_BY_CALLBACK};
    return code == CURLE_OK ? status >= kFirstServerErrorStatus : std::ranges::count(kFinal, code) == 0;
}

/// A service names the target in a redirect, or as the first line of an ordinary answer.
std::string RedirectTarget(const Transfer& transfer) {
    const char* location = nullptr;
    curl_easy_getinfo(transfer.Handle(), CURLINFO_REDIRECT_URL, &location);
    const std::string& answer = transfer.Answer();
    const std::string target = location ? location : answer.substr(0, answer.find_first_of("\r\n"));
    return CheckIsUrlValid(target) ? target : "";
}

}  // namespace

bool CheckIsUrlValid(std::string_view url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return false;
    return std::ranges::count(Split(kProtocols, ","), UrlPart(parsed.get(), CURLUPART_SCHEME)) > 0;
}

std::optional<std::string> rfo_download_to_memory(const std::string& url, const DownloadOptions& options) {
    for (int triesLeft = options.tries; triesLeft > 0; --triesLeft) {
        Transfer transfer(url, options.timeout);
        Prepare(transfer, options);
        const CURLcode code = transfer.Perform();
        if (code == CURLE_OK && transfer.Status() < kFirstRedirectStatus)
            return transfer.Answer();
        // The query may hold a secret too.
        kt_log_warn("Download of %s failed: %s, status %ld", UrlWithoutLogin(url.substr(0, url.find('?'))).c_str(),
                    code == CURLE_OK ? "refused" : curl_easy_strerror(code), transfer.Status());
        if (!MayGoBetterNextTime(code, transfer.Status()))
            break;
    }
    return std::nullopt;
}

int rfo_download_to_file(const std::string& url, std::string_view path, const DownloadOptions& options) {
    const auto content = rfo_download_to_memory(url, options);
    return content && WriteFile(path, *content) ? 0 : -1;
}

RedirectAnswer rfo_get_redirect_url(const std::string& url) {
    Transfer transfer(url, kRedirectTimeout);
    transfer.LimitAnswer(kMaxRedirectAnswer);
    if (transfer.Perform() != CURLE_OK)
        return {};
    if (transfer.Status() == kUnauthorized)
        return {.result = RedirectAnswer::kNeedsAuthentication};
    if (transfer.Status() >= kFirstErrorStatus)
        return {};
    return {.result = RedirectAnswer::kAnswered, .target = RedirectTarget(transfer)};
}
