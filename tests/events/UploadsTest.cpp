#include <arpa/inet.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/items/Account.h"
#include "common/items/Alarms.h"
#include "common/items/DoorSettings.h"
#include "common/items/Inputs.h"
#include "common/items/Management.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/Uploads.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "core/Utilities.h"
#include "events/ActivityControl.h"
#include "events/FTPControl.h"
#include "events/HttpControl.h"
#include "events/SMTPControl.h"
#include "events/TFTPControl.h"
#include "events/TFTPUtils.h"
#include "events/ThirdCamPicControl.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"
#include "support/HttpServer.h"
#include "support/Process.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kPicturePath = "/data/picture.jpg";

std::string Picture(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}

/// How often the mailer tries to hand a mail over.
constexpr size_t kMailAttempts = 3;

/// A port whose digits do not make the mailer demand TLS.
int PlainPort() {
    for (;;) {
        const std::string port = std::to_string(FreePort());
        if (!Contains(port, "465") && !Contains(port, "587"))
            return ToInt(port);
    }
}

class Uploads : public DoorStation {
protected:
    /// `protocol` is "tcp" or "udp".
    void StartServer(const std::string& protocol, const std::vector<std::string>& command) {
        m_server = std::make_unique<Process>(command);
        const std::string socket = Format("0100007F:%04X 00000000:0000", m_port);
        const auto listens = [&] {
            std::ifstream table("/proc/net/" + protocol);
            return Contains(std::string(std::istreambuf_iterator(table), {}), socket);
        };
        ASSERT_TRUE(Eventually(listens)) << m_server->Errors();
    }

    void StartMailServer(std::vector<std::string> options = {}) {
        options.insert(options.begin(), {kPython, "-u", "-m", "aiosmtpd", "-n", "-l", Address()});
        StartServer("tcp", options);
    }

    void SetMailAccount(int index, const std::string& server, const std::string& recipient) {
        item::kMailServer[index].Set(server);
        item::kMailSenderAddress[index].Set("door@example.org");
        item::kMailRecipientAddress[index].Set(recipient);
        item::kMailSubject[index].Set("At the door");
        item::kMailBody[index].Set("Somebody came");
        Announce();
    }

    /// Returns what the web server would be told.
    static std::string SendTestMail(int eventMask = SMTPControl::kEveryEvent, int account = SMTPControl::kByMask) {
        TouchFile("/tmp/smtp/test");
        WriteFile(kPicturePath, "picture");
        GetSMTPControl()->Add(kPicturePath, eventMask, account);
        EXPECT_TRUE(PictureIsDeleted());
        return ReadFile("/tmp/smtp/status").value_or("");
    }

    static bool PictureIsDeleted() {
        return Eventually([] { return !FileExists(kPicturePath); });
    }

    std::string Address() const { return Format("127.0.0.1:%d", m_port); }

    /// For the message of a failure.
    std::string WhatTheServerAndTheDeviceSaw() const {
        std::string seen = "the server printed:\n" + m_server->Output() + "and as errors:\n" + m_server->Errors() +
                           "the device logged:\n";
        for (const std::string& line : LogLines("error="))
            seen += line + "\n";
        return seen;
    }

    const int m_port = PlainPort();
    const TemporaryFolder m_served;
    std::unique_ptr<Process> m_server;
};

TEST_F(Uploads, MailGoesThroughTheAccountsThatAskedForTheEvent) {
    StartMailServer();
    item::kMailRecipientName.Set("Caretaker");
    item::kMailEventMask[0].Set(16);  // Out of range, so every event.
    item::kMailEventMask[1].Set(1);
    SetMailAccount(0, "smtp://" + Address(), "first@example.org");
    SetMailAccount(1, "smtp://" + Address(), "second@example.org");

    EXPECT_EQ(SendTestMail(2), "No error");
    const std::string html = "<html><body><div><p>Somebody came</p></div></body></html>";
    EXPECT_TRUE(m_server->Expect("To: \"Caretaker\"<first@example.org>\nSubject: At the door\n") &&
                m_server->Expect(base64_encode(html.data(), html.size())) && m_server->Expect("--simple boundary--"));
    EXPECT_THAT(m_server->Output(), Not(HasSubstr("second@")));

    SendTestMail(2, SMTPControl::kSecondAccountOnly);
    EXPECT_TRUE(m_server->Expect("To: \"Caretaker\"<second@example.org>"));
    EXPECT_THAT(Command("events"), testing::IsSupersetOf({HasSubstr("first@example.org"), HasSubstr("second@")}));
}

