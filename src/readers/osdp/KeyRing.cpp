#include "readers/osdp/KeyRing.h"

#include <algorithm>
#include <utility>

#include "common/items/Readers.h"
#include "platform/config/Items.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/ReaderPorts.h"
#include "readers/osdp/Reader.h"

// The entries are stored as "PORTKEY;ADDRESS=KEY,KEY;ADDRESS=KEY". They are void under any other port key. Two keys are
// a reader that was sent the first under the second; the port's key alone a reader that is locked out; the key of the
// running change alone a reader that acknowledged it. One whose last key is another is excepted, unless the running
// change sent it the first. A running change is stored as "NEWKEY;ADDRESS,ADDRESS;ADDRESS": the key as it was asked
// for, the readers that it waits for, and those that refused it. Which of them were sent the key, and which took it,
// the entries tell.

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

std::set<int> ParseAddresses(std::string_view list) {
    std::set<int> addresses;
    for (const std::string_view address : Split(list, ","))
        addresses.insert(ToInt(address));
    return addresses;
}

std::string AddressList(const std::set<int>& addresses) {
    std::string list;
    for (const int address : addresses)
        list += Format(list.empty() ? "%d" : ",%d", address);
    return list;
}

}  // namespace

bool KeyRing::Load() {
    const std::string text = item::kOsdpBaseKey[m_port].Get();
    const std::optional<Key> key = text.empty() ? kDefaultKey : ParseKey(text);
    const bool starting = !std::exchange(m_loaded, true);
    if (!starting && key == m_keys.portKey)
        return false;
    if (!key)
        kt_log_err("%s-%s-%d: OSDP RS485 %d key is not 32 hexadecimal digits", KT_HERE, m_port + 1);
    m_keys = {.portKey = key};
    if (!key)
        return true;
    bool stale = LoadReaderKeys();
    // Changing the port's key in the settings drops what a half-finished change has left.
    if (starting && !stale)
        LoadChange();
    stale |= !m_keys.change && !item::kOsdpKeyChange[m_port].Get().empty();
    if (stale)
        Store(m_keys);
    return true;
}

void KeyRing::Forget() {
    m_keys = {.portKey = kDefaultKey};
}

bool KeyRing::LoadReaderKeys() {
    const std::string stored = item::kOsdpReaderKeys[m_port].Get();
    const std::vector<std::string_view> fields = Split(stored, ";");
    if (fields.empty())
        return false;
    if (ParseKey(fields.front()) != m_keys.portKey)
        return true;
    bool retired = false;
    for (const std::string_view field : std::span(fields).subspan(1)) {
        const size_t equals = field.find('=');
        std::vector<Key> keys = equals == field.npos ? std::vector<Key>() : ParseKeys(field.substr(equals + 1));
        // The change to the first key has gone through, so the others are worth nothing. Older versions kept them.
        if (!keys.empty() && keys.front() == m_keys.portKey && keys.size() > 1) {
            keys.resize(1);
            retired = true;
        }
        if (!keys.empty())
            m_keys.readerKeys[ToInt(field)] = std::move(keys);
    }
    return retired;
}

void KeyRing::LoadChange() {
    const std::string stored = item::kOsdpKeyChange[m_port].Get();
    // The readers that it waits for may be none, while some refused it.
    const std::vector<std::string_view> fields = SplitKeepingEmpty(stored, ';');
    const std::optional<Key> key = ParseKey(fields.front());
    if (!key || key == m_keys.portKey)
        return;
    Change change{.key = *key,
                  .keyText = std::string(fields.front()),
                  .needed = ParseAddresses(fields.size() > 1 ? fields[1] : ""),
                  .refused = ParseAddresses(fields.size() > 2 ? fields[2] : "")};
    for (const auto& [address, keys] : m_keys.readerKeys) {
        if (keys.front() != *key)
            continue;
        change.offered.insert(address);
        if (keys.size() == 1)
            change.installed.insert(address);
    }
    kt_log_info("%s-%s-%d: OSDP RS485 %d key change goes on", KT_HERE, m_port + 1);
    m_keys.change = std::move(change);
}

