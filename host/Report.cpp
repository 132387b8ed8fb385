#include "host/Report.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <mutex>

#include "platform/audio/SimulatedAudio.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Clock.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr std::string_view kLogTags[] = {"OPENDOOR_LOG:", "RFDOOR_LOG:", "DTMF_LOG:", "SIP_LOG:"};

/// A device's main process ends on a reboot, and so does the host: started again on the same root, it is the device
/// after the reboot.
void Rebooted() {
    Report("reboot");
    kill(getpid(), SIGTERM);
}

void ReportBoard(board::Part part, int number, int level) {
    if (part == board::Part::Relay)
        Report(Format("relay %d %d", number, level));
    else if (part == board::Part::Output)
        Report(Format("output %d %d", number, level));
    else if (part == board::Part::Reboot)
        Rebooted();
}

void ReportTaggedLine(LogLevel, std::string_view line) {
    for (const std::string_view tag : kLogTags) {
        if (const size_t start = line.find(tag); start != std::string_view::npos)
            return Report(std::string("log ").append(line.substr(start)));
    }
}

void ReportSend(int peer, const IpcMessage& message, bool withPayload) {
    std::string line = Format("ipc %d 0x%x %d %d %zu", peer, message.id, static_cast<int32_t>(message.wParam),
                              static_cast<int32_t>(message.lParam), message.data.size());
    if (withPayload && !message.data.empty())
        line += ' ' + ToHex(message.data);
    Report(line);
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string shown;
    for (const char character : text)
        shown += static_cast<unsigned char>(character) < ' ' ? '?' : character;
    return shown;
}

void Report(std::string_view line) {
    static constinit std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::printf("%.3f %s\n", std::chrono::duration<double>(Clock::Uptime()).count(), Printable(line).c_str());
    std::fflush(stdout);
}

DeviceReporter::DeviceReporter(bool withPayloads) {
    board::SetObserver(ReportBoard);
    audio::SetObserver([](std::string_view call) { Report(std::string("audio ").append(call)); });
    kt_log_set_observer(ReportTaggedLine);
    ipc_set_observer([withPayloads](int peer, const IpcMessage& sent) { ReportSend(peer, sent, withPayloads); });
}

DeviceReporter::~DeviceReporter() {
    board::SetObserver(nullptr);
    audio::SetObserver(nullptr);
    kt_log_set_observer(nullptr);
    ipc_set_observer(nullptr);
}
