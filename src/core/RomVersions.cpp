// The record of firmware versions, by which an upgrade is noticed.

#include <string>

#include "common/items/Status.h"
#include "core/Control.h"
#include "events/EventLogControl.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr const char* kRomVersionsPath = "/backup/rom_versions";
constexpr size_t kMaxVersionLength = 63;

struct RomVersions {
    std::string last;
    std::string current;
};

void TakeVersion(std::string_view line, std::string_view prefix, std::string& version) {
    if (line.starts_with(prefix))
        version = kt_strtrim(line.substr(prefix.size())).substr(0, kMaxVersionLength);
}

RomVersions ReadRomVersions() {
    const std::string content = ReadFile(kRomVersionsPath).value_or("");
    RomVersions versions;
    for (const std::string_view line : Split(content, "\n")) {
        TakeVersion(line, "LastRomVersion:", versions.last);
        TakeVersion(line, "CurRomVersion:", versions.current);
    }
    return versions;
}

void WriteRomVersions(const std::string& last, const std::string& current) {
    WriteFile(kRomVersionsPath, Format("LastRomVersion:%s\nCurRomVersion:%s\n", last.c_str(), current.c_str()));
}

}  // namespace

int CControl::OnDeviceEventLog() {
    const std::string running(kt_strtrim(item::kFirmwareVersion.Get()).substr(0, kMaxVersionLength));
    if (running.empty()) {
        kt_log_err("[%s-%s-%d], Device has no config rom version information\n", KT_HERE);
        return -1;
    }
    const RomVersions recorded = ReadRomVersions();
    if (recorded.last.empty() || recorded.current.empty()) {
        kt_log_info("[%s-%s-%d], Device has no previous version information\n", KT_HERE);
        WriteRomVersions(running, running);
    } else if (recorded.current != running) {
        const std::string change = recorded.current + ';' + running;
        GetEventLogControl()->Add(EventLogType::Upgrade, event_status::kOccurred, change.substr(0, kMaxVersionLength));
        WriteRomVersions(recorded.current, running);
    }
    return 0;
}
