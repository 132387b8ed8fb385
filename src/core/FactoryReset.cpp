#include "core/FactoryReset.h"

#include <algorithm>
#include <string>

#include "core/OldConfigCompat.h"
#include "events/DoorHistoryControl.h"
#include "events/EventLogControl.h"
#include "events/EventReportControl.h"
#include "events/EventTriggerRuleControl.h"
#include "events/OfflineDataControl.h"
#include "management/DclientControl.h"
#include "platform/config/Config.h"
#include "platform/config/Store.h"
#include "platform/util/DeviceFiles.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "readers/Osdp485Control.h"
#include "settings/History.h"
#include "settings/WritesBehind.h"

namespace {

constexpr const char* kFactoryFolders[] = {
    "/app/resources/rings", "/backup", "/config/Door/Key", "/config/Door/Log", "/config/Door/Media", "/config/Phone",
    "/data/UserData",       "/tmp",    "/var/log"};

/// Stands for a reset that has begun and is not known to be whole: the next start erases every file in the erased
/// folders before any store opens. It lies in one of them, and goes last.
constexpr const char* kResetMarkFolder = "/config";
constexpr const char* kResetMark = "/config/doorphone.db.reset";

/// What waits in memory would otherwise reach the disk again once the files are gone. It is dropped only once the
/// store is erased: a reset that fails leaves the device working as it was.
bool ForgetWhatWaits() {
    GetDoorHistoryControl()->Forget();
    GetHistoryInstance()->Forget();
    CWritesBehind::GetInstance()->Forget();
    GetEventLogControl()->Forget();
    GetOsdp485Control()->Forget();
    CDclientControl::GetInstance()->ForgetDeliveries();
    const bool rules = GetEventTriggerRuleControl()->Forget();
    CEventReportControl::GetInstance()->Forget();
    return COfflineDataControl::GetInstance()->Forget() && rules;
}

/// Whether files were removed, and whether all of them were.
struct Removal {
    bool any = false;
    bool all = true;
};

void EmptyFolder(const std::string& folder, Removal& removal);

void Remove(const std::string& path, Removal& removal) {
    const bool removed = RemoveTree(path);
    removal.any |= removed;
    removal.all &= removed;
    if (!removed)
        kt_log_err("%s-%s-%d: %s could not be removed", KT_HERE, path.c_str());
}

/// The stores that stay open are erased in place, so their files stay, and a store's writes after the reset last.
void RemoveUnlessInUse(const std::string& path, Removal& removal) {
    if (path == kResetMark)
        return;
    if (Store::IsInUse(path))
        return EmptyFolder(path, removal);
    Remove(path, removal);
}

void EmptyFolder(const std::string& folder, Removal& removal) {
    // The link is the device's, but what it leads to may lie outside the root: only the link goes.
    if (IsLink(folder)) {
        Remove(folder, removal);
        removal.all &= SyncFolder(folder.substr(0, folder.rfind('/') + 1));
        return;
    }
    for (const std::string& name : ListFolder(folder))
        RemoveUnlessInUse(folder + '/' + name, removal);
}

/// First of all, so that a full disk has room for the stores' erasure. The removals are made durable.
Removal RemoveFiles() {
    Removal removal;
    for (const std::string_view name : kErasedFolders) {
        const std::string folder(name);
        EmptyFolder(folder, removal);
        removal.all &= SyncFolder(folder) || !FileExists(folder);
    }
    return removal;
}

bool RemoveMark() {
    if (RemoveFile(kResetMark) && (SyncFolder(kResetMarkFolder) || !FileExists(kResetMarkFolder)))
        return true;
    kt_log_err("%s-%s-%d: %s could not be removed: the next start erases the device again", KT_HERE, kResetMark);
    return false;
}

/// The store is erased a second time once nothing waits: what reached it in between is gone too.
int EraseStoreAndWhatWaits(bool& forgotten) {
    const int erased = cfg_reset_to_factory();
    if (erased < 0)
        return erased;
    forgotten = ForgetWhatWaits();
    return std::max(erased, cfg_reset_to_factory() == 0 ? 0 : 1);
}

}  // namespace

bool MakeFactoryFolders() {
    for (const char* folder : kFactoryFolders) {
        if (!MakeFolders(folder))
            return false;
    }
    return true;
}

Erasure EraseDevice() {
    kt_log_info("%s-%s-%d: erasing every setting and record", KT_HERE);
    bool marked = WriteFile(kResetMark, "");
    Removal files = RemoveFiles();
    bool forgotten = false;
    const int store = EraseStoreAndWhatWaits(forgotten);
    if (store < 0) {
        // The files' removal may have made room for the mark.
        marked = marked || WriteFile(kResetMark, "");
        if (marked)
            kt_log_err("%s-%s-%d: the settings and records were not erased: they are erased at the restart", KT_HERE);
        else
            kt_log_err("%s-%s-%d: the settings and records were not erased: the device keeps them", KT_HERE);
    } else {
        // A worker may have written a platform's file meanwhile; once the store is erased, it writes none.
        const Removal late = RemoveFiles();
        files.any |= late.any;
        files.all &= late.all;
    }
    const bool remade = MakeFactoryFolders() && TouchFile(kConfigMigratedMarker);
    if (store == 0 && files.all && remade && forgotten && RemoveMark())
        return Erasure::Whole;
    if (!marked)
        RemoveFile(kResetMark);  // Its folder may not have been made durable: no start is to find it.
    kt_log_err("%s-%s-%d: the device may keep some of what it had", KT_HERE);
    return store >= 0 || files.any || marked ? Erasure::Partly : Erasure::Nothing;
}

bool ResetWaitsForStart() {
    return FileExists(kResetMark);
}

bool FinishResetAtStart() {
    const Removal files = RemoveFiles();
    return files.all && RemoveMark();
}
