#include "readers/Osdp485Control.h"

#include <algorithm>
#include <bitset>

#include "access/AuthenticationControl.h"
#include "access/ICKeyControl.h"
#include "common/items/Readers.h"
#include "platform/device/Device.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/RFCardControl.h"
#include "readers/ReaderPorts.h"
#include "readers/osdp/Port.h"

namespace {

constexpr int kOsdpPortMode = 1;
/// The reader ports that an extension board carries begin here.
constexpr int kFirstBoardPort = 2;

bool IsSlot(int slot) {
    return slot >= 0 && slot < kOsdpReadersPerPort;
}

bool CheckReader(int port, int slot) {
    const bool exists = IsReaderPort(port) && IsSlot(slot);
    if (!exists)
        kt_log_err("%s-%s-%d:OsdpPD(485=%d,index=%d) is not exist ", KT_HERE, port + 1, slot);
    return exists;
}

/// The number that people know a port or a slot by. Any value may come in a message.
int Ordinal(int index) {
    return static_cast<int>(static_cast<unsigned>(index) + 1);
}

bool HasDebugMarker(int port) {
    return FileExists("/tmp/osdpdebug") || FileExists(Format("/tmp/osdpdebug%d", port));
}

void DeliverCard(int readerIndex, osdp::Bytes card) {
    rfid_data_t record{.kind = RFID_TYPE_OSDP, .count = {static_cast<int32_t>(card.size())}};
    std::ranges::copy(card, record.data[0]);
    GetRFCardControl()->OnNewCard(record, readerIndex);
}

void DeliverPin(int readerIndex, const KeypadPin& pin) {
    GetAuthenticationControl()->OnKeypadPin(pin.digits, {pin.typedSince, pin.enteredAt}, kNoChannel, readerIndex);
    GetAuthenticationControl()->ResetTimer(FactorReaderOf(readerIndex, false));
}

}  // namespace

Osdp485Control::Osdp485Control() {
    for (int port = 0; port < kReaderPortCount; ++port) {
        m_ports[port] = std::make_unique<osdp::Port>(
            port, osdp::ReaderServices{.onCard = DeliverCard,
                                       .onPin = DeliverPin,
                                       .onSlotsFilled = [] { ICKeyControl::RebuildDoorMap(); },
                                       .debug = HasDebugMarker(port)});
    }
}

Osdp485Control::~Osdp485Control() = default;

int Osdp485Control::ReloadCfg() {
    const AutoLock lock(m_reloadLock);
    std::bitset<kReaderPortCount> osdp;
    for (int port = 0; port < kReaderPortCount; ++port)
        osdp[port] = item::kReaderPortMode[port].Get() == kOsdpPortMode;
    kt_log_info("%s-%s-%d:readermode(7->0)val=%d %d %d %d %d %d %d %d", KT_HERE, osdp.test(7), osdp.test(6),
                osdp.test(5), osdp.test(4), osdp.test(3), osdp.test(2), osdp.test(1), osdp.test(0));
    devctrl_set_wg_or_rs485_ex(static_cast<int>(osdp.to_ulong()));
    for (int port = 0; port < kReaderPortCount; ++port)
        m_ports[port]->Reload(osdp[port]);
    return 0;
}

int Osdp485Control::OsdpDeviceDescover(int port) {
    if (IsReaderPort(port))
        return m_ports[port]->RequestScan();
    kt_log_err("%s-%s-%d: OSDP RS485 %d is Error!", KT_HERE, Ordinal(port));
    return -1;
}

int Osdp485Control::OsdpSetSCBKValue(int port, int slot, std::string_view key) {
    if (!IsReaderPort(port))
        kt_log_err("%s-%s-%d: OSDP RS485 %d Port is Error!", KT_HERE, Ordinal(port));
    else if (!IsSlot(slot))
        kt_log_err("%s-%s-%d: OSDP Reader %d is Error!", KT_HERE, Ordinal(slot));
    else
        return m_ports[port]->ChangeKey(key);
    return -1;
}

void Osdp485Control::Forget() {
    for (const std::unique_ptr<osdp::Port>& port : m_ports)
        port->Forget();
}

osdp::Reader* Osdp485Control::FindReader(int readerIndex) const {
    if (readerIndex >= 0 && readerIndex < kReaderChannelCount)
        return &m_ports[readerIndex / kOsdpReadersPerPort]->ReaderIn(readerIndex % kOsdpReadersPerPort);
    kt_log_err("%s-%s-%d:OsdpPD(%d) is error ", KT_HERE, readerIndex);
    return nullptr;
}

int Osdp485Control::GetOSDPReaderAddress(int readerIndex) const {
    const osdp::Reader* reader = FindReader(readerIndex);
    return reader ? reader->Address() : osdp::kNoAddress;
}

void Osdp485Control::OsdpOpenSuccStatus(int readerIndex) {
    if (osdp::Reader* reader = FindReader(readerIndex))
        reader->RequestFeedback(true);
}

void Osdp485Control::OsdpOpenFailStatus(int readerIndex) {
    if (osdp::Reader* reader = FindReader(readerIndex))
        reader->RequestFeedback(false);
}

void Osdp485Control::WriteReaderAddrTocfg(int port, int slot, int address) {
    if (CheckReader(port, slot))
        item::kOsdpAddress[ReaderIndex(port, slot)].Set(address);
}

void Osdp485Control::ClearReaderInfo(int port, int slot) {
    if (CheckReader(port, slot))
        osdp::ClearReaderItems(ReaderIndex(port, slot));
}

void Osdp485Control::ClearReaderInfoTocfg(int port) {
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot)
        ClearReaderInfo(port, slot);
}

void Osdp485Control::SetStatus(int port, int slot, osdp::State state) {
    if (CheckReader(port, slot))
        m_ports[port]->SetStatus(slot, state);
}

void Osdp485Control::SetICKeyCallbackFunction(void* context, ICKeyCallback callback) {
    const AutoLock lock(m_reloadLock);
    m_callbackContext = context;
    m_callback = std::move(callback);
}

bool Osdp485Control::GetExtendBoardRs485Mode() const {
    return std::ranges::any_of(std::span(m_ports).subspan(kFirstBoardPort, kBoardPortCount), &osdp::Port::RunsOsdp);
}

osdp::Dispatch Osdp485Control::OnProcessMsg(int port, std::span<const uint8_t> frame) {
    return IsReaderPort(port) ? m_ports[port]->OnProcessMsg(frame) : osdp::Dispatch::UnknownReader;
}

void Osdp485Control::Process_Sem_post(int boardPort) {
    if (boardPort >= 0 && boardPort < kBoardPortCount)
        m_boardReplies[boardPort].Set();
}
