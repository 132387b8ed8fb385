#include "host/Host.h"

#include <fcntl.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/Limits.h"
#include "host/Console.h"
#include "host/HostError.h"
#include "host/HostSignals.h"
#include "host/LineReader.h"
#include "host/Report.h"
#include "host/Root.h"
#include "host/Station.h"
#include "host/Words.h"
#include "management/UdpDiscover.h"
#include "platform/device/Rs485.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Log.h"

namespace {

void AwaitStopSignal(const sigset_t& signals) {
    for (int received = 0; sigwait(&signals, &received) != 0 || received == SIGUSR1;) {
        if (received == SIGUSR1)
            EndPause();
    }
}

std::vector<LineReader> OpenInputs(const std::vector<std::string>& scripts) {
    Descriptor standardInput(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    std::vector<LineReader> inputs;
    for (const std::string& script : scripts) {
        Descriptor fd(open(script.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd || std::filesystem::is_directory(script))
            throw HostError("cannot read " + script + ": " + std::strerror(fd ? EISDIR : errno));
        inputs.emplace_back(std::move(fd));
    }
    inputs.emplace_back(std::move(standardInput));
    return inputs;
}

/// A reader port by its number, 0 to 7, or by its letter, A to H.
int ReaderPort(const std::string& name) {
    const int letter = name.size() == 1 ? std::toupper(static_cast<unsigned char>(name[0])) : 0;
    if (letter >= 'A' && letter < 'A' + kReaderPortCount)
        return letter - 'A';
    try {
        return static_cast<int>(Words::ToNumber(name, "the PORT of --rs485", 0, kReaderPortCount - 1));
    } catch (const HostError&) {
        throw HostError("the PORT of --rs485 must be a number from 0 to 7 or a letter from A to H, not \"" + name +
                        '"');
    }
}

void AttachSerialDevices(const std::vector<std::string>& ports) {
    for (const std::string& port : ports) {
        const size_t equals = port.find('=');
        if (equals == std::string::npos)
            throw HostError("--rs485 takes PORT=DEVICE, not \"" + port + '"');
        const auto number = ReaderPort(port.substr(0, equals));
        const std::string device = port.substr(equals + 1);
        if (access(device.c_str(), R_OK | W_OK) != 0)
            throw HostError("cannot use the serial device " + device + ": " + std::strerror(errno));
        board::AttachRs485(number, device);
    }
}

void StartDiscovery(int port) {
    const int socket = CUdpDiscover::GetInstance()->StartListen("0.0.0.0", port);
    if (socket < 0)
        throw HostError("cannot listen for discovery requests on port " + std::to_string(port) + "; the log says why");
    const auto owner = std::make_shared<Descriptor>(socket);
    Worker::Spawn("Discovery", [owner] { RecvThread(owner->Get()); });
}

class Host {
public:
    explicit Host(const HostOptions& options) : m_options(options) {}

    int Run() {
        Attempt([this] { RunDevice(); });
        return m_failed ? EXIT_FAILURE : EXIT_SUCCESS;
    }

private:
    void Attempt(const std::function<void()>& step) {
        try {
            step();
        } catch (const HostError& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            m_failed = true;
        }
    }

    /// The console has a worker of its own, so that a signal ends a start-up, a `wait` or a read alike.
    void RunDevice() {
        const sigset_t signals = HostSignals();
        m_inputs = OpenInputs(m_options.scripts);
        AttachSerialDevices(m_options.rs485);
        const Root root(m_options.root);
        if (!m_options.settings.empty())
            m_settings = LoadSettings(m_options.settings);

        const DeviceReporter reporter(m_options.payloads);
        Station station;
        Worker::Spawn("Console", [&] {
            Attempt([&] { RunConsole(station); });
            kill(getpid(), SIGTERM);
        });
        AwaitStopSignal(signals);
        Worker::StopAll();
    }

    void RunConsole(Station& station) {
        if (!station.Start())
            return;
        NoteUnusedValues(m_settings);
        if (m_options.discoveryPort != 0)
            StartDiscovery(m_options.discoveryPort);
        Report("ready");
        Console console(station, Report);
        for (LineReader& input : m_inputs) {
            for (std::optional<std::string> line; !console.HasQuit() && (line = input.Next());) {
                Attempt([&] { console.Execute(*line); });
                if (!console.HasQuit())
                    station.FinishInput();
            }
        }
        station.CatchUp();
    }

    const HostOptions& m_options;
    std::vector<LineReader> m_inputs;
    std::vector<ItemAddress> m_settings;
    bool m_failed = false;
};

}  // namespace

int RunHost(const HostOptions& options) {
    Clock::Uptime();  // The device starts now.
    kt_log_set_level(options.verbose ? LogLevel::Debug : LogLevel::Info);
    return Host(options).Run();
}
