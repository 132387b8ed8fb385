#include <arpa/inet.h>
#include <net/if.h>
#include <net/route.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "ManagedStation.h"
#include "common/items/DoorSettings.h"
#include "common/items/Status.h"
#include "management/UdpDiscover.h"
#include "platform/ipc/Listener.h"
#include "platform/util/Files.h"
#include "support/Process.h"

namespace {

/// Plays the management client for a host that runs in another process.
class StandInClient {
public:
    explicit StandInClient(const std::string& root) : m_root(root) {
        EXPECT_TRUE(m_listener.Start(peer::kManagement, [this](const IpcMessage& message) {
            const std::lock_guard lock(m_mutex);
            m_latest[message.id].assign(message.data.begin(), message.data.end());
        }));
    }

    /// Returns whether the device answered with that text at that offset.
    bool Deliver(uint32_t id, std::string_view file, const char* md5, uint32_t answer, size_t offset,
                 std::string_view text) {
        const std::string notice = FileNotice(file, md5).Bytes();
        return ipc_send(peer::kPhone, id, 0, 0, notice.data(), notice.size()) == 0 && Eventually([&] {
                   const std::lock_guard lock(m_mutex);
                   return m_latest[answer].size() > offset && &m_latest[answer][offset] == text;
               });
    }

private:
    /// The host's root is this process's too, until the listener has gone.
    struct SharedRoot {
        explicit SharedRoot(const std::string& folder) { SetDeviceRoot(folder); }
        ~SharedRoot() { SetDeviceRoot(""); }
    } m_root;
    std::mutex m_mutex;
    std::map<uint32_t, std::string> m_latest;
    IpcListener m_listener;
};

TEST(ManagedHost, ACardOpensFromItsDeliveryUntilItIsWithdrawn) {
    const TemporaryFolder root;
    HostProcess host(root.Path(), {"--settings", ProjectPath("tests/support/door.settings")});
    host.Type("clock \"2024-01-15 12:00:00\"");
    host.Type("user add id=L1 card=00123456");
    ASSERT_TRUE(host.Expect("user L1 added"));

    StandInClient client(root.Path());
    const auto example = [](const std::string& name) { return ReadProjectFile("examples/management/" + name); };
    ASSERT_TRUE(
        client.Deliver(MSG_D2P_SCHEDULE_INFO, example("schedules.json"), "s1", MSG_P2D_SCHEDULE_FILE_MD5, 0, "s1"));
    ASSERT_TRUE(
        client.Deliver(MSG_D2P_ACCESS_CONTROL_META, example("metas.json"), "m1", MSG_P2D_REQUEST_USER_INFO, 4, "C1;"));
    ASSERT_TRUE(
        client.Deliver(MSG_D2P_ACCESS_CONTROL_INFO, example("users.json"), "u1", MSG_P2D_USER_DATA_MD5, 0, "m1"));
    host.Type("card A ABCDEF");
    ASSERT_TRUE(host.Expect("relay 1 1")) << host.Output();

    ASSERT_TRUE(client.Deliver(MSG_D2P_ACCESS_CONTROL_META, R"({"User":[]})", "m2", MSG_P2D_USER_DATA_MD5, 0, "m2"));
    host.Type("card A ABCDF0");
    EXPECT_TRUE(host.Expect("KeyCode:00ABCDF0 Status:Failed")) << host.Output();
    host.Type("card A 123456");
    EXPECT_TRUE(host.Expect("KeyCode:00123456 Relay:1 Status:Successful")) << host.Output();
    EXPECT_EQ(host.Finish(), 0);
}

sockaddr_in Address(const char* dotted, int port) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
    inet_pton(AF_INET, dotted, &address.sin_addr);
    return address;
}

std::string Request(const std::string& id) {
    return "<event><active>discover</active><type>req</type><id>" + id + "</id></event>";
}

std::string Answer(const std::string& url) {
    return "<event>\n\t<active>discover</active>\n\t<type>ack</type>\n\t<url>" + url + "</url>\n</event>";
}

/// Another device, which looks for this one.
class Seeker {
public:
    void Ask(const sockaddr_in& target, const std::string& request) {
        ASSERT_EQ(sendto(m_socket.Get(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                         sizeof target),
                  std::ssize(request));
    }

    /// Empty when no answer is waiting.
    std::string Heard() {
        std::string answer(2000, '\0');
        answer.resize(std::max<ssize_t>(recv(m_socket.Get(), answer.data(), answer.size(), MSG_DONTWAIT), 0));
        return answer;
    }

private:
    Descriptor m_socket{socket(AF_INET, SOCK_DGRAM, 0)};
};

TEST_F(Platform, DiscoveryAnswersOnlyAWellFormedRequestForItsOwnCode) {
    const Descriptor listener(socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in device = Address("127.0.0.1", 0);
    socklen_t size = sizeof device;
    ASSERT_EQ(bind(listener.Get(), reinterpret_cast<sockaddr*>(&device), size), 0);
    getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&device), &size);
    Worker responder;
    responder.Start("Discovery", [&] { RecvThread(listener.Get()); });

