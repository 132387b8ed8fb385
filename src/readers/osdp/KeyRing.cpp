#include "readers/osdp/KeyRing.h"

#include <algorithm>
#include <utility>

#include "common/items/Readers.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/ReaderPorts.h"

// The entries are stored as "PORTKEY;ADDRESS=KEY,KEY;ADDRESS=KEY". They are void under any other port key.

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
    for (const std::string_view field : std::span(fields).subspan(1)) {
        if (const size_t equals = field.find('='); equals != field.npos)
            m_readerKeys[ToInt(field)] = ParseKeys(field.substr(equals + 1));
    }
}

bool KeyRing::Store() {
    std::erase_if(m_readerKeys, [this](const auto& entry) { return entry.second == std::vector{*m_portKey}; });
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

void KeyRing::OnProven(int address, const Key& key) {
    const std::vector<Key> candidates = KeysOf(address);
    if (candidates.size() < 2)
        return;
    m_readerKeys[address] = {key};
    Store();

    const bool tookNewKey = key == candidates.front();
    if (m_change && m_change->offered.contains(address)) {
        if (tookNewKey)
            OnInstalled(address, key);
        else
            AbandonChange();
    } else if (!m_change && tookNewKey && key != m_portKey && EveryReaderHolds(key)) {
        // The change was given up, or cut short by a restart, and has gone through all the same.
        Commit(address, key, KeyText(key));
    }
}

bool KeyRing::EveryReaderHolds(const Key& key) const {
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot) {
        const int address = item::kOsdpAddress[ReaderIndex(m_port, slot)].Get();
        if (address >= 0 && KeysOf(address) != std::vector{key})
            return false;
    }
    return true;
}

bool KeyRing::BeginChange(std::string_view keyText, std::set<int> readers) {
    const std::optional<Key> key = ParseKey(keyText);
    if (key)
        m_change = Change{.key = *key, .keyText = std::string(keyText), .needed = std::move(readers)};
    return key.has_value();
}

std::optional<Key> KeyRing::Offer(int address, const Key& keyInUse) {
    if (!m_change || m_change->installed.contains(address))
        return std::nullopt;
    m_readerKeys[address] = {m_change->key, keyInUse};
    if (!Store()) {
        m_readerKeys[address] = {keyInUse};
        AbandonChange();
        return std::nullopt;
    }
    m_change->needed.insert(address);
    m_change->offered.insert(address);
    return m_change->key;
}

void KeyRing::OnInstalled(int address, const Key& key) {
    if (!m_change || m_change->key != key)
        return;
    m_change->installed.insert(address);
    if (std::ranges::includes(m_change->installed, m_change->needed))
        Commit(address, key, m_change->keyText);
}

void KeyRing::OnSilent(int address) {
    if (!m_change || m_change->needed.erase(address) == 0 || m_change->installed.empty())
        return;
    // One that was sent the key keeps both of its keys, and is let back in with either.
    if (std::ranges::includes(m_change->installed, m_change->needed))
        Commit(*m_change->installed.begin(), m_change->key, m_change->keyText);
}

void KeyRing::AbandonChange() {
    if (!m_change)
        return;
    kt_log_err("%s-%s-%d:Set SCBK ERROR,nedd(%d)succ(%d)  ", KT_HERE, static_cast<int>(m_change->needed.size()),
               static_cast<int>(m_change->installed.size()));
    m_change.reset();
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the caller's text may belong to the change that ends here.
void KeyRing::Commit(int address, Key key, std::string keyText) {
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
