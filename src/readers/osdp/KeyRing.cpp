#include "readers/osdp/KeyRing.h"

#include <algorithm>
#include <utility>

#include "common/items/Readers.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/ReaderPorts.h"

// The entries are stored as "PORTKEY;ADDRESS=KEY,KEY;ADDRESS=KEY". They are void under any other port key. One that
// holds the port's key alone is a reader that has yet to prove it after a change.

namespace osdp {
namespace {

/// Tells the web server that a key change has gone through.
constexpr const char* kKeyChangedMarker = "/tmp/osdp_set_succ";

std::string KeyText(const Key& key) {
    return ToUpper(ToHex(key));
}

std::vector<Key> ParseKeys(std::string_view list) {
    std::vector<Key> keys;
    for (const std::string_view text : Split(list, ",")) {
        if (const std::optional<Key> key = ParseKey(text))
            keys.push_back(*key);
    }
    return keys;
}

}  // namespace

bool KeyRing::Load() {
    const std::string text = item::kOsdpBaseKey[m_port].Get();
    const std::optional<Key> key = text.empty() ? kDefaultKey : ParseKey(text);
    if (std::exchange(m_loaded, true) && key == m_portKey)
        return false;
    if (!key)
        kt_log_err("%s-%s-%d: OSDP RS485 %d key is not 32 hexadecimal digits", KT_HERE, m_port + 1);
    m_portKey = key;
    m_change.reset();
    LoadReaderKeys();
    return true;
}

void KeyRing::Forget() {
    m_portKey = kDefaultKey;
    m_readerKeys.clear();
    m_change.reset();
}

void KeyRing::LoadReaderKeys() {
    m_readerKeys.clear();
    const std::string stored = item::kOsdpReaderKeys[m_port].Get();
    const std::vector<std::string_view> fields = Split(stored, ";");
    if (fields.empty() || !m_portKey)
        return;
    if (ParseKey(fields.front()) != m_portKey) {
        Store();
        return;
    }
    bool retired = false;
    for (const std::string_view field : std::span(fields).subspan(1)) {
        const size_t equals = field.find('=');
        std::vector<Key> keys = equals == field.npos ? std::vector<Key>() : ParseKeys(field.substr(equals + 1));
        // The change to the first key has gone through, so the others are worth nothing. Older versions kept them.
        if (!keys.empty() && keys.front() == m_portKey && keys.size() > 1) {
            keys.resize(1);
            retired = true;
        }
        if (!keys.empty())
            m_readerKeys[ToInt(field)] = std::move(keys);
    }
    if (retired)
        Store();
}

bool KeyRing::Store() {
    std::string text = m_readerKeys.empty() ? "" : KeyText(*m_portKey);
    for (const auto& [address, keys] : m_readerKeys) {
        text += Format(";%d", address);
        for (const Key& key : keys)
            text += (&key == &keys.front() ? '=' : ',') + KeyText(key);
    }
    item::kOsdpReaderKeys[m_port].Set(text);
    return SaveSection(section::kDoor) == 0;
}

std::vector<Key> KeyRing::KeysOf(int address) const {
    if (!m_portKey)
        return {};
    const auto own = m_readerKeys.find(address);
    return own != m_readerKeys.end() ? own->second : std::vector{*m_portKey};
}

bool KeyRing::Accepts(int address, const Key& key) const {
    return std::ranges::count(KeysOf(address), key) != 0;
}

bool KeyRing::MayHaveMissedChange(int address) const {
    const auto own = m_readerKeys.find(address);
    return own != m_readerKeys.end() && own->second.size() == 1 && own->second.front() == m_portKey;
}

void KeyRing::OnProven(int address, const Key& key) {
    const auto own = m_readerKeys.find(address);
    if (own == m_readerKeys.end())
        return;
    if (key != own->second.front()) {
        // The entry stays as it is, and tells that a new key was sent under this one.
        if (m_change && m_change->offered.contains(address))
            AbandonChange();
        return;
    }
    SetProven(address, key);
    Store();

    if (m_change && m_change->offered.contains(address)) {
        OnInstalled(address, key);
    } else if (!m_change && key != m_portKey && EveryReaderHolds(key)) {
        // The change was given up, or cut short by a restart, and has gone through all the same.
        Commit(address, key, KeyText(key), ConfiguredAddresses());
    }
}

void KeyRing::SetProven(int address, const Key& key) {
    if (key == m_portKey)
        m_readerKeys.erase(address);
    else
        m_readerKeys[address] = {key};
}

std::set<int> KeyRing::ConfiguredAddresses() const {
    std::set<int> addresses;
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot) {
        if (const int address = item::kOsdpAddress[ReaderIndex(m_port, slot)].Get(); address != kNoOsdpAddress)
            addresses.insert(address);
    }
    return addresses;
}

