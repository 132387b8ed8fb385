#include <arpa/inet.h>
#include <sys/socket.h>

#include <mutex>
#include <thread>

#include "common/items/Provisioning.h"
#include "common/items/Uploads.h"
#include "common/items/WebRelays.h"
#include "doors/WebRelayControl.h"
#include "events/HttpControl.h"
#include "events/ThirdCamPicControl.h"
#include "fuzz/FuzzTarget.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"
#include "settings/AutopSetting.h"
#include "settings/DownloadTask.h"

namespace {

constexpr const char* kPicture = "/tmp/fuzzed.jpg";

sockaddr* AsGeneric(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

/// A server on loopback that gives every request the same answer, byte for byte, and then hangs up. It serves one
/// connection at a time, on a thread of its own, in real time.
class RawServer {
public:
    RawServer() {
        sockaddr_in own{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof own;
        if (bind(m_listener.Get(), AsGeneric(own), size) != 0 || listen(m_listener.Get(), 8) != 0 ||
            getsockname(m_listener.Get(), AsGeneric(own), &size) != 0)
            std::abort();
        m_port = ntohs(own.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    int Port() const { return m_port; }
    std::string Url(std::string_view target) const { return Format("http://127.0.0.1:%d", m_port).append(target); }

    void AnswerWith(std::string_view answer) {
        const std::lock_guard lock(m_mutex);
        m_answer = answer;
    }

private:
    void Serve() {
        for (int fd = 0; (fd = accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            const Descriptor connection(fd);
            const timeval patience{.tv_sec = 1};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            ReadRequest(fd);
            const std::string answer = [this] {
                const std::lock_guard lock(m_mutex);
                return m_answer;
            }();
            send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            shutdown(fd, SHUT_WR);
        }
    }

    /// The head, and as much of the body as it announces.
    static void ReadRequest(int fd) {
        constexpr std::string_view kEndOfHead = "\r\n\r\n";
        constexpr std::string_view kLengthField = "CONTENT-LENGTH:";
        std::string request;
        char bytes[4096];
        size_t end = std::string::npos;
        size_t wanted = 0;
        for (ssize_t count = 0; (count = recv(fd, bytes, sizeof bytes, 0)) > 0;) {
            request.append(bytes, count);
            if (end == std::string::npos && (end = request.find(kEndOfHead)) != std::string::npos) {
                const std::string head = ToUpper(request.substr(0, end));
                const size_t length = head.find(kLengthField);
                wanted = end + kEndOfHead.size() +
                         (length == std::string::npos ? 0 : ToInt(head.substr(length + kLengthField.size())));
            }
            if (end != std::string::npos && request.size() >= wanted)
                return;
        }
    }

    Descriptor m_listener{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_answer;
};

RawServer& TheServer() {
    static RawServer* const server = new RawServer;  // Its thread serves until the end of the process.
    return *server;
}

}  // namespace

void Prepare() {
    item::kWebRelayType.Set(kWebRelaysOnly);
    item::kWebRelayUser.Set("admin");
    item::kWebRelayPassword.Set("secret");
    item::kWebRelayUrl[0].Set(TheServer().Url("/state.xml?relay1State=1"));
    item::kCameraAddress.Set("127.0.0.1");
    item::kFixedSnapshotUrl.Set(Format("http://admin:secret@127.0.0.1:%d/snapshot.jpg", TheServer().Port()));
}

/// The input is a byte of flags, then the answer to a web relay, to a download, to the redirect service, to a
/// snapshot's download and to an upload. Each input's requests end before the next input, so that it alone decides
/// what they do, unless its first flag restarts the device while they are under way.
void Feed(FuzzedDevice& device, FuzzInput input) {
    const bool restartMidway = input.Number(1) & 1;
    TheServer().AnswerWith(input.Rest());
    GetWebRelayControl()->AddTrigID(1);
    WriteFile(kPicture, "picture");
    GetHttpControl()->AddFileData(kPicture, "fuzzed.jpg", TheServer().Url("/upload"), "admin", "secret", false,
                                  nullptr);
    DOWNLOAD_TASK_T download{
        .type = DownloadType::Other, .nLifetime = 0, .nMaxSize = 4096, .nTimeoutMs = 5000, .nTries = 1};
    CopyText(download.szUrl, TheServer().Url("/file"));
    CopyText(download.szPath, "/tmp/fuzzed-download");
    CDownloadTaskManager::GetInstance()->AddDownloadTask(&download);
    // A redirect may name any server, which is then kept.
    item::kAutopServerUrl.Set(TheServer().Url(""));
    Worker provisioning;
    provisioning.Start("Provisioning", [] { CAutopSetting::GetInstance()->SendRedirectRequest(); });
    CThirdCamPicControl::GetInstance()->AddTask("fuzzed.jpg", "/tmp/snapshot.jpg");
    if (restartMidway) {
        device.Restart();
        return;
    }
    // An upload that breaks is tried twice more, and the redirect service thrice more, after pauses.
    for (int round = 0; round < 3 || provisioning.IsRunning(); ++round) {
        device.AwaitTransfers();
        device.Advance(1s);
    }
    device.AwaitTransfers();
    // Threads that have ended may still be releasing what they hold, such as a TLS library's state for the thread,
    // out of the leak check's sight: they are joined before the check.
    provisioning.Join();
    CDownloadTaskManager::GetInstance()->DelAllDownloadPool();
}
