#include "platform/download/Transfer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "platform/util/Files.h"
#include "platform/util/Worker.h"

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kWebProtocols = "http,https";
/// How often a waiting transfer looks whether its worker is asked to stop.
constexpr int kStopCheckMs = 20;

using CurlText = std::unique_ptr<char, decltype(&curl_free)>;

CURL* NewHandle() {
    [[maybe_unused]] static const CURLcode once = curl_global_init(CURL_GLOBAL_DEFAULT);
    return curl_easy_init();
}

CURLcode RunUntilDoneOrStopped(CURLM* multi) {
    for (int running = 0; !Worker::StopRequested();) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        int queued = 0;
        if (const CURLMsg* done = curl_multi_info_read(multi, &queued))
            return done->data.result;
        curl_multi_poll(multi, nullptr, 0, kStopCheckMs, nullptr);
    }
    return CURLE_ABORTED_BY_CALLBACK;
}

}  // namespace

Transfer::Transfer(const std::string& url, Duration timeout) {
    m_handle.reset(NewHandle());
    Set(CURLOPT_URL, url);
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_PROXY, "");
    Set(CURLOPT_TIMEOUT_MS, timeout == kForever ? 0L : static_cast<long>(timeout / 1ms));
    Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    Set(CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
    Set(CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_OPENSOCKETFUNCTION, &Transfer::OpenSocket);
    Set(CURLOPT_OPENSOCKETDATA, this);
    Set(CURLOPT_CLOSESOCKETFUNCTION, &Transfer::CloseSocket);
    Set(CURLOPT_CLOSESOCKETDATA, this);
    Set(CURLOPT_NOPROGRESS, 0L);
    Set(CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    AllowProtocols(kWebProtocols);
    if (FileExists(kTrustedCertificates)) {
        Set(CURLOPT_CAINFO, DevicePath(kTrustedCertificates));
        Set(CURLOPT_CAPATH, nullptr);
    }
}

void Transfer::AllowProtocols(const char* protocols) {
    Set(CURLOPT_PROTOCOLS_STR, protocols);
}

void Transfer::SetLogin(const std::string& user, const std::string& password, unsigned long methods) {
    Set(CURLOPT_USERNAME, user);
    Set(CURLOPT_PASSWORD, password);
    Set(CURLOPT_HTTPAUTH, methods);
}

void Transfer::AddHeader(const std::string& line) {
    curl_slist* headers = curl_slist_append(m_headers.get(), line.c_str());
    if (!m_headers)
        m_headers.reset(headers);
    Set(CURLOPT_HTTPHEADER, m_headers.get());
}

void Transfer::SetPostBody(std::string_view body) {
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    Set(CURLOPT_COPYPOSTFIELDS, body.empty() ? "" : body.data());
}

void Transfer::LimitAnswer(size_t bytes) {
    m_answerLimit = bytes;
    m_longerAnswerFails = true;
    Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
}

void Transfer::KeepAnswerStart(size_t bytes) {
    m_answerLimit = bytes;
    m_longerAnswerFails = false;
    Set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t{0});
}

CURLcode Transfer::Perform() {
    const OutsideCall outside;
    m_answer.clear();
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    if (curl_multi_add_handle(multi.get(), Handle()) != CURLM_OK)
        return CURLE_FAILED_INIT;
    const CURLcode result = RunUntilDoneOrStopped(multi.get());
    CutConnections();
    curl_multi_remove_handle(multi.get(), Handle());
    return result;
}

void Transfer::CutConnections() const {
    for (const curl_socket_t socket : m_sockets)
        shutdown(socket, SHUT_RDWR);
}

long Transfer::Status() const {
    long status = 0;
    curl_easy_getinfo(Handle(), CURLINFO_RESPONSE_CODE, &status);
    return status;
}

size_t Transfer::Receive(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const size_t length = size * count;
    const size_t room = transfer.m_answerLimit - transfer.m_answer.size();
    if (length > room && transfer.m_longerAnswerFails)
        return 0;
    transfer.m_answer.append(data, std::min(length, room));
    return length;
}

int Transfer::OnProgress(void* /*self*/, curl_off_t /*toGet*/, curl_off_t /*got*/, curl_off_t /*toSend*/,
                         curl_off_t /*sent*/) {
    return Worker::StopRequested() ? 1 : 0;
}

curl_socket_t Transfer::OpenSocket(void* self, curlsocktype /*purpose*/, curl_sockaddr* address) {
    const curl_socket_t opened = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (opened != CURL_SOCKET_BAD)
        static_cast<Transfer*>(self)->m_sockets.push_back(opened);
    return opened;
}

int Transfer::CloseSocket(void* self, curl_socket_t socket) {
    std::erase(static_cast<Transfer*>(self)->m_sockets, socket);
    return close(socket);
}

std::optional<std::string> UrlPart(const std::string& url, CURLUPart part) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    char* text = nullptr;
    if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK ||
        curl_url_get(parsed.get(), part, &text, CURLU_URLDECODE) != CURLUE_OK)
        return std::nullopt;
    return CurlText(text, curl_free).get();
}

// Done on the text, because the URLs most worth logging are those that no parser accepts.
std::string UrlWithoutLogin(std::string_view url) {
    constexpr std::string_view kAfterScheme = "://";
    const size_t scheme = url.find(kAfterScheme);
    const size_t authority = scheme == std::string_view::npos ? 0 : scheme + kAfterScheme.size();
    const size_t at = url.substr(0, url.find('/', authority)).rfind('@');
    if (at == std::string_view::npos || at < authority)
        return std::string(url);
    return std::string(url.substr(0, authority)).append(url.substr(at + 1));
}

std::string UrlEncode(std::string_view text) {
    if (text.empty())
        return {};
    const CurlText encoded(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl_free);
    return encoded ? encoded.get() : "";
}

std::string UrlDecode(std::string_view text) {
    if (text.empty())
        return {};
    int length = 0;
    const CurlText decoded(curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length), curl_free);
    return decoded ? std::string(decoded.get(), length) : "";
}
