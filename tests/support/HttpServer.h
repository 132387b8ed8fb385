#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct HttpRequest {
    std::string method;
    std::string target;  ///< The path and query, as sent.
    std::string head;
    std::string body;

    /// Empty when there is no such header.
    std::string Header(std::string_view name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  ///< Such as "Location: /other".
    bool stall = false;                ///< Keep the connection open and never answer.
    bool drop = false;                 ///< Close the connection without an answer.
};

/// A real HTTP or HTTPS server on a free port of the loopback address. It runs in real time, on threads of its own.
class HttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;
    enum class Scheme { Http, Https };

    /// Without a handler every request gets an empty 200. Calls of the handler come one at a time.
    explicit HttpServer(Handler handler = nullptr, Scheme scheme = Scheme::Http);
    ~HttpServer();

    /// From now on every request gets this answer.
    void AnswerWith(HttpAnswer answer);

    int Port() const;
    std::string Url(std::string_view target = "/") const;
    std::vector<HttpRequest> Requests() const;
    /// Waits until that many have come, and returns all that have.
    std::vector<HttpRequest> WaitForRequests(size_t count) const;

private:
    class Implementation;
    std::unique_ptr<Implementation> m_implementation;
};

/// A port on the loopback address on which nothing listened a moment ago.
int FreePort();

/// The self-signed certificate of the tests' servers, for 127.0.0.1, and its key. Both are PEM texts.
struct Certificate {
    std::string certificate;
    std::string key;
};
const Certificate& TestCertificate();

/// Makes the device under the present root trust that certificate.
void TrustTestCertificate();