TEST_F(Uploads, WhatHappensAtTheDoorIsMailedToTheAccountThatAskedForIt) {
    constexpr int kSensor = 0, kExitButton = 1;
    const struct {
        int event;
        IntItem mailSwitch;
        std::function<void()> happen;
    } cases[] = {
        {8, item::kBreakInEmail[0], [this] { SetInput(kSensor + 1, 0); }},
        {4, item::kCardSendsEmail, [this] { Swipe('A', "123456"); }},
        {2, item::kInputActionEmail[kExitButton], [this] { SetInput(kExitButton + 1, 0); }},
        {1, item::kRelayActionEmail[1], [this] { Receive(MSG_W2P_OPEN_RELAY, 1); }},
    };
    StartMailServer();
    for (const int input : {kSensor, kExitButton}) {
        item::kInputOpenMode[input].Set(1);
        item::kInputLocalEmergency[input].Set(0);
    }
    item::kRelayDoorSensor[0].Set(kSensor + 1);
    item::kBreakInAlarm[0].Set(1);
    SetMailAccount(0, "smtp://" + Address(), "others@example.org");
    for (const auto& [event, mailSwitch, happen] : cases) {
        const std::string recipient = Format("event%d@example.org", event);
        mailSwitch.Set(1);
        item::kMailEventMask[0].Set(SMTPControl::kEveryEvent & ~event);
        item::kMailEventMask[1].Set(event);
        SetMailAccount(1, "smtp://" + Address(), recipient);
        happen();
        Advance(1s);
        EXPECT_TRUE(m_server->Expect(recipient));
    }
    EXPECT_THAT(m_server->Output(), Not(HasSubstr("others@")));
}

TEST_F(Uploads, TheWebServerChoosesTheAccountAndKeepsItsFile) {
    StartMailServer();
    item::kMailEventMask[1].Set(0);
    SetMailAccount(0, "smtp://" + Address(), "first@example.org");
    SetMailAccount(1, "smtp://" + Address(), "second@example.org");
    WriteFile(kPicturePath, "picture");
    Command(Format("msg %u 15 2 64 0:%s", MSG_W2P_ACTION_EMAIL, kPicturePath));
    EXPECT_TRUE(m_server->Expect("<second@example.org>"));
    Restart();
    EXPECT_THAT(m_server->Output(), Not(HasSubstr("first@")));
    EXPECT_TRUE(FileExists(kPicturePath));
}

TEST_F(Uploads, TheCardReadersFtpSwitchMakesARequestAndNoMail) {
    SetMailAccount(0, "smtp://" + Address(), "first@example.org");
    Command("set 51 779 1");
    Swipe('A', "123456");
    EXPECT_THAT(LogLines("MSG_M2P"), ElementsAre(HasSubstr("54007")));
}

TEST_F(Uploads, MailOverTlsNeedsATrustedCertificate) {
    StartMailServer({"--smtpscert", m_served.Write("certificate", TestCertificate().certificate), "--smtpskey",
                     m_served.Write("key", TestCertificate().key)});
    SetMailAccount(0, "smtps://" + Address(), "first@example.org");
    EXPECT_THAT(SendTestMail(), HasSubstr("certificate"));
    EXPECT_THAT(LogLines("-error="), SizeIs(kMailAttempts));
    EXPECT_THAT(m_server->Output(), IsEmpty());

    TrustTestCertificate();
    EXPECT_EQ(SendTestMail(), "No error");
    EXPECT_TRUE(m_server->Expect("Subject: At the door"));
}

TEST_F(Uploads, MailThatDemandsStartTlsIsNeverSentInTheClear) {
    StartMailServer();
    SetMailAccount(0, "smtp://" + Address() + "/587", "first@example.org");
    EXPECT_THAT(SendTestMail(), HasSubstr("SSL"));
    EXPECT_THAT(m_server->Output(), IsEmpty());
}

