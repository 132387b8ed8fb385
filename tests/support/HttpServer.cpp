/*
 * Serves HTTP or HTTPS on a free loopback port within the test process and records what was asked.
 * One thread accepts and gives each connection a thread of its own, where Serve reads one request,
 * gets the answer from the handler and sends it. The handler and the recorded requests are shared
 * with the test's thread, and the mutex guards both.
 */
#include "support/HttpServer.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>

#include <atomic>
#include <csignal>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/util/Descriptor.h"
#include "platform/util/Text.h"
#include "support/Eventually.h"
#include "support/Paths.h"

namespace {

constexpr std::string_view kEndOfHead = "\r\n\r\n";

using TlsContext = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

struct Listener {
    Listener() {
        // Port 0 lets the system choose a free one, which getsockname then reports.
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (bind(fd.Get(), generic, size) != 0 || listen(fd.Get(), SOMAXCONN) != 0 ||
            getsockname(fd.Get(), generic, &size) != 0)
            throw std::runtime_error("cannot listen on the loopback address");
        port = ntohs(address.sin_port);
    }

    Descriptor fd{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    int port = 0;
};

TlsContext NewTlsContext() {
    const TemporaryFolder folder;
    const std::string file = folder.Write("server.pem", TestCertificate().certificate + TestCertificate().key);
    TlsContext context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    // The context loads certificate and key here and has no need of the file once the folder is
    // gone.
    SSL_CTX_use_certificate_file(context.get(), file.c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(context.get(), file.c_str(), SSL_FILETYPE_PEM);
    return context;
}

/// One connection, which carries one request.
class Stream {
public:
    // BIO_NOCLOSE because the descriptor belongs to the Connection. TLS is pushed on top of the
    // socket, 0 meaning the server's side, and BIO_free_all later frees the whole chain.
    Stream(int fd, SSL_CTX* tls) : m_bio(BIO_new_socket(fd, BIO_NOCLOSE), BIO_free_all) {
        if (tls)
            m_bio.reset(BIO_push(BIO_new_ssl(tls, 0), m_bio.release()));
    }

    // Returns nothing when the client leaves before head and body are complete. Reading goes by
    // blocks, so part of the body may already have arrived with the head.
    std::optional<HttpRequest> ReadRequest() {
        while (!Contains(m_received, kEndOfHead)) {
            if (!ReadMore())
                return std::nullopt;
        }
        HttpRequest request{.head = m_received.substr(0, m_received.find(kEndOfHead) + kEndOfHead.size())};
        const auto words = Split(request.head, " ");
        request.method = words.at(0);
        request.target = words.at(1);
        // A client that sends Expect holds its body back until it gets this.
        if (!request.Header("Expect").empty())
            Write("HTTP/1.1 100 Continue\r\n\r\n");
        while (m_received.size() < request.head.size() + ToInt(request.Header("Content-Length"))) {
            if (!ReadMore())
                return std::nullopt;
        }
        request.body = m_received.substr(request.head.size());
        return request;
    }

    void WriteAnswer(const HttpAnswer& answer) {
        std::string head = Format("HTTP/1.1 %d Status\r\nConnection: close\r\nContent-Length: %zu\r\n", answer.status,
                                  answer.body.size());
        for (const std::string& header : answer.headers)
            head += header + "\r\n";
        Write(head + "\r\n" + answer.body);
    }

    bool ReadMore() {
        char block[BUFSIZ];
        const int count = BIO_read(m_bio.get(), block, sizeof block);
        // At the end or on an error the count is 0 or negative; a negative one must not turn into
        // a huge length.
        m_received.append(block, std::max(count, 0));
        return count > 0;
    }

private:
    void Write(std::string_view text) { BIO_write(m_bio.get(), text.data(), static_cast<int>(text.size())); }

    std::unique_ptr<BIO, decltype(&BIO_free_all)> m_bio;
    std::string m_received;
};

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    for (const std::string_view line : Split(head, "\r\n")) {
        if (const size_t colon = line.find(':'); EqualsIgnoringCase(line.substr(0, colon), name))
            return std::string(kt_strtrim(line.substr(colon + 1)));
    }
    return {};
}

class HttpServer::Implementation {
public:
    Implementation(Handler firstHandler, Scheme scheme)
        : tls(scheme == Scheme::Https ? NewTlsContext() : TlsContext(nullptr, SSL_CTX_free)),
          handler(std::move(firstHandler)) {}

