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
/// The key that is kept for a reader is one that it proved in a handshake or acknowledged, so that no restart, lost
/// frame or order of the slots locks out a reader that holds it. A reader stands in one of these ways, by what is
/// stored for it (readers are known by their addresses here):
///
/// - on the port's key: nothing is stored for it;
/// - sent: before a new key is sent to it, both keys are stored, as whether the key arrived is not known until a
///   handshake proves the new one or the old. One that proves the port's key after all is sent no key under it again
///   in this change: whoever holds that key may not be the reader that was sent the new one. An excepted reader that
///   proves its own key is sent the new key again, as its key is let in at its address anyway;
/// - acknowledged: it holds the new key of the change that runs;
/// - excepted: it refused a change, and keeps the key that it proved, at its own address alone, with the key that a
///   dropped change sent it under that one, if any. The port's key is let in there too. The exception belongs to the
///   slot's reader: it goes when the slot is emptied, or when the reader proves the port's key or takes a new one;
/// - locked out: it missed a change, and is let in only once it proves the port's key.
///
/// A change is kept on the disk too, from the moment it is asked for, and goes on after a restart. Only one runs at a
/// time. It waits for every reader in touch when it is asked, every excepted reader whatever its session, and every
/// reader that comes into touch meanwhile, until each has acknowledged the key, refused it, fallen silent, proved the
/// port's key after it was sent the new one, or left its slot. Then it names those that did not take it. An excepted
/// reader that did not acknowledge the key keeps its exception, and a reader that refused it gets one; every other
/// reader that did not acknowledge the new key is locked out, unless it proves that key.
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
    /// Whether the reader is locked out: it missed a change, and has not proven the port's key since.
    bool IsLockedOut(int address) const;
    /// Whether the reader is excepted: it refused a change, and proved another key than the port's.
    bool IsExcepted(int address) const;
    /// A handshake has shown which key the reader holds.
    void OnProven(int address, const Key& key);

    /// The new key becomes the port's once these readers, the excepted ones and those that come into touch meanwhile,
    /// have taken it or cannot be reached. False, and a line in the log, when it is refused.
    bool BeginChange(std::string_view keyText, std::set<int> inTouch);
    /// Whether `BeginChange` would refuse the key before it tried to store it, with a line in the log if so.
    bool Refuses(std::string_view keyText) const;
    /// The key to send to the reader now, if there is one.
    std::optional<Key> Offer(int address, const Key& keyInUse);
    /// The reader has signed that it took the key.
    void OnInstalled(int address, const Key& key);
    /// The reader has signed, under the key that it holds, that it is too busy to take the key now: it is sent the key
    /// again in its next session. Whoever signed it got the key already, so nobody learns it that did not.
    void OnPutOff(int address, const Key& keyInUse);
    /// The change does not wait for the reader, which misses it unless it was sent the key or is excepted.
    void LeaveOut(int address);
    /// Nor for one that no slot holds any more, whose keys are forgotten.
    void ForgetRemovedReaders();
    /// The readers keep the keys that they have proved.
    void AbandonChange();
    /// The reader has signed, under the key that it holds, that it did not take the new one, and keeps that key. The
    /// change goes on without it.
    void OnRefused(int address, const Key& keyInUse);

private:
    struct Change {
        Key key{};
        std::string keyText;
        /// The readers that it waits for.
        std::set<int> needed;
        /// Those that were sent the key, and those of them that acknowledged it.
        std::set<int> offered;
        std::set<int> installed;
        /// Those that signed that they refuse the key.
        std::set<int> refused;
        /// Those that proved the old key after they were sent the new one: they are sent none under it again.
        std::set<int> provedOldKey;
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
    /// Saves the keys, and the door settings that the caller set, given by key and text as `alsoSet`. False when the
    /// store refuses them: then all of those items read again what it holds, and the keys in use stay as they were.
    bool Store(Keys next, std::map<int, std::string> alsoSet = {});
    /// Returns the keys and texts of the items set.
    std::map<int, std::string> WriteItems(const Keys& keys) const;
    int WriteScbkValueTocfg(std::string_view keyText, Keys next);
    /// What is stored for the reader; nothing while it is on the port's key.
    const std::vector<Key>& StoredKeys(int address) const;
    /// The reader holds this key, and needs no entry for the port's.
    static void SetProven(Keys& keys, int address, const Key& key);
    /// Whether a new key has been sent to the reader under this one, and not proven since. Whoever holds this key now
    /// may not be the reader that was sent the new one, so none is sent under it again, in this change or the next.
    bool WasSentKeyUnder(int address, const Key& keyInUse) const;
    void OnProvedOldKey(int address);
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
