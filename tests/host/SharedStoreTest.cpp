#include <string>

#include "platform/util/Text.h"
#include "support/Platform.h"
#include "support/Process.h"
#include "support/StoreWriter.h"

// Another process of the device, such as the web server, saves settings in the running host's store and announces
// their section: what it saved is what the door does next.

namespace {

class SharedStore : public testing::Test {
protected:
    std::string Root() const { return m_folder.Path() + "/root"; }

    /// Starts the host with Ann's card on relay 1, which closes again after a second.
    HostProcess& Start() {
        m_host.emplace(Root());
        m_host->Type("set 51 993 1");
        m_host->Type("set 51 544 1");
        m_host->Type("user add id=P1 name=Ann card=00123456");
        EXPECT_TRUE(m_host->Expect(" user P1 added\n")) << m_host->Errors();
        m_other.emplace(Root() + "/config/doorphone.db");
        return *m_host;
    }

    /// The seconds since the host's start that its last line with this text shows.
    double LastTime(std::string_view text) const {
        const std::string output = m_host->Output();
        const size_t line = output.rfind(text);
        EXPECT_NE(line, std::string::npos) << text;
        return std::stod(output.substr(output.rfind('\n', line) + 1));
    }

    TemporaryFolder m_folder;
    std::optional<HostProcess> m_host;
    std::optional<StoreWriter> m_other;
};

TEST_F(SharedStore, ALockdownAndAHoldTimeThatAnotherProcessSavesAreInForceAtTheNextCard) {
    HostProcess& host = Start();
    m_other->Save(51, 609, "1");
    host.Type("msg 0x5003c 51 0 4 0=609");
    host.Type("card A 123456");
    host.Type("get 51 609");
    EXPECT_TRUE(host.Expect("Status: Failed, Reason: Lock down") && host.Expect(" item 51 609 1\n")) << host.Output();

    m_other->Save(51, 609, "0");
    m_other->Save(51, 544, "3");
    host.Type("msg 0x5003c 51 0 4 0=544");
    host.Type("card A 123456");
    ASSERT_TRUE(host.Expect(" relay 1 1\n") && host.Expect(" relay 1 0\n")) << host.Output();
    EXPECT_GE(LastTime(" relay 1 0\n") - LastTime(" relay 1 1\n"), 2.9);

    m_other->Save(51, 609, "on");  // A bad text locks the door down, as it does when typed in.
    host.Type("msg 0x5003c 51 0");
    host.Type("card A 123456");
    host.Type("get 51 609");
    EXPECT_TRUE(host.Expect("Status: Failed, Reason: Lock down") &&
                host.Expect(" item 51 609 1 (safe value; stored \"on\")\n"))
        << host.Output();
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
}

TEST_F(SharedStore, NeitherProcessLosesAChangeWhenBothChangeTheSectionAtOnce) {
    constexpr int kChanges = 30;
    HostProcess& host = Start();
    for (int change = 0; change < kChanges; ++change) {
        host.Type(Format("set 51 %d ours%d", 3000 + change, change));  // The host goes on while this one writes.
        m_other->Save(51, 4000 + change, Format("theirs%d", change));
        host.Type("msg 0x5003c 51 0");
    }
    for (int change = 0; change < kChanges; ++change)
        host.Type(Format("get 51 %d\nget 51 %d", 3000 + change, 4000 + change));
    for (int change = 0; change < kChanges; ++change) {
        ASSERT_TRUE(host.Expect(Format(" item 51 %d ours%d\n", 3000 + change, change)) &&
                    host.Expect(Format(" item 51 %d theirs%d\n", 4000 + change, change)))
            << host.Output();
    }
    ASSERT_EQ(host.Finish(), 0) << host.Errors();
    for (int change = 0; change < kChanges; ++change) {
        EXPECT_EQ(m_other->Stored(51, 3000 + change), Format("ours%d", change));
        EXPECT_EQ(m_other->Stored(51, 4000 + change), Format("theirs%d", change));
    }
}

}  // namespace
