#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "common/Lock.h"
#include "common/records/Reader.h"
#include "platform/util/Singleton.h"

namespace osdp {
class Port;
class Reader;
enum class State;
enum class Dispatch;
}  // namespace osdp

/// The OSDP control panel: up to four readers on each of the eight ports. A reader index is 4 * port + slot.
///
/// Any thread may call it. A reader's card or PIN is authenticated with its port locked, so authentication may call
/// only the operations that are marked as taking no lock.
class Osdp485Control : public Singleton<Osdp485Control> {
public:
    using ICKeyCallback = std::function<void(void* context, int, int, int, READER_TYPE_T)>;

    Osdp485Control();
    ~Osdp485Control();

    void Init() { ReloadCfg(); }
    /// Starts and stops ports, and restarts the readers whose settings changed. Returns 0.
    int ReloadCfg();

    /// Starts a scan of the port's addresses, whose finds replace its readers. Returns 0 or -1.
    int OsdpDeviceDescover(int port);
    /// Starts to install a base key, 32 hexadecimal digits, in all the readers of the port. Returns 0 or -1.
    int OsdpSetSCBKValue(int port, int slot, std::string_view key);
    /// Drops every key but the factory one, and every key change, for a factory reset that erases the settings.
    void Forget();

    // These take no lock.
    /// The reader's bus address, or -1.
    int GetOSDPReaderAddress(int readerIndex) const;
    /// Green for five seconds, and a long beep.
    void OsdpOpenSuccStatus(int readerIndex);
    /// Red for five seconds, and three short beeps.
    void OsdpOpenFailStatus(int readerIndex);
    static void WriteReaderAddrTocfg(int port, int slot, int address);
    static void ClearReaderInfo(int port, int slot);
    static void ClearReaderInfoTocfg(int port);

    void SetStatus(int port, int slot, osdp::State state);
    /// Only stored: cards and PINs go straight to the card front end and to authentication.
    void SetICKeyCallbackFunction(void* context, ICKeyCallback callback);

    // For the extension board, which carries two of the ports.
    bool GetExtendBoardRs485Mode() const;
    osdp::Dispatch OnProcessMsg(int port, std::span<const uint8_t> frame);
    void Process_Sem_post(int boardPort);

private:
    /// Logs an index that is no reader's, and gives null for it.
    osdp::Reader* FindReader(int readerIndex) const;

    CLock m_reloadLock;
    std::array<CWaitEvent, kBoardPortCount> m_boardReplies;
    void* m_callbackContext = nullptr;
    ICKeyCallback m_callback;
    std::array<std::unique_ptr<osdp::Port>, kReaderPortCount> m_ports;
};

inline Osdp485Control* GetOsdp485Control() {
    return Osdp485Control::GetInstance();
}
