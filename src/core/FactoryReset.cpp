#include "core/FactoryReset.h"

#include <string>

#include "core/OldConfigCompat.h"
#include "events/DoorHistoryControl.h"
#include "events/EventLogControl.h"
#include "events/EventReportControl.h"
#include "events/EventTriggerRuleControl.h"
#include "events/OfflineDataControl.h"
#include "platform/config/Config.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "readers/Osdp485Control.h"

namespace {

constexpr const char* kFactoryFolders[] = {
    "/app/resources/rings", "/backup", "/config/Door/Key", "/config/Door/Log", "/config/Door/Media", "/config/Phone",
    "/data/UserData",       "/tmp",    "/var/log"};

/// Every file in these is a setting, a record or an upload of the device's. The log in "/var/log", this run's
/// sockets and locks in "/run", and the firmware's own files in "/app" are not.
constexpr const char* kErasedFolders[] = {"/backup", "/config", "/data", "/sdcard", "/tmp"};

/// What waits in memory would otherwise reach the disk again once the files are gone.
bool ForgetWhatWaits() {
    GetDoorHistoryControl()->Forget();
    GetEventLogControl()->Forget();
    GetOsdp485Control()->Forget();
    const bool rules = GetEventTriggerRuleControl()->Forget();
    CEventReportControl::GetInstance()->Forget();
    return COfflineDataControl::GetInstance()->Forget() && rules;
}

bool EmptyFolder(const std::string& folder);

/// The stores that stay open are erased in place, so their files stay, and a store's writes after the reset last.
bool RemoveUnlessInUse(const std::string& path) {
    return Store::IsInUse(path) ? EmptyFolder(path) : RemoveTree(path);
}

bool EmptyFolder(const std::string& folder) {
    bool removed = true;
    for (const std::string& name : ListFolder(folder))
        removed = RemoveUnlessInUse(folder + '/' + name) && removed;
    return removed;
}

bool RemoveFiles() {
    bool removed = true;
    for (const std::string folder : kErasedFolders)
        removed = EmptyFolder(folder) && removed;
    return removed;
}

}  // namespace

bool MakeFactoryFolders() {
    for (const char* folder : kFactoryFolders) {
        if (!MakeFolders(folder))
            return false;
    }
    return true;
}

bool EraseDevice() {
    kt_log_info("%s-%s-%d: erasing every setting and record", KT_HERE);
    const bool forgotten = ForgetWhatWaits();
    const bool erased = cfg_reset_to_factory() == 0 && RemoveFiles() && MakeFactoryFolders() &&
                        TouchFile(kConfigMigratedMarker) && forgotten;
    if (!erased)
        kt_log_err("%s-%s-%d: the device may keep some of what it had", KT_HERE);
    return erased;
}
