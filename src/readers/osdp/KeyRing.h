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
/// key after all is sent no key under it again, and misses the change. Readers are known by their addresses here.
///
/// A change is kept on the disk too, from the moment it is asked for, and goes on after a restart. Only one runs at a
/// time. It ends once every reader that it waits for has taken the new key, refused it or cannot be reached, and then
/// names those that did not take it. From then on the old key is worth nothing at any address but those of the readers
/// that signed a refusal: each keeps the key that it proved, at its own address alone, until it takes a new one. Every
/// other reader that did not acknowledge the new key has to prove it: its entry then holds the port's key alone.
class KeyRing {
public:
    explicit KeyRing(int port) : m_port(port) {}

    /// Reads the settings, with the change that was running at the last stop. True when they name another key than
    /// before, which then holds for every reader.
    bool Load();
    /// Holds the factory key alone, as the settings will once they are erased, and no change.
    void Forget();

    /// The keys to try, the likelier first. None while the port's key is malformed.
    std::vector<Key> KeysOf(int address) const;
    /// Whether a session on the key may go on.
    bool Accepts(int address, const Key& key) const;
    /// Whether the reader may have missed the last change: it has not proven the port's key since.
    bool MayHaveMissedChange(int address) const;
    /// Whether the reader refused the last change, and runs on another key than the port's.
    bool KeepsRefusedChangesKey(int address) const;
    /// A handshake has shown which key the reader holds.
    void OnProven(int address, const Key& key);

    /// The new key becomes the port's once these readers, and those that come into touch meanwhile, have taken it or
    /// cannot be reached. False, and a line in the log, when it is refused.
    bool BeginChange(std::string_view keyText, std::set<int> readers);
    /// The key to send to the reader now, if there is one.
    std::optional<Key> Offer(int address, const Key& keyInUse);
    /// The reader has signed that it took the key.
    void OnInstalled(int address, const Key& key);
    /// The reader has signed, under the key that it holds, that it is too busy to take the key now: it is sent the key
    /// again in its next session. Whoever signed it got the key already, so nobody learns it that did not.
    void OnPutOff(int address, const Key& keyInUse);
    /// The change does not wait for the reader, which misses it unless it was sent the key.
    void LeaveOut(int address);
    /// Nor for one that no slot holds any more.
    void LeaveOutRemovedReaders();
    /// The readers keep the keys that they have by now.
    void AbandonChange();
    /// The reader has signed, under the key that it holds, that it did not take the new one, and keeps that key. The
    /// change goes on without it.
    void OnRefused(int address, const Key& keyInUse);

private:
    struct Change {
        Key key{};
        std::string keyText;
        std::set<int> needed;
        std::set<int> offered;
        std::set<int> installed;
        /// Those that proved the old key after they were sent the new one.
        std::set<int> refused;
        /// Those that signed that they refuse the new key.
        std::set<int> declined;
    };

    /// What is kept on the disk. It changes as a whole, and only once it is saved.
    struct Keys {
        std::optional<Key> portKey;
        std::map<int, std::vector<Key>> readerKeys;
        std::optional<Change> change;
    };

    /// True when what is stored needs to be written anew.
    bool LoadReaderKeys();
    void LoadChange();
    /// False when the settings could not be saved: then they, and the keys in use, stay as they were.
    bool Store(Keys next);
    void WriteItems(const Keys& keys) const;
    int WriteScbkValueTocfg(std::string_view keyText, Keys next);
    /// The reader holds this key, and needs no entry for the port's.
    static void SetProven(Keys& keys, int address, const Key& key);
    /// Whether a new key has been sent to the reader under this one, and not proven since. Whoever holds this key now
    /// may not be the reader that was sent the new one, so none is sent under it again, in this change or the next.
    bool WasSentKeyUnder(int address, const Key& keyInUse) const;
    void LogRefusal(int address);
    /// Once the change waits for nobody: commits it, or drops it when nobody took the key.
    void EndIfDone();
    void CommitIfComplete(int address);
    void Commit(int address, Change change);
    /// Says at once which readers did not take the key.
    void NameLeftOut(const Change& change) const;
    std::set<int> ConfiguredAddresses() const;
    bool EveryReaderHolds(const Key& key) const;

    const int m_port;
    bool m_loaded = false;
    Keys m_keys;
};

}  // namespace osdp
