#include "readers/WiegandControl.h"

#include <algorithm>
#include <utility>

#include "access/AuthenticationControl.h"
#include "common/items/Readers.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/RFCardControl.h"
#include "readers/ReaderPorts.h"

namespace {

enum AntiPassbackMode { kAnyArea = 0, kEntryReader = 1, kExitReader = 2 };
enum Area { kOutside = 0, kInside = 1 };

/// One input's frame, as bits in the order in which they came.
class FrameBits {
public:
    FrameBits(const rfid_data_t& record, int input)
        : m_bytes(record.data[input]), m_count(std::min(record.count[input], 8 * rfid_data_t::kFrameBytes)) {}

    int Count() const { return m_count; }

    /// Whether an odd number of the bits that have a "1" in the mask are set.
    bool HasOddParity(std::string_view mask) const {
        bool odd = false;
        for (int bit = 0; bit < std::min<int>(m_count, std::ssize(mask)); ++bit)
            odd ^= mask[bit] == '1' && At(bit);
        return odd;
    }

    /// The bits from `first` up to `end`, right-aligned in as few bytes as hold them.
    std::vector<uint8_t> Field(int first, int end) const {
        std::vector<uint8_t> bytes((end - first + 7) / 8);
        for (int place = 0; place < end - first; ++place)
            bytes.rbegin()[place / 8] |= At(end - 1 - place) << place % 8;
        return bytes;
    }

private:
    bool At(int bit) const { return m_bytes[bit / 8] >> (7 - bit % 8) & 1; }

    const uint8_t* m_bytes;
    int m_count;
};

std::string ParityMask(const IntItem& check, const TextItem& mask) {
    return check.IsOn() ? mask.Get() : "";
}

static_assert(static_cast<int>(WiegandType::NoCards) == item::kNoCardType);

std::optional<bool> ByteOrder(const IntItem& reverseOrder) {
    const int order = reverseOrder.Get();
    return order == item::kNoByteOrder ? std::nullopt : std::optional(order != 0);
}

}  // namespace

CWiegandControl::Settings CWiegandControl::ReadSettings(int id) {
    Settings settings{
        .loaded = true,
        .basic = {.type = static_cast<WiegandType>(item::kWiegandType[id].Get()),
                  .deviceSetting = item::kWiegandDeviceSetting[id].Get(),
                  .pinTimeoutSeconds = item::kWiegandPinTimeout[id].Get(),
                  .antiPassbackMode = item::kWiegandAntiPassbackMode[id].Get(),
                  .customDisplayMode = static_cast<CustomDisplayMode>(item::kCustomWiegandDisplayMode[id].Get())},
        .custom = {.m_nInputCustomizeBits = item::kCustomWiegandBits[id].Get(),
                   .m_nCustomizeCardBegin = item::kCustomWiegandCardBegin[id].Get(),
                   .m_nCustomizeCardEnd = item::kCustomWiegandCardEnd[id].Get(),
                   .evenMask = ParityMask(item::kCustomWiegandEvenCheck[id], item::kCustomWiegandEvenMask[id]),
                   .oddMask = ParityMask(item::kCustomWiegandOddCheck[id], item::kCustomWiegandOddMask[id])},
        .reverseOrder = ByteOrder(item::kWiegandReverseOrder[id]),
        .ignoreFacilityCode = item::kWiegandIgnoreFacilityCode[id].IsOn(),
    };
    for (int relay = 0; relay < kRelayCount; ++relay)
        settings.relayEnable[relay] = item::WiegandRelayEnable(id, relay).IsOn();
    return settings;
}

CWiegandControl::Settings CWiegandControl::SettingsOf(int id) const {
    const AutoLock lock(m_lock);
    return IsReaderPort(id) ? m_settings[id] : Settings{};
}

bool CWiegandControl::Load(int id) {
    const AutoLock lock(m_lock);
    const Settings before = std::exchange(m_settings[id], ReadSettings(id));
    return !before.loaded || before.basic != m_settings[id].basic;
}

void CWiegandControl::ReloadCfg() {
    for (int id = 0; id < kReaderPortCount; ++id) {
        if (Load(id))
            OnReconfigDevice(id);
    }
}

