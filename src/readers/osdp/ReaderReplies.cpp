/*
 * Takes each accepted reply from Handle to the handler for its code, which stores what the reader
 * told in m_record, publishes it as configuration items or passes cards and PINs to m_services.
 * The handlers also drive the state machine: a reader that is not pollsOnly normally goes through
 * Identification, Capabilities, IdleLed and LocalStatus before it is polled. A NAK sends it back
 * to Start, while a BUSY leaves the state as it is. Data that fail a length check change nothing,
 * so the reader stays in the state it was in.
 */
#include <algorithm>

#include "common/items/Readers.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/osdp/Reader.h"

// What the replies do, once they are known to count. One whose data are shorter than it says is dropped.

namespace osdp {
namespace {

constexpr int kBusyVisits = 10;
// Both the function code on the wire and the index into capabilities, since OnProcPDCAP stores
// each entry under its own code.
constexpr size_t kSecurityCapability = 9;
// Longer cards are cut, not refused: of 128 bits, which are 16 bytes, the first 15 are passed on.
constexpr size_t kMaxCardBytes = 15;

// Apart from 0 and 0x06 the error number becomes the Health value unchanged, so the enumerators of
// Health have to keep the numbers of the wire.
Health HealthOfRefusal(uint8_t error, bool secure) {
    constexpr uint8_t kSecurityConditionsNotMet = 0x06;
    if (error == kSecurityConditionsNotMet)
        return secure ? Health::SecureChannelRefused : Health::SecurityMismatch;
    return error == 0 ? Health::UnableToProcess : static_cast<Health>(error);
}

// Digits give their value, so '7' gives 7. Anything without a meaning here, such as '*', gives
// nothing, and the caller skips it without dropping the rest of the report.
std::optional<int> KeyOf(uint8_t character) {
    constexpr uint8_t kDelete = 0x7F;
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character == '\r')
        return PinCollector::kEnter;
    if (character == kDelete)
        return PinCollector::kClear;
    return std::nullopt;
}

}  // namespace

void Reader::Handle(Code code, Bytes data) {
    // BUSY must not reset the count, because OnBusy compares it with kPatience to tell a short
    // wait from a reader that never gets done.
    if (code != Code::Busy)
        m_record.idleVisits = 0;
    switch (code) {
    case Code::Ack:
        return OnProcAck();
    case Code::Nak:
        // What arrives here was either signed or came from a reader that runs without security.
        // The unsigned refusal of a secure reader goes from OnSecureReply straight to OnProcNAK,
        // with false.
        return OnProcNAK(data, /*authentic=*/true);
    case Code::Busy:
        return OnBusy();
    case Code::IdReport:
        return OnProcPDID(data);
    case Code::CapabilitiesReport:
        return OnProcPDCAP(data);
    case Code::LocalStatusReport:
        return OnProcLSTATR(data);
    case Code::Card:
        return OnNewCard(data);
    case Code::Keypad:
        return OnNewKeypadInput(data);
    default:
        return;
    }
}

void Reader::OnProcAck() {
    Report(Health::Good);
    m_record.errors = 0;
    // In this state the ACK answers the KEYSET, and OnKeySetReply has let it through only because
    // its signature was right. The key store learns of the new key before the reader starts over.
    if (m_record.state == State::KeyChange) {
        m_keys.OnInstalled(m_address, m_record.newKey);
        SetStatus(State::Start);
    } else {
        UpdatePdStatus();
    }
}

// Picks the state that follows an acknowledged command. After a granted card, for example, one ACK
// leads from SuccessLed to SuccessBuzzer and the next one back to polling. In states not listed an
// ACK moves nothing.
void Reader::UpdatePdStatus() {
    if (m_record.pollsOnly)
        return SetStatus(PollingState());
    switch (m_record.state) {
    case State::Start:
        return SetStatus(State::Identification);
    case State::IdleLed:
        return SetStatus(State::LocalStatus);
    case State::SuccessLed:
        return SetStatus(State::SuccessBuzzer);
    case State::FailureLed:
        return SetStatus(State::FailureBuzzer);
    case State::SuccessBuzzer:
    case State::FailureBuzzer:
        return SetStatus(PollingState());
    default:
        return;
    }
}

// Without authenticity a refusal only makes the reader start over: it is not counted as an error,
// and neither the key store nor ledRefused learns of it, so a forged NAK cannot stop a key change
// for good.
void Reader::OnProcNAK(Bytes data, bool authentic) {
    const uint8_t error = data.empty() ? 0 : data[0];
    if (authentic && m_record.state == State::KeyChange) {
        kt_log_err("%s-%s-%d: OSDP RS485 %d reader %d refuses the new key", KT_HERE, m_port + 1, Address());
        m_keys.OnRefused(m_address, m_record.channel->BaseKey());
    }
    // Remembered beyond the restart below, so that OnProcPDCAP goes straight to polling next time.
    // Otherwise the reader would run from Start to the same refusal again and again.
    if (authentic && m_record.state == State::IdleLed)
        m_record.ledRefused = true;
    if (authentic && CountError(HealthOfRefusal(error, m_record.secure)) && m_record.errors % kLogErrorsEvery == 0) {
        kt_log_err("%s-%s-%d:OSDP(RS485=%d pd=%d status=%d errcode =0x%0x)NOT ACK CORRECT,need Retry\n", KT_HERE,
                   m_port, m_slot, StateNumber(), error);
    }
    SetStatus(State::Start);
}