/// Answers every command but the one named ("." for the end of the mail), to which it falls silent. It prints what
/// it receives, and when a mail has ended. It takes one connection after the other, so that an attempt that a loaded
/// machine let time out is followed by one that it serves.
constexpr const char* kMailServerThatStalls = R"(
import socket, sys
server = socket.create_server(("127.0.0.1", int(sys.argv[1])))
silent = sys.argv[2].encode()
while True:
    client = server.accept()[0]
    client.sendall(b"220 ready\r\n")
    mail = None
    while data := client.recv(4096):
        print(repr(data), flush=True)
        if mail is not None:
            mail += data
            if not mail.endswith(b"\r\n.\r\n"):
                continue
            mail, data = None, b"."
            print("end of mail", flush=True)
        if data.startswith(silent):
            continue
        if data.startswith(b"DATA"):
            mail = b""
        client.sendall(b"250 ok\r\n" if mail is None else b"354 go on\r\n")
    print("closed", flush=True)
)";

TEST_F(Uploads, AStopEndsNoMailThatTheServerHasNotYetTaken) {
    StartServer("tcp", {kPython, "-c", kMailServerThatStalls, std::to_string(m_port), "DATA"});
    SetMailAccount(0, "smtp://" + Address(), "first@example.org");
    GetSMTPControl()->Add("", SMTPControl::kEveryEvent, SMTPControl::kByMask);
    ASSERT_TRUE(m_server->Expect("DATA"));
    Restart();
    EXPECT_TRUE(m_server->Expect("closed"));
    EXPECT_THAT(m_server->Output(), testing::EndsWith("b'DATA\\r\\n'\nclosed\n"));
}

// libcurl waits for the answer to the end of a mail without turning back to its caller.
TEST_F(Uploads, AStopEndsTheWaitForTheServerToTakeTheMail) {
    StartServer("tcp", {kPython, "-c", kMailServerThatStalls, std::to_string(m_port), "."});
    SetMailAccount(0, "smtp://" + Address(), "first@example.org");
    GetSMTPControl()->Add("", SMTPControl::kEveryEvent, SMTPControl::kByMask);
    ASSERT_TRUE(m_server->Expect("end of mail")) << WhatTheServerAndTheDeviceSaw();
    // Attempts that timed out before, on a loaded machine, are not the stop's to end.
    const size_t timedOut = LogLines("error=Timeout was reached").size();
    Restart([&] {
        EXPECT_THAT(LogLines("error=Operation was aborted"), SizeIs(kMailAttempts - timedOut))
            << WhatTheServerAndTheDeviceSaw();
        EXPECT_THAT(LogLines("error=Timeout was reached"), SizeIs(timedOut)) << "the stop did not end the wait";
    });
}

// libcurl would wait two minutes for the answer to QUIT, past every time-out.
TEST_F(Uploads, AMailServerThatNeverAnswersQuitHasTheMailAtOnce) {
    StartServer("tcp", {kPython, "-c", kMailServerThatStalls, std::to_string(m_port), "QUIT"});
    SetMailAccount(0, "smtp://" + Address(), "first@example.org");
    EXPECT_EQ(SendTestMail(), "No error");
    EXPECT_TRUE(m_server->Expect("closed"));
    EXPECT_THAT(Command("events"), testing::Contains(HasSubstr("Email status=1 info=first@example.org")));
}

/// Serves anonymous uploads into a folder, and never answers QUIT.
constexpr const char* kFtpServerThatStalls = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
class Silent(FTPHandler):
    def ftp_QUIT(self, line):
        print("QUIT", flush=True)
Silent.authorizer = DummyAuthorizer()
Silent.authorizer.add_anonymous(sys.argv[2], perm="elradfmw")
FTPServer(("127.0.0.1", int(sys.argv[1])), Silent).serve_forever()
)";

TEST_F(Uploads, AnFtpServerThatNeverAnswersQuitHoldsUpNoFurtherUpload) {
    StartServer("tcp", {kPython, "-c", kFtpServerThatStalls, std::to_string(m_port), m_served.Path()});
    item::kFtpServer.Set(Address());
    for (const char* name : {"a.jpg", "b.jpg"}) {
        WriteFile(kPicturePath, name);
        GetFTPControl()->AddPicData(kPicturePath, name);
        ASSERT_TRUE(PictureIsDeleted()) << name;
        EXPECT_EQ(m_served.Read(name), name);
    }
}

