// Runs the scripts of this folder and of examples/ through the real host. Their comments say what must happen:
//
//   #> TEXT     the output holds TEXT, after what the previous such line found
//   #& TEXT     the output holds TEXT too, in any order with the #> line before it, as when two threads print them
//   #! TEXT     the output never holds TEXT
//   #http TEXT  the web server at 127.0.0.1:8080 got a request for TEXT
//   #file PATH SAMPLE    the device has this file of examples/ at PATH
//   #reader ADDRESS      a secure OSDP reader is on port A from the start, and has identified itself by this line
//   #card HEX BITS       that reader reads this card
//   #pin DIGITS          the digits and Enter on that reader's keypad

#include <filesystem>

#include "platform/util/Text.h"
#include "support/Eventually.h"
#include "support/FakeReader.h"
#include "support/HttpServer.h"
#include "support/Platform.h"
#include "support/Process.h"

namespace {

constexpr std::string_view kExampleServer = "127.0.0.1:8080";

std::vector<std::string> ScriptsIn(std::initializer_list<const char*> folders) {
    std::vector<std::string> scripts;
    for (const char* folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(ProjectPath(folder))) {
            if (entry.path().extension() == ".script")
                scripts.push_back(std::string(folder) + '/' + entry.path().filename().string());
        }
    }
    std::ranges::sort(scripts);
    return scripts;
}

std::vector<std::string> LinesMarked(std::string_view script, std::string_view mark) {
    std::vector<std::string> lines;
    for (const std::string_view line : Split(script, "\n")) {
        if (line.starts_with(mark))
            lines.emplace_back(line.substr(mark.size()));
    }
    return lines;
}

/// A secure OSDP reader at the far end of a pseudo-terminal.
class WiredReader {
public:
    explicit WiredReader(int address) : m_reader(static_cast<uint8_t>(address), true) { m_bus.Start(); }

    std::vector<std::string> HostOptions() const { return {"--rs485", "0=" + m_bus.Device()}; }

    /// The request for its local status is the last step before polling.
    bool WaitUntilIdentified() {
        return Eventually([this] {
            const std::lock_guard lock(m_bus.mutex);
            return m_reader.TakeCommands().find("LSTAT") != std::string::npos;
        });
    }

    void PresentCard(std::string_view hex, int bits) {
        const std::lock_guard lock(m_bus.mutex);
        m_reader.PresentCard(hex, bits);
    }

    void Type(std::string_view digits) {
        const std::lock_guard lock(m_bus.mutex);
        m_reader.Type(std::string(digits) + '\r');
    }

private:
    FakeReader m_reader;
    FakeBus m_bus{{&m_reader}};
};

class Script : public testing::TestWithParam<std::string> {
protected:
    std::string WithOurServer(std::string text) const {
        for (size_t at = 0; (at = text.find(kExampleServer, at)) != std::string::npos; ++at)
            text.replace(at, kExampleServer.size(), Format("127.0.0.1:%d", m_server.Port()));
        return text;
    }

    /// Types the script, and at each expectation waits for it: a slow machine then changes nothing but the duration.
    void Play(HostProcess& host, std::string_view script) {
        ASSERT_TRUE(host.Expect(" ready\n")) << host.Errors();
        const std::vector<std::string_view> lines = Split(script, "\n");
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            if (line.starts_with("#> ")) {
                std::vector<std::string> texts{std::string(line.substr(3))};
                while (i + 1 < lines.size() && lines[i + 1].starts_with("#& "))
                    texts.emplace_back(lines[++i].substr(3));
                ASSERT_TRUE(host.ExpectAll(texts)) << line << '\n' << host.Output() << host.Errors();
            } else if (line.starts_with("#reader "))
                ASSERT_TRUE(m_reader->WaitUntilIdentified()) << host.Output() << host.Errors();
            else if (const auto words = Split(line, " "); line.starts_with("#card "))
                m_reader.value().PresentCard(words.at(1), ToInt(words.at(2)));
            else if (line.starts_with("#pin "))
                m_reader.value().Type(words.at(1));
            else
                host.Type(line);
        }
    }

    const TemporaryFolder m_root;
    const HttpServer m_server;
    std::optional<WiredReader> m_reader;
};

TEST_P(Script, DoesWhatItsCommentsSay) {
    const std::string script = WithOurServer(ReadProjectFile(GetParam()));
    for (const std::string& file : LinesMarked(script, "#file /")) {
        const auto words = Split(file, " ");
        m_root.Write(words.at(0), ReadProjectFile("examples/" + std::string(words.at(1))));
    }
    if (const std::vector<std::string> addresses = LinesMarked(script, "#reader "); !addresses.empty())
        m_reader.emplace(ToInt(addresses.front()));
    HostProcess host(m_root.Path(), m_reader ? m_reader->HostOptions() : std::vector<std::string>());
    ASSERT_NO_FATAL_FAILURE(Play(host, script));

    const std::vector<std::string> targets = LinesMarked(script, "#http ");
    std::vector<std::string> requested;
    for (const HttpRequest& request : m_server.WaitForRequests(targets.size()))
        requested.push_back(request.target);
    EXPECT_EQ(requested, targets);

    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    for (const std::string& text : LinesMarked(script, "#! "))
        EXPECT_THAT(host.Output(), Not(HasSubstr(text)));
}

std::string NameOf(const testing::TestParamInfo<std::string>& info) {
    std::string name = std::filesystem::path(info.param).stem();
    std::ranges::replace(name, '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Host, Script, testing::ValuesIn(ScriptsIn({"examples", "tests/scenarios"})), NameOf);

}  // namespace
