#include "platform/config/KeyFiles.h"

#include <set>
#include <string>
#include <utility>

#include "platform/config/CredentialRule.h"
#include "platform/config/DoorKeyTables.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

/// A code as the file's entries are compared: a refused entry withholds every entry that a reader could take for it.
std::string ComparedCode(const DOOR_KEY_T& key) {
    return ToUpper(kt_strtrim(TextOf(key.Code)));
}

/// A key that the file no longer lists stops opening at once. One that it lists again keeps its credential, so that it
/// goes on opening until the new keys have been converted. A key that the credential rule refuses is left out, with a
/// log line, and the rest are taken: refusing the whole file would keep the keys that it withdraws opening. A refused
/// key opens nothing: another entry of its code is left out too, as it would open without the refused entry's terms.
int ReplacePlatformKeys(KeyListId list, const std::vector<DOOR_KEY_T>& keys, std::optional<uint64_t> erasures) {
    return ConfigStore().Write([&](Database& db) {
        if (erasures && *erasures != ConfigStore().Erasures())
            throw DatabaseError("the keys came before the store was erased");
        const int64_t lastOld = *db.Number("SELECT max(id) FROM door_keys");
        std::vector<DOOR_KEY_T> taken;
        std::set<std::string> refused;
        for (size_t n = 0; n < keys.size(); ++n) {
            DOOR_KEY_T key = keys[n];
            key.FromPlatform = 1;
            if (const RecordFault fault = ApplyCredentialRule(db, list, key); fault != RecordFault::None) {
                kt_log_warn(
                    "[%s-%s-%d] key %zu of the platform's %s is left out, with every entry of its code: it "
                    "has %s",
                    KT_HERE, n + 1, list == KeyListId::Pins ? "PINs" : "cards", FaultText(fault));
                refused.insert(ComparedCode(keys[n]));
                continue;
            }
            taken.push_back(key);
        }
        for (const DOOR_KEY_T& key : taken) {
            if (!refused.contains(ComparedCode(key)))
                InsertDoorKey(db, list, key);
        }
        db.Run(
            "UPDATE door_keys AS fresh SET credential_id = (SELECT credential_id FROM door_keys "
            "WHERE list = fresh.list AND code = fresh.code AND from_platform = 1 AND id <= ?1) WHERE id > ?1",
            lastOld);
        db.Run("DELETE FROM door_keys WHERE list = ? AND from_platform = 1 AND id <= ?", list, lastOld);
    });
}

KeyFileResult Merge(KeyListId list, const KeyFileRead& file, std::optional<uint64_t> erasures) {
    if (file.result != KeyFileResult::Merged)
        return file.result;
    if (std::ssize(file.keys) > kMaxDoorKeys || ReplacePlatformKeys(list, file.keys, erasures) != 0)
        return KeyFileResult::StoreFailed;
    return file.keys.empty() ? KeyFileResult::Empty : KeyFileResult::Merged;
}

}  // namespace

KeyFileRead cfg_read_key_file(std::string_view path) {
    if (!FileExists(path))
        return {.result = KeyFileResult::Missing};
    // An empty file is known only once it is known to be a regular one under the root.
    const std::optional<std::string> text = ReadFile(path);
    auto keys = !text           ? std::nullopt
                : text->empty() ? std::optional(std::vector<DOOR_KEY_T>())
                                : ReadKeyText(*text, path);
    if (!keys)
        return {.result = KeyFileResult::Unreadable};
    return {.keys = std::move(*keys)};
}

KeyFileResult cfg_mix_ic_doorkeys(const KeyFileRead& file, std::optional<uint64_t> erasures) {
    return Merge(KeyListId::Cards, file, erasures);
}

KeyFileResult cfg_mix_private_doorkeys(const KeyFileRead& file, std::optional<uint64_t> erasures) {
    return Merge(KeyListId::Pins, file, erasures);
}

KeyFileResult cfg_mix_ic_doorkey_by_xml(std::string_view path) {
    return cfg_mix_ic_doorkeys(cfg_read_key_file(path));
}

KeyFileResult cfg_mix_private_doorkey_by_xml(std::string_view path) {
    return cfg_mix_private_doorkeys(cfg_read_key_file(path));
}
