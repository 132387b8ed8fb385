#include "access/ICKeyControl.h"

#include <functional>
#include <utility>

#include "access/AccessTimes.h"
#include "access/AntiPassbackControl.h"
#include "access/Credentials.h"
#include "access/UserControl.h"
#include "common/Message.h"
#include "common/items/Access.h"
#include "common/items/Management.h"
#include "common/items/Readers.h"
#include "common/items/WebRelays.h"
#include "common/messages/Door.h"
#include "management/DclientControl.h"
#include "platform/util/Log.h"
#include "platform/util/Singleton.h"
#include "platform/util/Text.h"
#include "readers/Osdp485Control.h"
#include "readers/WiegandControl.h"

namespace {

template <KeySelector kKind>
struct KeyControlOf : ICKeyControl, Singleton<KeyControlOf<kKind>> {
    KeyControlOf() : ICKeyControl(kKind) {}
};

constexpr size_t kMaxPublicPinLength = 15;
constexpr char kApartmentSeparator = '+';
/// The temporary-key check tells a Wiegand index from an OSDP channel by its sign.
constexpr int kWiegandSlotOffset = -10;

constexpr size_t kRoomDigits = 2;
constexpr int kTopFloor = 128;

/// A first part waits as long as the keypad of its reader keeps digits.
Duration PinTimeoutOf(int wiegand) {
    return wiegand != kNoChannel ? GetWiegandControl()->GetPinTimeout(wiegand)
                                 : std::chrono::seconds(kOsdpPinTimeoutSeconds);
}

bool PlatformChecksTempKeys() {
    const int mode = item::kConnectMode.Get();
    return mode == kConnectFerd || mode == kConnectCloud;
}

int AnnounceCardListChange(int storeResult) {
    if (storeResult == 0)
        PostToLoop(MSG_CTRL_DOORPHONE_CARD_LIST_CHANGED);
    return storeResult;
}

}  // namespace

ICKeyControl* GetICKeyControl() {
    return KeyControlOf<KeySelector::Card>::GetInstance();
}

ICKeyControl* GetPrivateKeyControl() {
    return KeyControlOf<KeySelector::Pin>::GetInstance();
}

void ICKeyControl::Init() {
    ClearAPTDoorKey();
    ReloadCfg();
    for (int channel = 0; channel < kReaderChannelCount; ++channel)
        ResetCurCode(channel);

    const auto granted = std::bind_front(&ICKeyControl::OnAuthenticationSuccWrapper, this);
    const auto refused = std::bind_front(&ICKeyControl::OnAuthenticationFailedWrapper, this);
    if (IsForPins())
        CAntiPassbackControl::GetInstance()->SetPrivateKeyCallbackFunction(granted, refused);
    else
        CAntiPassbackControl::GetInstance()->SetICKeyCallbackFunction(granted, refused);
}

void ICKeyControl::ReloadCfg() {
    Settings settings{.hasWebRelay = item::kWebRelayType.IsOn(), .adminDisarm = item::kAdminDisarm.IsOn()};
    if (IsForPins() && item::kPublicPinEnabled.IsOn())
        settings.publicPin = item::kPublicPin.Get().substr(0, kMaxPublicPinLength);
    for (int relay = 0; relay < kRelayCount; ++relay)
        settings.serverAntiPassback[relay] = item::kServerAntiPassback[relay].Get();
    {
        const AutoLock lock(m_lock);
        m_settings = std::move(settings);
    }
    ReloadVirtualDoorCfg();
}

ICKeyControl::Settings ICKeyControl::CurrentSettings() const {
    const AutoLock lock(m_lock);
    return m_settings;
}

int ICKeyControl::IsExisted(std::string_view code, int wiegand, int osdp, READER_TYPE_T reader, PinTimes typed) {
    const int channel = ChannelOf(wiegand, osdp);
    if (!CheckChannel(channel))
        return kUnknownCode;
    return IsForPins() ? OnCheckPrivateKey(code, wiegand, osdp, reader, typed) : OnCheckICKey(code, channel);
}

int ICKeyControl::OnCheckICKey(std::string_view code, int channel) {
    SetCurCode(channel, code);
    const KeyList keys = GetUserControl()->GetDoorKeyByCode(code, CredentialKind::Card);
    return keys ? keys->UserID : kUnknownCode;
}

int ICKeyControl::OnCheckPrivateKey(std::string_view code, int wiegand, int osdp, READER_TYPE_T reader,
                                    PinTimes typed) {
    const std::optional<std::string> firstPart = TakeApartmentFirstPart(wiegand, osdp, typed.since);
    const std::string whole = firstPart ? *firstPart + kApartmentSeparator + std::string(code) : std::string(code);
    const std::string text = whole.substr(0, kMaxCodeLength);
    SetCurCode(ChannelOf(wiegand, osdp), text);
    if (!firstPart && CheckPublicKey(code, wiegand, osdp, reader))
        return kHandled;

    if (const KeyList keys = GetUserControl()->GetDoorKeyByCode(text, CredentialKind::Pin))
        return firstPart ? MatchSecondPart(text, keys) : MatchPin(text, keys, wiegand, osdp, typed.enteredAt);
    if (firstPart || !LooksLikeTempKey(text) || !PlatformChecksTempKeys())
        return kUnknownCode;
    const int slot = wiegand != kNoChannel ? wiegand + kWiegandSlotOffset : osdp;
    CDclientControl::GetInstance()->StartCheckTmpKey(code, slot, reader);
    return kPending;
}

