#include "readers/VirtualDoorControl.h"

#include <algorithm>
#include <map>
#include <string>

#include "common/items/Readers.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/Osdp485Control.h"
#include "readers/ReaderPorts.h"

void VirtualDoorControl::ClearDoorConfig() {
    const AutoLock lock(m_mappingLock);
    m_mapping.clear();
}

void VirtualDoorControl::ClearOSDPAddresses() {
    const AutoLock lock(m_addressLock);
    m_addresses = {};
}

void VirtualDoorControl::ReplaceWith(VirtualDoorControl& built) {
    const AutoLock mappingLock(m_mappingLock);
    const AutoLock addressLock(m_addressLock);
    m_mapping.swap(built.m_mapping);
    m_addresses.swap(built.m_addresses);
}

void VirtualDoorControl::ParseDoorConfig(std::string_view door, std::string_view entryReaders,
                                         std::string_view exitReaders) {
    ParseReaderList(door, entryReaders, kDirectionEntry);
    ParseReaderList(door, exitReaders, kDirectionExit);
}

void VirtualDoorControl::ParseReaderList(std::string_view door, std::string_view names, RELAY_DIRECTION direction) {
    for (const std::string_view name : SplitString(names, ';')) {
        const READER_TYPE_T osdpReader = ParseRS485Address(name);
        AddDoorMapping(osdpReader != kNoReader ? osdpReader : ParseReaderType(name), direction, door);
    }
}

void VirtualDoorControl::AddDoorMapping(READER_TYPE_T reader, RELAY_DIRECTION direction, std::string_view door) {
    const AutoLock lock(m_mappingLock);
    m_mapping[reader][direction].emplace_back(door);
}

std::vector<VirtualDoorControl::Door> VirtualDoorControl::GetAccessibleDoors(READER_TYPE_T reader) const {
    const AutoLock lock(m_mappingLock);
    std::vector<Door> doors;
    if (const auto found = m_mapping.find(reader); found != m_mapping.end()) {
        for (const auto& [direction, names] : found->second) {
            for (const std::string& name : names)
                doors.emplace_back(name, direction);
        }
    }
    return doors;
}

std::map<int, std::string> VirtualDoorControl::WriteOSDPAddrTocfg() const {
    std::map<int, std::string> set;
    for (int port = 0; port < kReaderPortCount; ++port) {
        const std::vector<int> addresses = GetOSDPAddress(port);
        for (int slot = 0; slot < kOsdpReadersPerPort; ++slot) {
            if (slot < std::ssize(addresses))
                Osdp485Control::WriteReaderAddrTocfg(port, slot, addresses[slot]);
            else
                Osdp485Control::ClearReaderInfo(port, slot);
            const int address = slot < std::ssize(addresses) ? addresses[slot] : kNoOsdpAddress;
            set.emplace(item::kOsdpAddress[ReaderIndex(port, slot)].key, std::to_string(address));
        }
    }
    return set;
}

std::vector<int> VirtualDoorControl::GetOSDPAddress(int port) const {
    const AutoLock lock(m_addressLock);
    return IsReaderPort(port) ? m_addresses[port] : std::vector<int>();
}

void VirtualDoorControl::NoteAddress(int port, int address) {
    const AutoLock lock(m_addressLock);
    std::vector<int>& addresses = m_addresses[port];
    if (std::ssize(addresses) < kOsdpReadersPerPort && std::ranges::find(addresses, address) == addresses.end())
        addresses.push_back(address);
}

READER_TYPE_T VirtualDoorControl::ParseReaderType(std::string_view name) {
    if (name == "Internal")
        return kInternalReader;
    for (int port = 0; port < kReaderPortCount; ++port) {
        if (name == Format("Wiegand_%c", PortLetter(port)))
            return WiegandReader(port);
        if (name == Format("RS485_%c_0", PortLetter(port)))
            return OsdpReader(port, 0);
    }
    kt_log_err("[%s-%s-%d] invalid reader: %s\n", KT_HERE, std::string(name).c_str());
    return kNoReader;
}

READER_TYPE_T VirtualDoorControl::ParseRS485Address(std::string_view name) {
    const std::vector<std::string_view> pieces = SplitString(name, '_');
    if (pieces.size() != 3 || pieces[0] != "RS485")
        return kNoReader;
    const int port = pieces[1].front() - PortLetter(0);
    if (!IsReaderPort(port)) {
        kt_log_info("[%s-%s-%d], OSDP addresses do not need to be processed\n", KT_HERE);
        return kNoReader;
    }
    // An address out of range would hand the door to a reader of another port, and a mistyped one ("5x", "x") to
    // another reader of this port.
    const int address = ParseDigits(pieces[2]).value_or(-1);
    if (address < 0 || address >= kOsdpAddressCount)
        return kNoReader;
    NoteAddress(port, address);
    return OsdpReader(port, address);
}

std::vector<std::string_view> VirtualDoorControl::SplitString(std::string_view text, char delimiter) {
    std::vector<std::string_view> pieces;
    for (const std::string_view piece : SplitKeepingEmpty(text, delimiter)) {
        if (const std::string_view trimmed = kt_strtrim(piece); !trimmed.empty())
            pieces.push_back(trimmed);
    }
    return pieces;
}