bool KeyRing::Store(Keys next, std::map<int, std::string> alsoSet) {
    alsoSet.merge(WriteItems(next));
    if (SaveSection(section::kDoor) != 0) {
        kt_log_err("%s-%s-%d: OSDP RS485 %d keys cannot be saved: they stay as they were", KT_HERE, m_port + 1);
        // Back to what the store holds, and nothing left waiting to be saved: a key that another process saves later
        // is then what the port reads.
        cfg_revert(section::kDoor, alsoSet);
        return false;
    }
    m_keys = std::move(next);
    return true;
}

std::map<int, std::string> KeyRing::WriteItems(const Keys& keys) const {
    std::string text = keys.readerKeys.empty() ? "" : KeyText(*keys.portKey);
    for (const auto& [address, list] : keys.readerKeys) {
        text += Format(";%d", address);
        for (const Key& key : list)
            text += (&key == &list.front() ? '=' : ',') + KeyText(key);
    }
    item::kOsdpReaderKeys[m_port].Set(text);

    std::string change = keys.change ? keys.change->keyText + ";" + AddressList(keys.change->needed) : "";
    if (keys.change && !keys.change->refused.empty())
        change += ";" + AddressList(keys.change->refused);
    item::kOsdpKeyChange[m_port].Set(change);
    return {{item::kOsdpReaderKeys[m_port].key, text}, {item::kOsdpKeyChange[m_port].key, change}};
}

const std::vector<Key>& KeyRing::StoredKeys(int address) const {
    static const std::vector<Key> kNone;
    const auto own = m_keys.readerKeys.find(address);
    return own != m_keys.readerKeys.end() ? own->second : kNone;
}

std::vector<Key> KeyRing::KeysOf(int address) const {
    if (!m_keys.portKey)
        return {};
    std::vector<Key> keys = StoredKeys(address);
    // An excepted reader that has been given the port's key by hand proves it, and is excepted no longer.
    if (keys.empty() || IsExcepted(address))
        keys.push_back(*m_keys.portKey);
    return keys;
}

bool KeyRing::Accepts(int address, const Key& key) const {
    return std::ranges::count(KeysOf(address), key) != 0;
}

bool KeyRing::IsLockedOut(int address) const {
    const std::vector<Key>& keys = StoredKeys(address);
    return keys.size() == 1 && keys.front() == m_keys.portKey;
}

bool KeyRing::IsExcepted(int address) const {
    // The key that it proved is the last one stored. Two keys are also one that a dropped change sent a key to.
    const std::vector<Key>& keys = StoredKeys(address);
    if (keys.empty() || keys.back() == m_keys.portKey)
        return false;
    // Not one that has acknowledged the key of the change that runs, nor one that it has sent it to.
    return !m_keys.change || keys.front() != m_keys.change->key;
}

void KeyRing::OnProven(int address, const Key& key) {
    const std::vector<Key>& keys = StoredKeys(address);
    if (keys.empty())
        return;
    if (m_keys.change && m_keys.change->offered.contains(address)) {
        if (key == m_keys.change->key)
            return OnInstalled(address, key);
        // An excepted reader's own key is let in at its address alone anyway: it is sent the key again under it.
        if (key != m_keys.portKey)
            return OnPutOff(address, key);
        // The entry stays as it is, and tells that the new key was sent under this one.
        OnProvedOldKey(address);
        return LeaveOut(address);
    }
    if (keys == std::vector{key})
        return;
    // It was sent a key by a change that is no more, or it was excepted and has been given the port's key by hand.
    const bool wasSentKey = keys.size() > 1;
    Keys next = m_keys;
    SetProven(next, address, key);
    if (Store(std::move(next)) && wasSentKey && !m_keys.change && key != m_keys.portKey && EveryReaderHolds(key)) {
        // A change of an older version, cut short by a restart, has gone through all the same.
        Commit(address, {.key = key, .keyText = KeyText(key), .installed = ConfiguredAddresses()});
    }
}

void KeyRing::SetProven(Keys& keys, int address, const Key& key) {
    if (key == keys.portKey)
        keys.readerKeys.erase(address);
    else
        keys.readerKeys[address] = {key};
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
    return std::ranges::all_of(ConfiguredAddresses(),
                               [&](int address) { return StoredKeys(address) == std::vector{key}; });
}

