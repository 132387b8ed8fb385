#include "host/Root.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/items/Status.h"
#include "core/FactoryReset.h"
#include "core/OldConfigCompat.h"
#include "host/HostError.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/offline/LogStorage.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr const char* kLockPath = "/run/doorphone.lock";

[[noreturn]] void FailToWrite(const std::string& folder) {
    throw HostError("cannot write to the root " + folder + ": " + std::strerror(errno));
}

/// The lock goes with the process, so one that was killed leaves nothing to clear up.
Descriptor Claim(const std::string& folder) {
    if (!TouchFile(kLockPath, kOwnerOnly))
        FailToWrite(folder);
    Descriptor lock(open(DevicePath(kLockPath).c_str(), O_RDWR | O_CLOEXEC));
    if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0)
        throw HostError("another host is running on the root " + folder);
    return lock;
}

bool LayOut() {
    // A device that is new has no old configuration to migrate.
    return MakeFactoryFolders() && (FileExists(kConfigDatabasePath) || TouchFile(kConfigMigratedMarker));
}

void FillRunTimeStatus() {
    item::kModel.Set("M41");
    item::kFirmwareVersion.Set(DOORPHONE_VERSION);
    item::kHardwareVersion.Set("1.0");
    item::kMacAddress.Set(devctrl_get_mac());
    item::kNetworkState.Set(kNetworkConnected);
    item::kCurrentIpAddress.Set("192.0.2.10");
    item::kCurrentSubnetMask.Set("255.255.255.0");
    item::kCurrentGateway.Set("192.0.2.1");
}

/// The log, on the same disk, may not be able to keep the line: the console has it too.
void Warn(const std::string& warning) {
    std::fprintf(stderr, "warning: %s\n", warning.c_str());
    std::fflush(stderr);
    kt_log_err("[%s-%s-%d] %s", KT_HERE, warning.c_str());
}

/// An empty file is what a power cut leaves of a database that was being made, and what a fault leaves of one that
/// held everything: either way the device has nothing stored, which its keeper must hear.
void WarnOfEmptyDatabase() {
    struct stat status {};
    if (lstat(DevicePath(kConfigDatabasePath).c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0)
        Warn(std::string("the database ") + kConfigDatabasePath + " is empty: the device starts as a new one");
}

}  // namespace

Root::Root(const std::string& folder) {
    if (folder.empty())
        throw HostError("the root must name a folder");
    SetDeviceRoot(folder);
    m_lock = Claim(folder);
    // First of all, so that a disk that a reset found full has room again.
    const bool finishesReset = ResetWaitsForStart();
    if (finishesReset && !FinishResetAtStart())
        throw HostError("cannot finish the factory reset on the root " + folder + ": a file stays");
    if (!LayOut() || !kt_log_open(kLogPath))
        FailToWrite(folder);
    if (finishesReset)
        kt_log_warn("[%s-%s-%d] finished a factory reset that a restart or a power cut had broken off", KT_HERE);
    WarnOfEmptyDatabase();
    if (const std::string error = cfg_open(); !error.empty())
        throw HostError(error);
    const bool full = DiskIsFull(kConfigDatabasePath);
    if (full)
        Warn(
            "the disk of the device's stores is full: the doors work, and no change is stored until there is room "
            "again");
    // The reports that nobody answers wait there: without it they would be lost. A full disk is said already.
    if (const SqliteLogStorage offline(kOfflineStorePath); !offline.Problem().empty() && !full)
        throw HostError(offline.Problem());
    FillRunTimeStatus();
}

Root::~Root() {
    cfg_close();
    kt_log_close();
}