TEST_F(Uploads, PicturesForAStalledFtpServerAreBoundedAndNoneOutlivesTheRun) {
    StartServer("tcp", {kPython, "-c", kMailServerThatStalls, std::to_string(m_port), "USER"});
    item::kFtpServer.Set(Address());
    const auto upload = [](size_t picture) {
        const std::string name = Format("%zu.jpg", picture);
        WriteFile(ExternalPicturePath(name), "picture");
        GetFTPControl()->AddPicData(ExternalPicturePath(name), name);
    };
    upload(0);
    ASSERT_TRUE(m_server->Expect("USER"));
    for (size_t picture = 1; picture <= CFTPControl::kMaxQueued + 1; ++picture)
        upload(picture);
    EXPECT_THAT(LogLines("Ftp Event Reached Max"), SizeIs(1));
    EXPECT_THAT(ListFolder(ExternalPicturePath("")), SizeIs(CFTPControl::kMaxQueued + 1));

    Restart([] {
        EXPECT_THAT(ListFolder(ExternalPicturePath("")), IsEmpty());
        WriteFile(ExternalPicturePath("left.jpg"), "left by a power cut");
    });
    EXPECT_THAT(ListFolder(ExternalPicturePath("")), IsEmpty());
}

TEST_F(Uploads, FtpDeliversWithTheConfiguredLoginAndDeletesTheFileEitherWay) {
    StartServer("tcp", {kPython, "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(m_port), "-w", "-d",
                        m_served.Path(), "-u", "door", "-P", "s3cret"});
    item::kFtpServer.Set(Address());
    item::kFtpUser.Set("door");
    item::kFtpPassword.Set("s3cret");
    WriteFile(kPicturePath, Picture(100'000));
    TouchFile("/tmp/ftp/test");
    GetFTPControl()->AddPicData(kPicturePath, "new/folder/a.jpg");
    ASSERT_TRUE(PictureIsDeleted());
    EXPECT_TRUE(m_served.Read("new/folder/a.jpg") == Picture(100'000));
    EXPECT_EQ(ReadFile("/tmp/ftp/status"), "No error" + std::string(56, '\0'));

    WriteFile(kPicturePath, "picture");
    GetFTPControl()->AddPicData(kPicturePath, "b.jpg", "ftp://door:s3cret@" + Address());
    ASSERT_TRUE(PictureIsDeleted());
    EXPECT_EQ(m_served.Read("b.jpg"), "picture");
    EXPECT_FALSE(Logged("s3cret"));

    item::kServerConnectMode.Set(kServerCloud);
    item::kCloudUploadFallbackUrl.Set("ftp://" + Address());
    item::kCloudUploadUser.Set("door");
    item::kCloudUploadPassword.Set("s3cret");
    WriteFile(kPicturePath, "log");
    CActivityControl::SendCaptureFile(kPicturePath, "log.gz", true);
    ASSERT_TRUE(PictureIsDeleted());
    EXPECT_EQ(m_served.Read("offlinelog/log.gz"), "log");

    m_server.reset();
    WriteFile(kPicturePath, "picture");
    GetFTPControl()->AddPicData(kPicturePath, "c.jpg");
    EXPECT_TRUE(PictureIsDeleted());
    EXPECT_TRUE(Logged("curl_easy_perform() failed"));
}

TEST_F(Uploads, TftpCarriesFilesOfAnyLengthBothWays) {
    if (geteuid() != 0)
        GTEST_SKIP() << "tftpd-hpa runs only as root";
    chmod(m_served.Path().c_str(), 0777);
    StartServer("udp", {"/usr/sbin/in.tftpd", "--foreground", "--ipv4", "--create", "--address", Address(), "--secure",
                        m_served.Path()});
    item::kTftpPort.Set(m_port);
    item::kZolpUploadServer.Set("tftp://127.0.0.1");
    for (const size_t size : {100, 1024, 70'000}) {
        const std::string name = Format("%zu.jpg", size);
        WriteFile(kPicturePath, Picture(size));
        CActivityControl::SendCaptureFile(kPicturePath, name, false);
        EXPECT_TRUE(PictureIsDeleted() && Eventually([&] { return m_served.Read(name) == Picture(size); })) << size;

        std::atomic<int> result = 1;
        Worker download;
        download.Start("download", [&] { result = TFTPUtils::GetFile("127.0.0.1", name, "/tmp/back"); });
        EXPECT_TRUE(Eventually([&] { return result == 0; }));
        EXPECT_TRUE(ReadFile("/tmp/back") == Picture(size));
    }
}

/// A UDP socket on a loopback address, for playing a TFTP server or an intruder by hand.
class UdpEnd {
public:
    UdpEnd(const char* address, int port) {
        const sockaddr_in own{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {inet_addr(address)}};
        EXPECT_EQ(bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&own), sizeof own), 0);
    }

    /// The size of the waiting packet, or -1.
    ssize_t Take(sockaddr_in& sender) const {
        char bytes[1024];
        socklen_t size = sizeof sender;
        return recvfrom(m_socket.Get(), bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&sender), &size);
    }

    void Acknowledge(uint8_t block, const sockaddr_in& client) const {
        Send(std::vector<uint8_t>{0, 4, 0, block}, client);
    }

    void Send(const std::vector<uint8_t>& packet, const sockaddr_in& client) const {
        sendto(m_socket.Get(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&client),
               sizeof client);
    }

private:
    Descriptor m_socket{socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0)};
};

TEST_F(Uploads, TftpGivesTheFileToNobodyButTheServer) {
    const UdpEnd server("127.0.0.1", m_port), otherHost("127.0.0.2", 0), otherPort("127.0.0.1", 0);
    item::kTftpPort.Set(m_port);
    WriteFile(kPicturePath, Picture(2000));
    GetTFTPControl()->AddPicData(kPicturePath, "a.jpg", "127.0.0.1");
    sockaddr_in client{};
    ASSERT_TRUE(Eventually([&] { return server.Take(client) > 0; }));

    otherHost.Acknowledge(0, client);
    server.Acknowledge(0, client);
    ASSERT_TRUE(Eventually([&] { return server.Take(client) == 516; }));
    otherPort.Acknowledge(1, client);
    server.Acknowledge(0, client);
    Advance(2s);
    for (const UdpEnd* end : {&server, &otherHost, &otherPort})
        EXPECT_EQ(end->Take(client), -1);
    EXPECT_TRUE(Logged("timeout.."));
    EXPECT_FALSE(FileExists(kPicturePath));
}

TEST_F(Uploads, TftpEndsASecondAfterItsLastStepWhateverTheServerRepeats) {
    const UdpEnd server("127.0.0.1", m_port);
    item::kTftpPort.Set(m_port);
    std::atomic<int> downloaded = 1;
    Worker download;
    std::vector<uint8_t> firstBlock = {0, 3, 0, 1};
    firstBlock.resize(516, 'x');
    struct Way {
        const char* name;
        std::function<void()> start;
        std::vector<uint8_t> answer;  ///< To the request, and repeated after the device's next step.
        std::function<bool()> hasEnded;
    };
    const Way ways[] = {
        {"an upload whose request is acknowledged again and again",
         [] {
             WriteFile(kPicturePath, Picture(2000));
             GetTFTPControl()->AddPicData(kPicturePath, "a.jpg", "127.0.0.1");
         },
         {0, 4, 0, 0},
         [this] { return Logged("timeout..") && !FileExists(kPicturePath); }},
        {"a download whose first block comes again and again",
         [&] { download.Start("download", [&] { downloaded = TFTPUtils::GetFile("127.0.0.1", "a.jpg", "/tmp/a"); }); },
         firstBlock, [&] { return downloaded == TFTPUtils::kTimedOut; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.start();
        sockaddr_in client{};
        ASSERT_TRUE(Eventually([&] { return server.Take(client) > 0; }));
        server.Send(way.answer, client);
        ASSERT_TRUE(Eventually([&] { return server.Take(client) > 0; }));
        for (int repeat = 0; repeat < 3; ++repeat) {
            Advance(400ms);
            server.Send(way.answer, client);
            Settle();
        }
        EXPECT_TRUE(way.hasEnded());
    }
}

TEST_F(Uploads, TftpCountsAnUploadAsSentOnceItsLastBlockIsAcknowledged) {
    const UdpEnd server("127.0.0.1", m_port);
    item::kTftpPort.Set(m_port);
    for (const bool acknowledgesLast : {false, true}) {
        SCOPED_TRACE(acknowledgesLast);
        WriteFile("/tmp/short.jpg", Picture(100));
        std::atomic<int> sent = -1;
        Worker upload;
        upload.Start("upload", [&] { sent = TFTPUtils::SendFile("127.0.0.1", "/tmp/short.jpg", "a.jpg"); });
        sockaddr_in client{};
        ASSERT_TRUE(Eventually([&] { return server.Take(client) > 0; }));
        server.Acknowledge(0, client);
        ASSERT_TRUE(Eventually([&] { return server.Take(client) == 104; })) << "the one block, which is the last";
        if (acknowledgesLast)
            server.Acknowledge(1, client);
        Settle();
        Advance(1s);
        EXPECT_TRUE(Eventually([&] { return sent != -1; }));
        EXPECT_EQ(sent, acknowledgesLast ? TFTPUtils::kDone : TFTPUtils::kTimedOut);
    }
}

TEST_F(Uploads, PicturesForASilentTftpServerAreBounded) {
    const UdpEnd server("127.0.0.1", m_port);
    item::kTftpPort.Set(m_port);
    const auto upload = [](size_t picture) {
        const std::string name = Format("%zu.jpg", picture);
        WriteFile(ExternalPicturePath(name), "picture");
        GetTFTPControl()->AddPicData(ExternalPicturePath(name), name, "127.0.0.1");
    };
    upload(0);
    sockaddr_in client{};
    ASSERT_TRUE(Eventually([&] { return server.Take(client) > 0; }));
    for (size_t picture = 1; picture <= TFTPControl::kMaxQueued + 1; ++picture)
        upload(picture);
    EXPECT_THAT(LogLines("Tftp Event Reached Max"), SizeIs(1));
    EXPECT_THAT(ListFolder(ExternalPicturePath("")), SizeIs(TFTPControl::kMaxQueued + 1));
}

class FormUploads : public DoorStation {
protected:
    static void Queue(const std::string& url) {
        RemoveFile("/tmp/outcome");
        GetHttpControl()->AddFileData(kPicturePath, "a.jpg", url, "", "", false,
                                      [](bool ok, long code, const char*, const char*) {
                                          WriteFile("/tmp/outcome", Format("%s %ld", ok ? "sent" : "failed", code));
                                      });
    }

    std::string Upload(const std::string& url, const std::string& content) {
        WriteFile(kPicturePath, content);
        Queue(url);
        const auto hasEnded = [this] {
            Advance(10ms);
            return FileExists("/tmp/outcome");
        };
        return Eventually(hasEnded) ? *ReadFile("/tmp/outcome") : "no outcome";
    }
};

TEST_F(FormUploads, CarryTheFileAndATokenThatTheServerCanCheck) {
    const HttpServer server(nullptr, HttpServer::Scheme::Https);
    item::kAccountUserName[0].Set("door7");
    item::kUploadServiceString.Set("eighteen-character");
    EXPECT_EQ(Upload(server.Url(), Picture(50'000)), "failed -1");
    EXPECT_THAT(LogLines("try again"), SizeIs(2));

    TrustTestCertificate();
    EXPECT_EQ(Upload(server.Url(), Picture(50'000)), "sent 200");
    const HttpRequest request = server.Requests().at(0);
    EXPECT_THAT(request.Header("Content-Type"), HasSubstr("multipart/form-data; boundary="));
    EXPECT_EQ(request.Header("x-auth-devuuid"), "door7");
    EXPECT_EQ(request.Header("x-auth-token"), Md5Text("door7eighteen-character" + request.Header("x-auth-timestamp")));
    EXPECT_TRUE(
        Contains(request.body, "name=\"file\"; filename=\"picture.jpg\"\r\nContent-Type: application/gzip\r\n\r\n" +
                                   Picture(50'000) + "\r\n--"));
    EXPECT_FALSE(Logged("eighteen") || Logged(request.Header("x-auth-token")));
}

TEST_F(FormUploads, ARefusalIsAFailureAndIsNotRepeated) {
    HttpServer server;
    server.AnswerWith({.status = 500});
    EXPECT_EQ(Upload(server.Url(), "picture"), "failed 500");
    EXPECT_EQ(Upload(server.Url(), ""), "failed 0");
    EXPECT_THAT(server.Requests(), SizeIs(1));
    EXPECT_FALSE(Logged("succ\n") || Logged("Send Http url"));
}

/// A broken transfer is repeated with the picture that was checked, whatever has taken its name since.
TEST_F(FormUploads, ARepeatSendsThePictureThatWasCheckedAndNothingThatTookItsName) {
    const std::string outside = std::filesystem::path(DevicePath("/")).parent_path().string() + ".secret";
    std::ofstream(outside) << "secret";
    HttpServer server([&](const HttpRequest&) {
        if (IsLink(kPicturePath))
            return HttpAnswer{};
        RemoveFile(kPicturePath);
        std::filesystem::create_symlink(outside, DevicePath(kPicturePath));
        return HttpAnswer{.drop = true};
    });
    EXPECT_EQ(Upload(server.Url(), "picture"), "sent 200");
    const std::vector<HttpRequest> requests = server.Requests();
    ASSERT_THAT(requests, SizeIs(2));
    EXPECT_TRUE(Contains(requests[1].body, "\r\n\r\npicture\r\n--")) << requests[1].body;
    EXPECT_FALSE(Contains(requests[1].body, "secret"));
    std::filesystem::remove(outside);
}

TEST_F(FormUploads, AStalledServerFillsTheQueueButDelaysNoDoorAndNoStop) {
    HttpServer server;
    server.AnswerWith({.stall = true});
    WriteFile(kPicturePath, "picture");
    Queue(server.Url());
    ASSERT_THAT(server.WaitForRequests(1), SizeIs(1));
    for (size_t i = 0; i <= HttpControl::kMaxQueued; ++i)
        Queue(server.Url());
    EXPECT_THAT(LogLines("Http Event Reached Max"), SizeIs(1));
    item::kServerConnectMode.Set(kServerCloud);
    item::kCloudUploadUrl.Set(server.Url());
    CActivityControl::SendCaptureFile(kPicturePath, "a.jpg", false);
    EXPECT_FALSE(FileExists(kPicturePath)) << "a picture that finds the queue full";

    AddUser({.id = "P1", .card = "00123456"});
    Swipe('A', "123456");
    Advance(1s);
    EXPECT_THAT(RelayTimeline(1), ElementsAre(OpensAt(100ms)));
    Restart();
    EXPECT_THAT(server.Requests(), SizeIs(1));
}

class Snapshots : public DoorStation {
protected:
    static CThirdCamPicControl& Camera() { return *CThirdCamPicControl::GetInstance(); }
    size_t UrlRequests() const { return Sent(peer::kOnvif, MSG_P2ONVIFCLIENT_GET_SNAPSHOT_URL).size(); }
};

TEST_F(Snapshots, AreFetchedWithTheLoginInTheUrlAndRetriedTwice) {
    int failuresLeft = 4;
    const HttpServer camera([&](const HttpRequest& request) -> HttpAnswer {
        if (request.Header("Authorization") != "Basic YWRtaW46cEBzcw==")
            return {.status = 401, .headers = {"WWW-Authenticate: Basic realm=\"camera\""}};
        return failuresLeft-- > 0 ? HttpAnswer{.status = 500, .body = "broken"} : HttpAnswer{.body = Picture(9000)};
    });
    item::kCameraAddress.Set("camera");
    Set(item::kFixedSnapshotUrl, Format("http://admin:p%%40ss@127.0.0.1:%d/snap", camera.Port()));
    Camera().AddTask("first", "/data/first.jpg");
    Camera().AddTask("second", "/data/second.jpg");
    ASSERT_TRUE(Eventually([] { return FileExists("/data/second.jpg"); }));
    EXPECT_TRUE(ReadFile("/data/second.jpg") == Picture(9000));
    EXPECT_FALSE(FileExists("/data/first.jpg"));
    EXPECT_THAT(LogLines("try again"), SizeIs(3));
    EXPECT_FALSE(Logged("%40ss") || Logged("p@ss"));
}

TEST_F(Snapshots, APictureHalfWrittenAtAPowerCutIsGoneAtTheNextStart) {
    Restart([] {
        WriteFile("/config/download_1767000000.tmp", "half a picture");
        WriteFile("/config/download.txt", "not ours");
    });
    EXPECT_THAT(ListFolder("/config/"),
                testing::AllOf(Not(testing::Contains("download_1767000000.tmp")), testing::Contains("download.txt")));
}

TEST_F(Snapshots, TheOnvifClientIsAskedOnAChangeAndFourTimesAtMost) {
    Camera().AddTask("a", kPicturePath);
    Announce();
    EXPECT_EQ(UrlRequests(), 0u);

    item::kFoundSnapshotUrl.Set("http://127.0.0.1:1/stale");
    Set(item::kCameraAddress, "camera");
    for (int answer = 0; answer < 4; ++answer)
        Camera().RetryGetSnapshot(5);
    EXPECT_EQ(UrlRequests(), 4u);
    EXPECT_EQ(item::kFoundSnapshotUrl.Get(), "");

    Camera().AddTask("a", kPicturePath);
    Settle();
    EXPECT_EQ(UrlRequests(), 5u);
}

}  // namespace