bool KeyRing::Refuses(std::string_view keyText) const {
    const std::optional<Key> key = ParseKey(keyText);
    if (m_keys.change) {
        kt_log_err("%s-%s-%d: OSDP RS485 %d is still changing its key: ask again once that has ended", KT_HERE,
                   m_port + 1);
    } else if (!key) {
        kt_log_err("%s-%s-%d: OSDP RS485 %d new key is not 32 hexadecimal digits", KT_HERE, m_port + 1);
    } else if (key == kDefaultKey) {
        kt_log_err("%s-%s-%d: OSDP RS485 %d new key is the public default key, which everybody knows", KT_HERE,
                   m_port + 1);
    } else {
        return false;
    }
    return true;
}

bool KeyRing::BeginChange(std::string_view keyText, std::set<int> inTouch) {
    if (Refuses(keyText))
        return false;
    Keys next = m_keys;
    next.change = Change{.key = *ParseKey(keyText), .keyText = std::string(keyText), .needed = std::move(inTouch)};
    // Whether its session is up or not, an excepted reader is sent the key as soon as it is.
    for (const int address : ConfiguredAddresses()) {
        if (IsExcepted(address))
            next.change->needed.insert(address);
    }
    return Store(std::move(next));
}

std::optional<Key> KeyRing::Offer(int address, const Key& keyInUse) {
    if (!m_keys.change)
        return std::nullopt;
    // A commit that could not be saved is tried again.
    if (!m_keys.change->installed.empty())
        CommitIfComplete(*m_keys.change->installed.begin());
    if (!m_keys.change || m_keys.change->offered.contains(address) || m_keys.change->refused.contains(address))
        return std::nullopt;
    if (WasSentKeyUnder(address, keyInUse)) {
        OnProvedOldKey(address);
        LeaveOut(address);
        return std::nullopt;
    }
    Keys next = m_keys;
    next.readerKeys[address] = {next.change->key, keyInUse};
    next.change->needed.insert(address);
    next.change->offered.insert(address);
    if (!Store(std::move(next)))
        return std::nullopt;
    return m_keys.change->key;
}

bool KeyRing::WasSentKeyUnder(int address, const Key& keyInUse) const {
    const std::vector<Key>& keys = StoredKeys(address);
    return keys.size() > 1 && keys.back() == keyInUse;
}

void KeyRing::OnProvedOldKey(int address) {
    if (m_keys.change->provedOldKey.insert(address).second) {
        kt_log_err(
            "%s-%s-%d: OSDP RS485 %d reader %d proves the key under which it was sent another: it is sent none under "
            "it again",
            KT_HERE, m_port + 1, address);
    }
}

void KeyRing::OnInstalled(int address, const Key& key) {
    if (!m_keys.change || m_keys.change->key != key)
        return;
    Keys next = m_keys;
    SetProven(next, address, key);
    next.change->installed.insert(address);
    if (Store(std::move(next)))
        CommitIfComplete(address);
}

void KeyRing::OnPutOff(int address, const Key& keyInUse) {
    if (!m_keys.change || !m_keys.change->offered.contains(address))
        return;
    Keys next = m_keys;
    SetProven(next, address, keyInUse);
    next.change->offered.erase(address);
    Store(std::move(next));
}

void KeyRing::LeaveOut(int address) {
    if (!m_keys.change || !m_keys.change->needed.contains(address))
        return;
    Keys next = m_keys;
    next.change->needed.erase(address);
    if (Store(std::move(next)))
        EndIfDone();
}

void KeyRing::EndIfDone() {
    if (!m_keys.change->installed.empty())
        CommitIfComplete(*m_keys.change->installed.begin());
    else if (m_keys.change->needed.empty())
        AbandonChange();  // Nobody took the key, so every reader keeps the key that it has.
}