/// The first key decides whether the code is a whole PIN or the first part of an apartment PIN.
int ICKeyControl::MatchPin(std::string_view code, const KeyList& keys, int wiegand, int osdp, Duration enteredAt) {
    if (TextOf(keys->Code) == code)
        return keys->UserID;
    kt_log_info("[%s-%d] APT key Auth!", __func__, __LINE__);
    const Duration lapsesAt = enteredAt + PinTimeoutOf(wiegand);
    const AutoLock lock(m_lock);
    ApartmentEntryOf(wiegand, osdp) = ApartmentEntry{.firstPart = std::string(code), .lapsesAt = lapsesAt};
    return kPending;
}

/// The look-up also finds longer apartment codes that begin with both parts; only the whole code opens.
int ICKeyControl::MatchSecondPart(std::string_view code, const KeyList& keys) {
    return TextOf(keys->Code) == code ? keys->UserID : kUnknownCode;
}

std::optional<std::string> ICKeyControl::TakeApartmentFirstPart(int wiegand, int osdp, Duration typedSince) {
    const AutoLock lock(m_lock);
    const std::optional<ApartmentEntry> entry = std::exchange(ApartmentEntryOf(wiegand, osdp), std::nullopt);
    if (!entry || typedSince >= entry->lapsesAt)
        return std::nullopt;
    return entry->firstPart;
}

std::optional<ICKeyControl::ApartmentEntry>& ICKeyControl::ApartmentEntryOf(int wiegand, int osdp) {
    return wiegand != kNoChannel ? m_wiegandApartmentEntries[wiegand] : m_osdpApartmentEntries[osdp];
}

void ICKeyControl::ClearAPTDoorKey() {
    const AutoLock lock(m_lock);
    m_wiegandApartmentEntries.fill(std::nullopt);
    m_osdpApartmentEntries.fill(std::nullopt);
}

std::string ICKeyControl::GetCurCode(int channel) const {
    const AutoLock lock(m_lock);
    return IsValidChannel(channel) ? m_currentCodes[channel] : "";
}

void ICKeyControl::SetCurCode(int channel, std::string_view code) {
    const AutoLock lock(m_lock);
    m_currentCodes[channel] = code.substr(0, kMaxCodeLength);
}

void ICKeyControl::ResetCurCode(int channel) {
    if (CheckChannel(channel))
        SetCurCode(channel, "");
}

READER_TYPE_T ICKeyControl::GetReaderTypeByType(int channel, bool fromWiegand) {
    if (fromWiegand) {
        if (IsWiegandReader(WiegandReader(channel)))
            return WiegandReader(channel);
        kt_log_err("[%s-%s-%d],Wiegand Type does not exist.\n", KT_HERE);
        return kInternalReader;
    }
    const int address = IsValidChannel(channel) ? GetOsdp485Control()->GetOSDPReaderAddress(channel) : -1;
    return address < 0 ? kInternalReader : OsdpReader(channel / kOsdpReadersPerPort, address);
}

int ICKeyControl::ParseUnitApt(std::string_view unit) {
    if (unit.empty())
        kt_log_err("===UnitApt error===");
    const size_t dash = unit.find('-');
    if (dash == std::string_view::npos)
        return 0;
    std::string_view number = unit.substr(dash + 1);
    if (number.size() >= kRoomDigits)
        number.remove_suffix(kRoomDigits);
    const int floor = ToInt(number);
    return floor >= 1 && floor <= kTopFloor ? floor : 0;
}

bool ICKeyControl::IsTimeMatch(const DOOR_KEY_T& key) const {
    if ((!IsForPins() && key.FromPlatform != 1) || IsInKeyTimes(key, LocalMoment::Now()))
        return true;
    kt_log_err("OPENDOOR_LOG:Type:RF KeyCode:%s Status:Failed, Out of Time",
               ShownCode(CredentialType(false, OPEN_DOOR_TYPE_E::None), TextOf(key.Code)).c_str());
    return false;
}

DoorKeyList ICKeyControl::TraversalDoorKeyList(std::string_view code) {
    return DoorKeyList(cfg_get_ic_doorkey_list_bycode(code));
}

int ICKeyControl::OnAddICKeyByAdminCard(std::string_view code, std::optional<READER_TYPE_T> reader) {
    const std::string doors = reader ? DoorsOfReader(*reader) : "";
    DOOR_KEY_T key{.Relay = doors.empty() ? kDefaultKeyRelay : ToInt(doors)};
    if (code.empty() || !CopyText(key.Code, code))
        return -1;
    return AnnounceCardListChange(cfg_add_ic_doorkey(&key));
}

int ICKeyControl::OnDelICKey(std::string_view code) {
    return AnnounceCardListChange(cfg_del_ic_doorkey_by_code(code));
}

int ICKeyControl::OnDelAllICKey() {
    return AnnounceCardListChange(cfg_clear_ic_doorkey_except_admincard());
}