void Reader::OnBusy() {
    kt_log_info("%s-%s-%d:busy(rs485=%d pdaddr=%d)\n", KT_HERE, m_port + 1, m_slot);
    m_record.busyVisits = kBusyVisits;
    // Being busy is no refusal of the key, so the store is told of a delay and the state stays
    // KeyChange.
    if (m_record.state == State::KeyChange)
        m_keys.OnPutOff(m_address, m_record.channel->BaseKey());
    // It was asked, and is still busy after the wait: it is as good as silent.
    if (m_record.idleVisits > kPatience)
        Report(Health::Silent);
}

void Reader::OnProcPDID(Bytes data) {
    if (data.size() < m_record.identification.size())
        return;
    std::copy_n(data.begin(), m_record.identification.size(), m_record.identification.begin());
    SetStatus(State::Capabilities);
}

void Reader::OnProcPDCAP(Bytes data) {
    auto& capabilities = m_record.capabilities;
    // Rounds down, so an incomplete entry at the end is not read, and never goes beyond the number
    // of slots.
    const size_t count = std::min(data.size() / sizeof(Capability), capabilities.size());
    for (size_t i = 0; i < count; ++i) {
        const Bytes entry = data.subspan(i * sizeof(Capability));
        // The code comes from the reader and serves as an index, so it has to be checked before
        // the write below.
        if (entry[0] >= capabilities.size())
            break;
        capabilities[entry[0]] = {entry[0], entry[1], entry[2]};
    }
    const Capability& security = capabilities[kSecurityCapability];
    kt_log_debug("%s-%s-%d:OSDP CAP '%x': (%d/%d) ", KT_HERE, security.function, security.compliance, security.count);
    WriteReaderInfoTocfg();
    SetStatus(m_record.ledRefused ? PollingState() : State::IdleLed);
}

void Reader::OnProcLSTATR(Bytes data) {
    if (data.size() < 2)
        return;
    kt_log_debug("%s-%s-%d:OSDP LSART Tamper:%d,Power:%d) ", KT_HERE, data[0], data[1]);
    m_record.tampered = data[0] == 1;
    WriteStatusText();
    // The same report can come in other states too. Then only the tamper flag and the text are
    // renewed, and the state is not disturbed.
    if (m_record.state == State::LocalStatus)
        SetStatus(PollingState());
}

void Reader::WriteReaderInfoTocfg() const {
    // The vendor, the model and its version come first.
    const Bytes serialNumber = Bytes(m_record.identification).subspan<5, 4>();
    const Bytes firmware = Bytes(m_record.identification).last<3>();
    item::kOsdpSerialNumber[Index()].Set(ToUpper(ToHex(serialNumber)));
    item::kOsdpFirmwareVersion[Index()].Set(Format("%d.%d.%d", firmware[0], firmware[1], firmware[2]));
    WriteStatusText();
}

// Written after the capabilities and again after each status report, as its parts come from
// different replies. A capable reader that is driven without security shows "Suport Encryption,
// Not Encrypted, Normal".
void Reader::WriteStatusText() const {
    const bool canEncrypt = m_record.capabilities[kSecurityCapability].compliance == 1;
    item::kOsdpStatusText[Index()].Set(Format("%s, %s, %s", canEncrypt ? "Suport Encryption" : "No Suport Encryption",
                                              m_record.secure ? "Encrypted" : "Not Encrypted",
                                              m_record.tampered ? "Tamper" : "Normal"));
}

void Reader::OnNewCard(Bytes data) const {
    constexpr size_t kBitCountOffset = 2;  // After the reader number and the format.
    constexpr size_t kCardOffset = 4;
    kt_log_info("%s-%s-%d:New Card from(rs485=%d pdaddr=%d)\n", KT_HERE, m_port + 1, m_slot);
    if (data.size() < kCardOffset)
        return;
    // The low byte comes first: 0x1A 0x00 is 26 bits. These need four bytes of card data, of which
    // the first three are passed on. A count larger than the data that came drops the card.
    const size_t bits = data[kBitCountOffset] | data[kBitCountOffset + 1] << 8;
    const Bytes card = data.subspan(kCardOffset);
    // The bits beyond the last whole byte are dropped: the stored card numbers are without them.
    if (bits <= card.size() * 8)
        m_services.onCard(Index(), card.first(std::min(bits / 8, kMaxCardBytes)));
}

void Reader::OnNewKeypadInput(Bytes data) {
    constexpr size_t kCountOffset = 1;  // After the reader number.
    constexpr size_t kKeysOffset = 2;
    kt_log_info("%s-%s-%d:New keypad from(rs485=%d pdaddr=%d)\n", KT_HERE, m_port + 1, m_slot);
    // The size is tested first: only then does the count byte exist, and only then can the
    // subtraction not wrap around. A count of 4 with three characters drops the whole report.
    if (data.size() < kKeysOffset || data[kCountOffset] > data.size() - kKeysOffset)
        return;
    for (const uint8_t character : data.subspan(kKeysOffset, data[kCountOffset])) {
        const std::optional<int> key = KeyOf(character);
        if (!key)
            continue;
        // The collector outlives this call, so a PIN may be spread over several reports.
        if (const std::optional<KeypadPin> pin =
                m_keypad.Press(*key, std::chrono::seconds(kOsdpPinTimeoutSeconds), Clock::Uptime()))
            m_services.onPin(Index(), *pin);
    }
}

}  // namespace osdp