    ~Implementation() {
        // Wakes the accept call, which then fails and ends the loop. The acceptor is joined before
        // the list is walked, since it changes the list without a lock. Shutting the connections
        // down ends their pending reads, and their threads are joined when the list is destroyed.
        shutdown(listener.fd.Get(), SHUT_RDWR);
        m_acceptor.join();
        for (const Connection& connection : m_connections)
            shutdown(connection.fd.Get(), SHUT_RDWR);
    }

    const Listener listener;
    const TlsContext tls;
    std::mutex mutex;
    Handler handler;
    std::vector<HttpRequest> requests;

private:
    struct Connection {
        Descriptor fd;
        std::atomic<bool> done{false};
        // Declared last, so that it is joined before the descriptor is closed and the flag is
        // gone.
        std::jthread thread;
    };

    /// A connection that has been served is let go at the next one, so that a server asked many times holds the
    /// threads of only those still open: on a 32-bit machine, a thousand stacks would fill the address space.
    void Accept() {
        for (int fd = 0; (fd = accept4(listener.fd.Get(), nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            m_connections.remove_if([](const Connection& connection) { return connection.done.load(); });
            // A list never moves its elements, so the reference that the thread holds stays valid
            // while others are added and removed.
            Connection& connection = m_connections.emplace_back();
            connection.fd = Descriptor(fd);
            connection.thread = std::jthread([this, fd, &connection] {
                Serve(fd);
                connection.done = true;
            });
        }
    }

    void Serve(int fd) {
        Stream stream(fd, tls.get());
        if (const auto request = stream.ReadRequest()) {
            const HttpAnswer answer = Handle(*request);
            // A stalled answer keeps the connection open without a word until the client gives up
            // or the server is destroyed.
            while (answer.stall && stream.ReadMore()) {
            }
            if (!answer.stall && !answer.drop)
                stream.WriteAnswer(answer);
        }
        // Tells the client that nothing more will come. The descriptor itself stays open until its
        // Connection is removed.
        shutdown(fd, SHUT_WR);
    }

    HttpAnswer Handle(const HttpRequest& request) {
        // Handlers run one at a time under this lock, so a handler must not call Requests or
        // AnswerWith on its own server. The request is recorded first: a client that has its
        // answer can rely on finding it there.
        const std::lock_guard lock(mutex);
        requests.push_back(request);
        return handler ? handler(request) : HttpAnswer{};
    }

    std::list<Connection> m_connections;
    // The last member, so that the thread starts when all that it uses has been built.
    std::thread m_acceptor{[this] { Accept(); }};
};

HttpServer::HttpServer(Handler handler, Scheme scheme)
    : m_implementation(std::make_unique<Implementation>(std::move(handler), scheme)) {
    // Holds for the whole process: writing to a client that has gone then returns an error instead
    // of killing the test.
    std::signal(SIGPIPE, SIG_IGN);
}

HttpServer::~HttpServer() = default;

void HttpServer::AnswerWith(HttpAnswer answer) {
    const std::lock_guard lock(m_implementation->mutex);
    m_implementation->handler = [answer = std::move(answer)](const HttpRequest&) { return answer; };
}

int HttpServer::Port() const {
    return m_implementation->listener.port;
}

std::string HttpServer::Url(std::string_view target) const {
    return Format("%s://127.0.0.1:%d", m_implementation->tls ? "https" : "http", Port()).append(target);
}

// Returns a copy, which the caller can walk while more requests come in.
std::vector<HttpRequest> HttpServer::Requests() const {
    const std::lock_guard lock(m_implementation->mutex);
    return m_implementation->requests;
}

std::vector<HttpRequest> HttpServer::WaitForRequests(size_t count) const {
    // Running out of time is not reported; the caller gets what has arrived and must check the
    // count.
    std::ignore = Eventually([&] { return Requests().size() >= count; });
    return Requests();
}

int FreePort() {
    // The temporary listener closes its socket on return, so the port is not reserved and a
    // connection to it is normally refused.
    return Listener().port;
}