void CWiegandControl::OnReconfigDevice(int id) const {
    const BasicSettings settings = SettingsOf(id).basic;
    const bool boardChecksParity = settings.type != WiegandType::Custom;
    // The board's call names no interface, and only the first is programmed by it. A port that reads no card keeps the
    // type that the board has.
    if (boardChecksParity && id == 0 && settings.type != WiegandType::NoCards)
        devctrl_set_wiegand_type(static_cast<int>(settings.type), static_cast<uint8_t>(settings.deviceSetting));
    devctrl_set_wiegand_recvcrc(boardChecksParity, static_cast<uint8_t>(id));
}

int CWiegandControl::GetWiegandBytes(int id) const {
    return static_cast<int>(FormOf(GetType(id)).cardBytes);
}

bool CWiegandControl::GetWiegandIgnoreFacilityCodeEnable(int id) const {
    if (!IsReaderPort(id))
        kt_log_err("%s-%s-%d: nID:%d is err", KT_HERE, id);
    return SettingsOf(id).ignoreFacilityCode;
}

CustomDisplayMode CWiegandControl::GetWiegandCustomizeDisplayMode(int id) const {
    if (!IsReaderPort(id))
        kt_log_err("%s-%s-%d: nWiegandID:%d err", KT_HERE, id);
    return SettingsOf(id).basic.customDisplayMode;
}

std::optional<std::vector<uint8_t>> CWiegandControl::WiegandCustomizeCheck(const rfid_data_t& record, int id) const {
    if (!IsReaderPort(id))
        return std::nullopt;
    const auto [bits, begin, end, evenMask, oddMask] = SettingsOf(id).custom;
    const FrameBits frame(record, id);
    if (record.count[id] != bits) {
        kt_log_err("%s-%s-%d:  wiegand bit:%d  is not equal  m_nInputCustomizeBits:%d ", KT_HERE, record.count[id],
                   bits);
    } else if (begin > end) {
        kt_log_err("%s-%s-%d: m_nCustomizeCardBegin[%d] > m_nCustomizeCardEnd[%d] error", KT_HERE, id, id);
    } else if (begin < 1 || end > frame.Count()) {
        kt_log_err("%s-%s-%d: bits %d to %d lie outside the frame", KT_HERE, begin, end);
    } else if (frame.HasOddParity(evenMask)) {
        kt_log_err("%s-%s-%d: ADAPTION_CHECK_EVEN FAIL", KT_HERE);
    } else if (Contains(oddMask, '1') && !frame.HasOddParity(oddMask)) {
        kt_log_err("%s-%s-%d: ADAPTION_CHECK_ODD FAIL", KT_HERE);
    } else {
        return frame.Field(begin - 1, end);
    }
    return std::nullopt;
}

void CWiegandControl::GetWiegandRelayEnable(int id, bool* enables, int count) const {
    const Settings settings = SettingsOf(id);
    for (int relay = 0; relay < std::min(count, kRelayCount); ++relay)
        enables[relay] = !IsReaderPort(id) || settings.relayEnable[relay];
}

int CWiegandControl::GetAntiPassbackMode(int id) const {
    if (!IsReaderPort(id))
        kt_log_err("[%s-%s-%d], wrong param, nID:%d\n", KT_HERE, id);
    return SettingsOf(id).basic.antiPassbackMode;
}

bool CWiegandControl::CheckAntiPassbackMode(int id, int area) const {
    const int mode = GetAntiPassbackMode(id);
    return mode == kAnyArea || (mode == kEntryReader && area == kOutside) || (mode == kExitReader && area == kInside);
}

void CWiegandControl::OnWiegandPinHandle(const rfid_data_t& record, int id, Duration typedAt) {
    if (!IsReaderPort(id) || !IsKeypadFrame(record.count[id]))
        return;
    // A 4-bit frame fills the upper half of its byte. An 8-bit frame has the key's complement there.
    const uint8_t byte = record.data[id][0];
    const int key = record.count[id] == 4 ? byte >> 4 : byte & 0x0f;
    const std::optional<KeypadPin> pin = m_keypads[id].Press(key, GetPinTimeout(id), typedAt);
    if (!pin || CRFCardControl::WaitedTooLong(typedAt, "PIN"))
        return;
    const Duration decidedAt = Clock::Uptime();
    GetAuthenticationControl()->OnKeypadPin(pin->digits, {pin->typedSince, pin->enteredAt}, id, kNoChannel);
    GetAuthenticationControl()->CountFactorWaitFrom(FactorReaderOf(id, true), typedAt, decidedAt);
}
