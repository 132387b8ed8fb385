/*
 * Passes messages between listeners and senders in one process and checks what arrives, what is
 * dropped and what the sender is told. A Peer starts a listener and writes down each message it
 * hears, while SendRaw bypasses ipc_send to put arbitrary bytes on a peer's socket. A send returns
 * before the other side has handled the message, so the tests call Settle before they look at what
 * was heard or logged.
 */
#include "platform/ipc/Datagram.h"
#include "platform/ipc/Listener.h"
#include "platform/ipc/NoWait.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "support/Platform.h"

namespace {

class Ipc : public Platform {
protected:
    struct Peer {
        explicit Peer(int number) {
            EXPECT_TRUE(listener.Start(number, [this](const IpcMessage& message) {
                heard.push_back(Format("%#x %u %u ", message.id, message.wParam, message.lParam) + ToHex(message.data));
            }));
        }
        // Declared before the listener and so destroyed after it: the handler writes here for as
        // long as the listener lives.
        std::vector<std::string> heard;
        IpcListener listener;
    };

    static void SendRaw(int peer, const std::string& bytes) {
        const Descriptor sender(socket(AF_UNIX, SOCK_DGRAM, 0));
        const PeerAddress address(peer);
        ASSERT_EQ(sendto(sender.Get(), bytes.data(), bytes.size(), 0, address.Get(), address.Size()),
                  ssize_t(bytes.size()));
    }

    // The header claims one length while another number of bytes follows. Its 1, 2 and 3 come back
    // as id, wParam and lParam, and one 'A' as 41.
    static std::string Datagram(size_t claimed, size_t actual) {
        const IpcHeader header{1, 2, 3, static_cast<uint32_t>(claimed)};
        return std::string(reinterpret_cast<const char*>(&header), sizeof header) + std::string(actual, 'A');
    }
};

TEST_F(Ipc, MessagesArriveWholeEvenUnderALongRoot) {
    const TemporaryFolder folder;
    SetDeviceRoot(folder.Path() + '/' + std::string(150, 'r'));
    const Peer management(peer::kManagement);
    EXPECT_EQ(ipc_send(peer::kManagement, 0xf10001, 1, 2, "ab", 2), 0);
    Settle();
    EXPECT_THAT(management.heard, ElementsAre("0xf10001 1 2 6162"));
}

TEST_F(Ipc, MalformedDatagramsAreDroppedWithALine) {
    const Peer phone(peer::kPhone);
    // Nothing at all, less than a header, too few bytes, too many, a length that would wrap a
    // 32-bit sum, and one byte over the limit.
    for (const std::string& bad : {std::string(), std::string(15, 'x'), Datagram(5, 4), Datagram(3, 4),
                                   Datagram(UINT32_MAX, 0), Datagram(kIpcMaxData + 1, kIpcMaxData + 1)})
        SendRaw(peer::kPhone, bad);
    SendRaw(peer::kPhone, Datagram(1, 1));
    Settle();
    EXPECT_THAT(phone.heard, ElementsAre("0x1 2 3 41"));
    EXPECT_THAT(LogLines("dropped a datagram"), SizeIs(6));
}

TEST_F(Ipc, AnAbsentOrStuckPeerIsAFailureAndNoHang) {
    EXPECT_EQ(ipc_send(peer::kCamera, 1, 0, 0), -1);
    IpcListener stuck;
    ASSERT_TRUE(stuck.Start(peer::kCamera, [](const IpcMessage&) { Worker::Sleep(kForever); }));
    int delivered = 0;
    while (delivered < 100'000 && ipc_send(peer::kCamera, 1, 0, 0) == 0)
        ++delivered;
    EXPECT_LT(delivered, 100'000);
    // The send to the absent peer and the one that ended the loop are recorded too, hence two more
    // than were delivered.
    EXPECT_THAT(Sent(peer::kCamera), SizeIs(delivered + 2));
}

TEST_F(Ipc, ASenderThatMustNotWaitLeavesAFullPeerToAWorker) {
    const Peer management(peer::kManagement);
    IpcListener stuck;
    ASSERT_TRUE(stuck.Start(peer::kCamera, [](const IpcMessage&) { Worker::Sleep(kForever); }));
    ipc_send(peer::kCamera, 1, 0, 0);
    // The first message must have reached the handler, which keeps it for good; what follows then
    // fills the queue until a send fails and logs the "0x1 " line.
    Settle();
    while (ipc_send(peer::kCamera, 1, 0, 0) == 0)
        continue;

    const IpcNoWait noWait;
    // Success here means only that a worker has taken the messages over; their failure shows up
    // later, in the log.
    EXPECT_EQ(ipc_send(peer::kCamera, 2, 0, 0) + ipc_send(peer::kCamera, 3, 0, 0), 0);
    EXPECT_EQ(ipc_send(peer::kManagement, 4, 0, 0), 0);
    EXPECT_EQ(ipc_send(peer::kWebServer, 5, 0, 0), -1) << "it is absent";
    Settle();
    EXPECT_THAT(management.heard, ElementsAre("0x4 0 0 "));
    EXPECT_THAT(LogLines("did not reach peer 1:"),
                ElementsAre(HasSubstr("0x1 "), HasSubstr("0x2 "), HasSubstr("0x3 ")));
}

TEST_F(Ipc, OnlyTheConfigurationBroadcastComesBack) {
    const Peer phone(peer::kPhone), web(peer::kWebServer);
    EXPECT_EQ(ipc_broadcast(Broadcast::ConfigChanged, 51) + ipc_broadcast(Broadcast::Reboot), 0);
    Settle();
    EXPECT_THAT(phone.heard, ElementsAre("0x5003c 51 0 "));
    EXPECT_THAT(web.heard, ElementsAre("0x5003c 51 0 ", "0xc0003 0 0 "));
}

}  // namespace
