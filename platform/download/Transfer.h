#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Clock.h"

/// One libcurl transfer with safe defaults: HTTP and HTTPS only (after a redirect too), certificates checked, no
/// signals, no proxy, a time-out, and an end as soon as the calling worker is asked to stop (within a second while
/// libcurl waits inside for a mail or FTP server's last answer). A transfer that has ended, or was stopped, cuts its
/// connections, for none is used again and libcurl would otherwise take leave of the server and wait up to two
/// minutes for its answer, past the time-out and the stop: a stopped SMTP transfer would even end the mail that it
/// was sending.
///
/// Servers are trusted by the system's certificates or, when it exists, by `kTrustedCertificates` alone.
/// `Perform` blocks, so it belongs on a worker and never on the loop thread.
class Transfer {
public:
    static constexpr const char* kTrustedCertificates = "/config/Certs/ca.pem";
    static constexpr size_t kLargestAnswer = 16 * 1024 * 1024;

    Transfer(const std::string& url, Duration timeout);
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    /// Sets any libcurl option. Numbers must be `long` or `curl_off_t`, as the option demands.
    template <class Value>
    void Set(CURLoption option, Value value) {
        curl_easy_setopt(m_handle.get(), option, value);
    }
    void Set(CURLoption option, const std::string& text) { Set(option, text.c_str()); }

    void AllowProtocols(const char* protocols);  ///< Such as "ftp" or "smtp,smtps".
    void SetLogin(const std::string& user, const std::string& password, unsigned long methods = CURLAUTH_ANY);
    void AddHeader(const std::string& line);
    void SetPostBody(std::string_view body);
    /// Keeps the answer for `Answer`; a longer one fails with `CURLE_WRITE_ERROR` or `CURLE_FILESIZE_EXCEEDED`.
    /// Without this or `KeepAnswerStart` the answer is read and thrown away, so that an endless one costs no memory.
    void LimitAnswer(size_t bytes = kLargestAnswer);
    /// Keeps the first bytes of the answer, and reads the rest without keeping it.
    void KeepAnswerStart(size_t bytes);

    /// An HTTP error status is not a failure here: look at `Status`.
    CURLcode Perform();

    long Status() const;
    bool HasSuccessStatus() const { return Status() / 100 == 2; }
    const std::string& Answer() const { return m_answer; }
    CURL* Handle() const { return m_handle.get(); }

private:
    static size_t Receive(char* data, size_t size, size_t count, void* self);
    /// Ends the transfer when the worker is asked to stop, also where libcurl does not return to `Perform`.
    static int OnProgress(void* self, curl_off_t toGet, curl_off_t got, curl_off_t toSend, curl_off_t sent);
    static curl_socket_t OpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int CloseSocket(void* self, curl_socket_t socket);
    void CutConnections() const;

    std::vector<curl_socket_t> m_sockets;  ///< Open, and still to be closed by libcurl.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> m_headers{nullptr, curl_slist_free_all};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> m_handle{nullptr, curl_easy_cleanup};
    std::string m_answer;
    size_t m_answerLimit = 0;
    bool m_longerAnswerFails = false;
};

/// A part of a URL, percent-decoded. Nothing when the URL is malformed or lacks it.
std::optional<std::string> UrlPart(const std::string& url, CURLUPart part);

/// The URL without its user and password, for a log line.
std::string UrlWithoutLogin(std::string_view url);

/// Percent-encodes everything but letters, digits and "-._~".
std::string UrlEncode(std::string_view text);
std::string UrlDecode(std::string_view text);
