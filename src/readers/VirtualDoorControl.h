#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Lock.h"
#include "common/records/Reader.h"
#include "common/records/RelayDirection.h"
#include "platform/util/Singleton.h"

/// Which doors each reader may open, from the doors' lists of reader names ("Internal", "Wiegand_A", "RS485_B_3").
/// It also gathers the OSDP addresses that those names give for each port. Any thread may call it.
class VirtualDoorControl : public Singleton<VirtualDoorControl> {
public:
    /// A door's name, "1" to "8", and the side of it that the reader is on.
    using Door = std::pair<std::string, RELAY_DIRECTION>;

    void Init() {}
    void ClearDoorConfig();
    void ClearOSDPAddresses();

    /// Takes over a map that was built aside and that no other thread knows, so that nobody sees it half built.
    void ReplaceWith(VirtualDoorControl& built);

    /// Gives the door to the readers in its two lists, whose names stand between semicolons.
    void ParseDoorConfig(std::string_view door, std::string_view entryReaders, std::string_view exitReaders);
    void AddDoorMapping(READER_TYPE_T reader, RELAY_DIRECTION direction, std::string_view door);

    /// The doors that the reader is an exit of, then those that it is an entry of, each in the order added.
    std::vector<Door> GetAccessibleDoors(READER_TYPE_T reader) const;

    /// Fills the reader slots of every port with its addresses, and clears the slots that are left. Returns the keys
    /// and texts of the addresses set.
    std::map<int, std::string> WriteOSDPAddrTocfg() const;

    /// The first four addresses named for a port.
    std::vector<int> GetOSDPAddress(int port) const;
    std::vector<int> GetAOSDPAddress() const { return GetOSDPAddress(0); }
    std::vector<int> GetBOSDPAddress() const { return GetOSDPAddress(1); }
    std::vector<int> GetCOSDPAddress() const { return GetOSDPAddress(2); }
    std::vector<int> GetDOSDPAddress() const { return GetOSDPAddress(3); }
    std::vector<int> GetEOSDPAddress() const { return GetOSDPAddress(4); }
    std::vector<int> GetFOSDPAddress() const { return GetOSDPAddress(5); }
    std::vector<int> GetGOSDPAddress() const { return GetOSDPAddress(6); }
    std::vector<int> GetHOSDPAddress() const { return GetOSDPAddress(7); }

    // Both give `kNoReader` for a name that they do not know.
    static READER_TYPE_T ParseReaderType(std::string_view name);
    /// Also notes the address for its port.
    READER_TYPE_T ParseRS485Address(std::string_view name);

    /// The pieces without the blanks around them. Empty ones are left out.
    static std::vector<std::string_view> SplitString(std::string_view text, char delimiter);

private:
    void ParseReaderList(std::string_view door, std::string_view names, RELAY_DIRECTION direction);
    void NoteAddress(int port, int address);

    mutable CLock m_mappingLock;
    std::map<READER_TYPE_T, std::map<RELAY_DIRECTION, std::vector<std::string>>> m_mapping;

    mutable CLock m_addressLock;
    std::array<std::vector<int>, kReaderPortCount> m_addresses;
};