bool KeyRing::EveryReaderHolds(const Key& key) const {
    return std::ranges::all_of(ConfiguredAddresses(), [&](int address) { return KeysOf(address) == std::vector{key}; });
}

bool KeyRing::BeginChange(std::string_view keyText, std::set<int> readers) {
    const std::optional<Key> key = ParseKey(keyText);
    if (key)
        m_change = Change{.key = *key, .keyText = std::string(keyText), .needed = std::move(readers)};
    return key.has_value();
}

std::optional<Key> KeyRing::Offer(int address, const Key& keyInUse) {
    if (!m_change || m_change->offered.contains(address))
        return std::nullopt;
    if (WasSentKeyUnder(address, keyInUse)) {
        if (m_change->leftOut.insert(address).second) {
            kt_log_err(
                "%s-%s-%d: OSDP RS485 %d reader %d proves the key under which it was sent another: it is sent "
                "none under it again",
                KT_HERE, m_port + 1, address);
        }
        LeaveOut(address);
        return std::nullopt;
    }
    m_readerKeys[address] = {m_change->key, keyInUse};
    if (!Store()) {
        SetProven(address, keyInUse);
        AbandonChange();
        return std::nullopt;
    }
    m_change->needed.insert(address);
    m_change->offered.insert(address);
    return m_change->key;
}

bool KeyRing::WasSentKeyUnder(int address, const Key& keyInUse) const {
    const std::vector<Key> keys = KeysOf(address);
    return keys.size() > 1 && keys.back() == keyInUse;
}

void KeyRing::OnInstalled(int address, const Key& key) {
    if (!m_change || m_change->key != key)
        return;
    m_change->installed.insert(address);
    CommitIfComplete(address);
}

void KeyRing::LeaveOut(int address) {
    if (m_change && m_change->needed.erase(address) != 0 && !m_change->installed.empty())
        CommitIfComplete(*m_change->installed.begin());
}

void KeyRing::LeaveOutRemovedReaders() {
    if (!m_change)
        return;
    const std::set<int> configured = ConfiguredAddresses();
    // A copy, as the change may end on the way.
    for (const int address : std::set(m_change->needed)) {
        if (!configured.contains(address))
            LeaveOut(address);
    }
}

void KeyRing::CommitIfComplete(int address) {
    if (std::ranges::includes(m_change->installed, m_change->needed))
        Commit(address, m_change->key, m_change->keyText, m_change->installed);
}

void KeyRing::AbandonChange() {
    if (!m_change)
        return;
    kt_log_err("%s-%s-%d:Set SCBK ERROR,nedd(%d)succ(%d)  ", KT_HERE, static_cast<int>(m_change->needed.size()),
               static_cast<int>(m_change->installed.size()));
    m_change.reset();
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the caller's text may belong to the change that ends here.
void KeyRing::Commit(int address, Key key, std::string keyText, const std::set<int>& holders) {
    m_readerKeys.clear();
    for (const int other : ConfiguredAddresses()) {
        if (!holders.contains(other))
            m_readerKeys[other] = {key};
    }
    m_change.reset();
    m_portKey = key;
    const int result = WriteScbkValueTocfg(keyText);
    if (result != 0) {
        kt_log_err("%s-%s-%d: OSDP RS485 %d key cannot be saved", KT_HERE, m_port + 1);
        return;
    }
    kt_log_info("%s-%s-%d:Set RS485%d Reader%d Key Succ %d", KT_HERE, m_port, address, result);
    TouchFile(kKeyChangedMarker);
}

int KeyRing::WriteScbkValueTocfg(std::string_view keyText) {
    item::kOsdpBaseKey[m_port].Set(keyText);
    return Store() ? 0 : -1;
}

}  // namespace osdp
