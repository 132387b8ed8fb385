#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "readers/osdp/Crypto.h"

namespace osdp {

/// The base keys of one port's readers, and the change from one key to the next. The port's lock guards it.
///
/// A reader holds the port's key unless it has an entry of its own. It gets one, on the disk, before a new key is
/// sent to it: whether the key arrived is not known until a handshake proves the new one or the old. So no lost
/// acknowledgement, power cut or half-finished change locks a reader out that took the key. One that proves the old
/// key after all is sent no key under it again, and misses the next change. Once a change has gone through, the old key
/// is worth nothing at any address, and every reader that did not acknowledge the new key has to prove it: its entry
/// then holds the port's key alone. Readers are known by their addresses here.
class KeyRing {
public:
    explicit KeyRing(int port) : m_port(port) {}

    /// Reads the settings. True when they name another key than before, which then holds for every reader.
    bool Load();
    /// Holds the factory key alone, as the settings will once they are erased, and no change.
    void Forget();

    /// The keys to try, the likelier first. None while the port's key is malformed.
    std::vector<Key> KeysOf(int address) const;
    /// Whether a session on the key may go on.
    bool Accepts(int address, const Key& key) const;
    /// Whether the reader may have missed the last change: it has not proven the port's key since.
    bool MayHaveMissedChange(int address) const;
    /// A handshake has shown which key the reader holds.
    void OnProven(int address, const Key& key);

    /// The new key becomes the port's once all these readers have taken it. False for a malformed text.
    bool BeginChange(std::string_view keyText, std::set<int> readers);
    /// The key to send to the reader now, if there is one.
    std::optional<Key> Offer(int address, const Key& keyInUse);
    void OnInstalled(int address, const Key& key);
    /// The change does not wait for the reader, which misses it unless it was sent the key.
    void LeaveOut(int address);
    /// Nor for one that no slot holds any more.
    void LeaveOutRemovedReaders();
    /// The readers keep the keys that they have by now.
    void AbandonChange();

private:
    struct Change {
        Key key{};
        std::string keyText;
        std::set<int> needed;
        std::set<int> offered;
        std::set<int> installed;
        std::set<int> leftOut;
    };

    void LoadReaderKeys();
    bool Store();
    int WriteScbkValueTocfg(std::string_view keyText);
    /// The reader holds this key, and needs no entry for the port's.
    void SetProven(int address, const Key& key);
    /// Whether a new key has been sent to the reader under this one, and not proven since. Whoever holds this key now
    /// may not be the reader that was sent the new one, so none is sent under it again, in this change or the next.
    bool WasSentKeyUnder(int address, const Key& keyInUse) const;
    void CommitIfComplete(int address);
    void Commit(int address, Key key, std::string keyText, const std::set<int>& holders);
    std::set<int> ConfiguredAddresses() const;
    bool EveryReaderHolds(const Key& key) const;

    const int m_port;
    bool m_loaded = false;
    std::optional<Key> m_portKey;
    std::map<int, std::vector<Key>> m_readerKeys;
    std::optional<Change> m_change;
};

}  // namespace osdp