    Seeker seeker;
    const auto answerTo = [&](const std::string& request) {
        const size_t before = LogLines("Recv Udp Discover").size();
        seeker.Ask(device, request);
        EXPECT_TRUE(Eventually([&] { return LogLines("Recv Udp Discover").size() > before; }));
        Settle();
        return seeker.Heard();
    };
    item::kLocationCommunity.Set("1");
    item::kLocationBuilding.Set("45");
    item::kLocationUnit.Set("6");
    item::kLocationFloor.Set("89");
    const std::string id = "1 45 68900";
    EXPECT_EQ(answerTo(Request(id)), Answer("sip:45 68900@192.0.2.10"));
    EXPECT_NE(answerTo(Request(' ' + id + std::string(52, 'x'))), "");

    for (const std::string& ignored :
         {Request("1 45 68901"), Request(id.substr(1)), Request(' ' + id + std::string(53, 'x')), "</id>" + Request(id),
          "<active>discover</active><type>ack</type><id>" + id + "</id>", std::string(1023, ' ') + Request(id)})
        EXPECT_EQ(answerTo(ignored), "") << ignored;
    item::kCurrentIpAddress.Set("127.0.0.1");
    EXPECT_EQ(answerTo(Request(id)), "") << "its own multicast";
}

/// Moves this process into an empty network, in which not even a multicast group can be joined. Root makes it
/// directly; others need a user namespace, which a process with threads, as under an emulator, cannot make.
bool EnterOwnNetwork() {
    if (unshare(CLONE_NEWNET) == 0)
        return true;
    const std::string user = std::to_string(getuid());
    const std::string group = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << user + ' ' + user + " 1";
    std::ofstream("/proc/self/gid_map") << group + ' ' + group + " 1";
    return true;
}

void RouteEverythingToLoopback() {
    const Descriptor control(socket(AF_INET, SOCK_DGRAM, 0));
    ifreq loopback{};
    CopyText(loopback.ifr_name, "lo");
    loopback.ifr_flags = IFF_UP | IFF_MULTICAST;
    ASSERT_EQ(ioctl(control.Get(), SIOCSIFFLAGS, &loopback), 0);
    rtentry route{};
    route.rt_dst.sa_family = route.rt_genmask.sa_family = AF_INET;
    route.rt_flags = RTF_UP;
    route.rt_dev = loopback.ifr_name;
    ASSERT_EQ(ioctl(control.Get(), SIOCADDRT, &route), 0);
}

/// The device is found by a seeker on its own machine, once the machine has a route for the group.
void IsFoundThroughTheMulticastGroup() {
    const TemporaryFolder root;
    HostProcess offline(root.Path(), {"--discovery-port", "8500"});
    EXPECT_EQ(offline.Finish(), 1);
    EXPECT_THAT(offline.Errors(), HasSubstr("cannot listen for discovery requests on port 8500"));

    RouteEverythingToLoopback();
    HostProcess host(root.Path(), {"--discovery-port", "8500"});
    ASSERT_TRUE(host.Expect("ready"));
    Seeker seeker;
    seeker.Ask(Address(kDiscoveryGroup, 8500), Request("00000000000"));
    std::string answer;
    EXPECT_TRUE(Eventually([&] { return !(answer = seeker.Heard()).empty(); }));
    EXPECT_EQ(answer, Answer("sip:000000000@192.0.2.10"));
    EXPECT_EQ(host.Finish(), 0);
}

/// Runs the check in a child process with a network of its own: a process cannot leave the namespaces again, and
/// this one goes on with other tests.
void InOwnNetwork(const std::function<void()>& check) {
    constexpr int kSkipped = 77;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!EnterOwnNetwork()) {
            std::fprintf(stderr, "no network namespace: %s\n", std::strerror(errno));
            _exit(kSkipped);
        }
        check();
        const int status = testing::Test::HasFailure() ? 1 : 0;
        fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipped)
        GTEST_SKIP() << "no network namespace can be made here (the reason is above)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's failures are above";
}

TEST(ManagedHost, IsFoundThroughTheMulticastGroup) {
    InOwnNetwork(IsFoundThroughTheMulticastGroup);
}

}  // namespace
