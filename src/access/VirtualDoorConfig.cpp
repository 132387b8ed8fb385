// The map of readers to doors comes from the doors' reader lists or, while all of those are empty, from the readers'
// own older settings. When the lists are in force the older settings are rewritten from them.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "access/Credentials.h"
#include "access/ICKeyControl.h"
#include "common/items/Access.h"
#include "common/items/Readers.h"
#include "platform/config/Items.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"
#include "readers/Osdp485Control.h"
#include "readers/VirtualDoorControl.h"
#include "readers/WiegandControl.h"

namespace {

constexpr int DoorBit(int relay) {
    return 0x80 >> relay;
}

/// False when every list is empty.
bool MapReaderLists(VirtualDoorControl& map) {
    bool anyListed = false;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        const std::string entry = item::kDoorEntryReaders[relay].Get();
        const std::string exit = item::kDoorExitReaders[relay].Get();
        map.ParseDoorConfig(std::string{RelayDigit(relay)}, entry, exit);
        anyListed |= !entry.empty() || !exit.empty();
    }
    return anyListed;
}

std::string ReaderListFromOlderSettings(int relay) {
    std::string readers = "Internal";
    for (int port = 0; port < kReaderPortCount; ++port) {
        if (item::WiegandRelayEnable(port, relay).IsOn())
            readers += Format(";Wiegand_%c", 'A' + port);
    }
    for (int channel = 0; channel < kReaderChannelCount; ++channel) {
        const int address = item::kOsdpAddress[channel].Get();
        if (address != kNoOsdpAddress && (item::kOsdpDoorMask[channel].Get() & DoorBit(relay)))
            readers += Format(";RS485_%c_%d", 'A' + channel / kOsdpReadersPerPort, address);
    }
    return readers;
}

/// The keys and texts of the door settings rewritten.
using Rewritten = std::map<int, std::string>;

void Rewrite(const IntItem& item, int value, Rewritten& rewritten) {
    item.Set(value);
    rewritten.insert_or_assign(item.key, std::to_string(value));
}

/// A port whose Wiegand reader opens no door is switched to RS-485.
void RewriteWiegandSettings(int port, Rewritten& rewritten) {
    const std::string doors = DoorsOfReader(WiegandReader(port));
    for (int relay = 0; relay < kRelayCount; ++relay)
        Rewrite(item::WiegandRelayEnable(port, relay), Contains(doors, RelayDigit(relay)), rewritten);
    Rewrite(item::kReaderPortMode[port], doors.empty(), rewritten);
}

void RewriteOsdpDoorMasks(int port, Rewritten& rewritten) {
    int channel = port * kOsdpReadersPerPort;
    for (const int address : VirtualDoorControl::GetInstance()->GetOSDPAddress(port)) {
        int mask = 0;
        for (const char door : DoorsOfReader(OsdpReader(port, address)))
            mask |= DoorBit(door - RelayDigit(0));
        Rewrite(item::kOsdpDoorMask[channel++], mask, rewritten);
    }
}

void ReloadReaders() {
    GetWiegandControl()->ReloadCfg();
    GetOsdp485Control()->ReloadCfg();
}

/// The older settings rewritten in memory, until the store holds them. They are stored on a thread of their own, since
/// the store's forced write may take long on a slow flash chip and the rewrite may come from the loop that moves the
/// relays. One save at a time; a rewrite that comes during a save is stored by another one right after it.
struct RewriteSave {
    std::mutex mutex;
    bool running = false;
    bool wanted = false;
    /// Counts the rewrites, so that a refused save undoes nothing that a later rewrite set.
    uint64_t rewrites = 0;
    /// Every key rewritten since the store last held them all.
    Rewritten unsaved;
};

/// Never destroyed: its thread may still be ending as the process exits.
RewriteSave& TheRewriteSave() {
    static auto* const save = new RewriteSave;
    return *save;
}

/// Held while the older settings are rewritten in memory, and while a refused save undoes them.
CLock& RewriteLock() {
    static auto* const lock = new CLock;
    return *lock;
}

/// One that the store refuses is undone, so that nothing waits in memory to be saved: the older settings that another
/// process saves later, once it has emptied the lists, are then what the readers open.
void UndoRefusedRewrite(uint64_t rewrite) {
    RewriteSave& save = TheRewriteSave();
    {
        const AutoLock lock(RewriteLock());
        Rewritten refused;
        {
            const std::lock_guard guard(save.mutex);
            if (save.rewrites != rewrite)
                return;  // A later rewrite is saved next, and undone if that is refused too.
            refused = std::exchange(save.unsaved, {});
        }
        kt_log_err(
            "%s-%s-%d: the readers' settings rewritten from the doors' lists cannot be saved: they stay as stored",
            KT_HERE);
        if (cfg_revert(section::kDoor, refused) != 0)
            kt_log_err("%s-%s-%d: the store cannot be read: the rewritten settings stay in memory", KT_HERE);
    }
    ReloadReaders();
}

void SaveRewrites() {
    RewriteSave& save = TheRewriteSave();
    for (;;) {
        uint64_t rewrite = 0;
        {
            const std::lock_guard guard(save.mutex);
            save.wanted = false;
            rewrite = save.rewrites;
        }
        const bool stored = SaveSection(section::kDoor) == 0;
        if (!stored)
            UndoRefusedRewrite(rewrite);
        const std::lock_guard guard(save.mutex);
        if (!save.wanted) {
            if (stored)
                save.unsaved.clear();
            save.running = false;
            return;
        }
    }
}

void RewriteOlderSettings() {
    RewriteSave& save = TheRewriteSave();
    {
        const AutoLock lock(RewriteLock());
        Rewritten rewritten = VirtualDoorControl::GetInstance()->WriteOSDPAddrTocfg();
        for (int port = 0; port < kReaderPortCount; ++port) {
            RewriteWiegandSettings(port, rewritten);
            RewriteOsdpDoorMasks(port, rewritten);
        }
        const std::lock_guard guard(save.mutex);
        ++save.rewrites;
        save.wanted = true;
        rewritten.merge(save.unsaved);
        save.unsaved = std::move(rewritten);
    }
    // The readers take the rewritten settings at once, as the map that they open by does.
    ReloadReaders();
    {
        const std::lock_guard guard(save.mutex);
        if (save.running)
            return;
        save.running = true;
    }
    if (Worker::Spawn("DoorReaders", SaveRewrites))
        return;
    const std::lock_guard guard(save.mutex);
    save.running = false;
    // As the device stops, no thread starts, and the caller may be the loop: the next start rewrites them again.
    kt_log_err("%s-%s-%d: the readers' settings rewritten from the doors' lists are not saved as the device stops",
               KT_HERE);
}

}  // namespace

bool ICKeyControl::RebuildDoorMap() {
    // One rebuild at a time, each reading the settings anew, so that the last one to end has read the last change.
    static CLock rebuilding;
    const AutoLock lock(rebuilding);
    // Built aside, so that a card that comes meanwhile meets the old map or the new one.
    VirtualDoorControl map;
    const bool listsInForce = MapReaderLists(map);
    if (!listsInForce) {
        for (int relay = 0; relay < kRelayCount; ++relay)
            map.ParseDoorConfig(std::string{RelayDigit(relay)}, ReaderListFromOlderSettings(relay), "");
    }
    VirtualDoorControl::GetInstance()->ReplaceWith(map);
    item::kDoorReaderListsInForce.Set(listsInForce);
    return listsInForce;
}

void ICKeyControl::ReloadVirtualDoorCfg() {
    if (RebuildDoorMap())
        RewriteOlderSettings();
}
