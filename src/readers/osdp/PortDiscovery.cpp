#include <algorithm>
#include <map>
#include <string>

#include "common/items/Access.h"
#include "common/items/Readers.h"
#include "platform/config/Items.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "readers/ReaderPorts.h"
#include "readers/osdp/Port.h"

namespace osdp {
namespace {

/// The web server makes this file when it asks for a scan, and waits for it to go.
constexpr const char* kScanMarker = "/tmp/wait_osdp_scan";
constexpr Duration kPauseAfterPoll = 200ms;

/// It is plain on a secure port too: a reader that refuses it has still shown its address.
Buffer DiscoveryPoll(int address) {
    return BuildFrame({.address = static_cast<uint8_t>(address), .control = kHasCrc | 1, .code = Code::Poll});
}

/// A reader's doors go with it into whichever slot it now fills. A slot keeps its doors for a new reader, unless they
/// belong to a reader that is now in another slot. `owners` are the readers whose doors the slots hold: the one in
/// each, or the one that an earlier scan did not find there.
struct FilledSlots {
    /// The owners of those of the slots that are left empty.
    std::array<int, kOsdpReadersPerPort> doorsLeftBy{};
    /// The keys and texts of the items set.
    std::map<int, std::string> set;
};
FilledSlots FillSlots(int port, std::vector<int> addresses, const std::array<int, kOsdpReadersPerPort>& owners) {
    std::array<int, kOsdpReadersPerPort> doors{};
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot)
        doors[slot] = item::kOsdpDoorMask[ReaderIndex(port, slot)].Get();
    addresses.resize(kOsdpReadersPerPort, kNoAddress);
    const auto isFound = [&](int address) {
        return address != kNoAddress && std::ranges::find(addresses, address) != addresses.end();
    };
    FilledSlots filled;
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot) {
        const int address = addresses[slot];
        const auto was = std::ranges::find(owners, address);
        int mask = isFound(owners[slot]) ? 0 : doors[slot];
        if (address != kNoAddress && was != owners.end())
            mask = doors[was - owners.begin()];
        const IntItem addressItem = item::kOsdpAddress[ReaderIndex(port, slot)];
        const IntItem maskItem = item::kOsdpDoorMask[ReaderIndex(port, slot)];
        addressItem.Set(address);
        maskItem.Set(mask);
        filled.set.insert({{addressItem.key, std::to_string(address)}, {maskItem.key, std::to_string(mask)}});
        filled.doorsLeftBy[slot] = address == kNoAddress && !isFound(owners[slot]) ? owners[slot] : kNoAddress;
    }
    return filled;
}

}  // namespace

int Port::RequestScan() {
    const AutoLock lock(m_lock);
    if (m_discovered || !CheckIsOpen())
        return -1;
    m_discovered.emplace();
    return 0;
}

bool Port::IsScanRequested() {
    const AutoLock lock(m_lock);
    return m_discovered.has_value();
}

void Port::Scan() {
    const std::vector<int> before = EmptySlots();
    kt_log_info("%s-%s-%d:(%d)Discover is start", KT_HERE, m_number + 1);
    const bool finished = PollEveryAddress();
    kt_log_info("%s-%s-%d:(%d)Discover is over", KT_HERE, m_number + 1);

    const AutoLock lock(m_lock);
    // A reader given a slot since then holds its doors there.
    std::array<int, kOsdpReadersPerPort> owners{};
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot) {
        const bool isLeft =
            before[slot] == kNoAddress && std::ranges::find(before, m_doorsLeftBy[slot]) == before.end();
        owners[slot] = isLeft ? m_doorsLeftBy[slot] : before[slot];
    }
    // Half a scan would lose the readers at the higher addresses.
    FilledSlots filled = FillSlots(m_number, finished ? *m_discovered : before, owners);
    // A change saved while the scan ran, the one that stopped it too, was saved with the slots empty.
    if (SaveSection(section::kDoor) == 0) {
        m_doorsLeftBy = filled.doorsLeftBy;
    } else {
        // Back to what the store holds, and nothing left waiting to be saved: the doors that another process saves
        // later for a slot are then those of its reader.
        kt_log_err("%s-%s-%d: OSDP RS485 %d readers that the scan found cannot be saved: the slots stay as stored",
                   KT_HERE, m_number + 1);
        if (cfg_revert(section::kDoor, filled.set) != 0)
            kt_log_err("%s-%s-%d: the store cannot be read: the slots stay as the scan filled them", KT_HERE);
    }
    // A reload while the scan ran mapped the slots empty, and the readers found may not be those of before.
    if (m_services.onSlotsFilled)
        m_services.onSlotsFilled();
    EndScan();
    LoadReaders();
}

std::vector<int> Port::EmptySlots() {
    const AutoLock lock(m_lock);
    std::vector<int> addresses;
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot) {
        addresses.push_back(m_readers[slot].Address());
        ClearReaderItems(ReaderIndex(m_number, slot));
        m_readers[slot].ClearSecureChannelReaderInfo();
    }
    return addresses;
}

bool Port::PollEveryAddress() {
    for (int address = 0; address <= kHighestAddress; ++address) {
        {
            const AutoLock lock(m_lock);
            Write(DiscoveryPoll(address));
        }
        if (!Worker::Sleep(kPauseAfterPoll))
            return false;
    }
    return true;
}

Dispatch Port::NoteDiscovery(int address) {
    std::vector<int>& found = *m_discovered;
    if (std::ssize(found) == kOsdpReadersPerPort || address > kHighestAddress)
        return Dispatch::Handled;
    if (std::ranges::find(found, address) != found.end()) {
        kt_log_err("%s-%s-%d:There are devices with the same address present!", KT_HERE);
        return Dispatch::DuplicateAddress;
    }
    found.push_back(address);
    kt_log_info("%s-%s-%d:Rs485(%d)Find Addr=%d CurNum=%d", KT_HERE, m_number + 1, address,
                static_cast<int>(found.size()));
    return Dispatch::Handled;
}

void Port::EndScan() {
    if (!m_discovered)
        return;
    m_discovered.reset();
    RemoveFile(kScanMarker);
}

}  // namespace osdp