void KeyRing::ForgetRemovedReaders() {
    const std::set<int> configured = ConfiguredAddresses();
    Keys next = m_keys;
    const size_t removed =
        std::erase_if(next.readerKeys, [&](const auto& entry) { return !configured.contains(entry.first); });
    if (removed != 0 && !Store(std::move(next)))
        return;
    if (!m_keys.change)
        return;
    // A copy, as the change may end on the way.
    for (const int address : std::set(m_keys.change->needed)) {
        if (!configured.contains(address))
            LeaveOut(address);
    }
}

void KeyRing::CommitIfComplete(int address) {
    if (std::ranges::includes(m_keys.change->installed, m_keys.change->needed))
        Commit(address, *m_keys.change);
}

void KeyRing::AbandonChange() {
    if (!m_keys.change)
        return;
    kt_log_err("%s-%s-%d:Set SCBK ERROR,nedd(%d)succ(%d)  ", KT_HERE, static_cast<int>(m_keys.change->needed.size()),
               static_cast<int>(m_keys.change->installed.size()));
    Keys next{.portKey = m_keys.portKey, .readerKeys = m_keys.readerKeys};
    // The key under which the new one was sent is still good, so those that proved it are on it, as before.
    for (const int address : m_keys.change->provedOldKey) {
        if (const std::vector<Key>& keys = StoredKeys(address); keys.size() > 1)
            SetProven(next, address, keys.back());
    }
    Store(std::move(next));
}

void KeyRing::OnRefused(int address, const Key& keyInUse) {
    if (!m_keys.change)
        return;
    // Its entry would otherwise tell that it may hold the new key, and keep it out of the next change.
    Keys next = m_keys;
    SetProven(next, address, keyInUse);
    next.change->needed.erase(address);
    next.change->refused.insert(address);
    if (Store(std::move(next)))
        EndIfDone();
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the change may be the one that ends here.
void KeyRing::Commit(int address, Change change) {
    Keys next{.portKey = change.key};
    for (const int other : ConfiguredAddresses()) {
        if (change.installed.contains(other))
            continue;
        // One that refused the key keeps the key that it proved as its exception, and an excepted one that was never
        // sent it keeps what is stored for it. So does one that was sent the key under its exception, which lets the
        // new key in too. Every other reader is let in with the new key alone.
        const std::vector<Key> keys = KeysOf(other);
        if (change.refused.contains(other))
            next.readerKeys[other] = {keys.front()};
        else if (!change.offered.contains(other) && IsExcepted(other))
            next.readerKeys[other] = StoredKeys(other);
        else if (change.offered.contains(other) && keys.size() > 1 && keys.back() != m_keys.portKey)
            next.readerKeys[other] = {keys.back()};
        else
            next.readerKeys[other] = {change.key};
    }
    const int result = WriteScbkValueTocfg(change.keyText, std::move(next));
    if (result != 0)
        return;
    kt_log_info("%s-%s-%d:Set RS485%d Reader%d Key Succ %d", KT_HERE, m_port + 1, address, result);
    TouchFile(kKeyChangedMarker);
    NameLeftOut(change);
}

int KeyRing::WriteScbkValueTocfg(std::string_view keyText, Keys next) {
    item::kOsdpBaseKey[m_port].Set(keyText);
    return Store(std::move(next), {{item::kOsdpBaseKey[m_port].key, std::string(keyText)}}) ? 0 : -1;
}

void KeyRing::NameLeftOut(const Change& change) const {
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot) {
        const int address = item::kOsdpAddress[ReaderIndex(m_port, slot)].Get();
        if (address == kNoOsdpAddress || change.installed.contains(address))
            continue;
        if (change.refused.contains(address)) {
            ReportKeptKey(m_port, slot, address, "refused the new key");
        } else if (IsExcepted(address)) {
            ReportKeptKey(m_port, slot, address,
                          change.offered.contains(address)
                              ? "was sent the new key, but has not been heard with it since"
                              : "was not sent the new key");
        } else if (change.offered.contains(address) && !change.provedOldKey.contains(address)) {
            kt_log_err("%s-%s-%d: OSDP RS485 %d reader %d was sent the new key, but has not been heard with it since",
                       KT_HERE, m_port + 1, address);
        } else {
            ReportMissedChange(m_port, slot, address);
        }
    }
}

}  // namespace osdp
