#include "platform/config/KeyFiles.h"

#include "platform/config/DoorKeyTables.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"

namespace {

/// A key that the file no longer lists stops opening at once. One that it lists again keeps its credential, so that it
/// goes on opening until the new keys have been converted.
int ReplacePlatformKeys(KeyListId list, const std::vector<DOOR_KEY_T>& keys) {
    return ConfigStore().Write([&](Database& db) {
        const int64_t lastOld = *db.Number("SELECT max(id) FROM door_keys");
        for (DOOR_KEY_T key : keys) {
            key.FromPlatform = 1;
            InsertDoorKey(db, list, key);
        }
        db.Run(
            "UPDATE door_keys AS fresh SET credential_id = (SELECT credential_id FROM door_keys "
            "WHERE list = fresh.list AND code = fresh.code AND from_platform = 1 AND id <= ?1) WHERE id > ?1",
            lastOld);
        db.Run("DELETE FROM door_keys WHERE list = ? AND from_platform = 1 AND id <= ?", list, lastOld);
    });
}

KeyFileResult Merge(KeyListId list, std::string_view path) {
    const int64_t size = kt_file_size(path);
    if (size < 0)
        return KeyFileResult::Missing;
    const auto keys = size == 0 ? std::vector<DOOR_KEY_T>() : ReadKeyFile(path);
    if (!keys)
        return KeyFileResult::Unreadable;
    if (std::ssize(*keys) > kMaxDoorKeys || ReplacePlatformKeys(list, *keys) != 0)
        return KeyFileResult::StoreFailed;
    return keys->empty() ? KeyFileResult::Empty : KeyFileResult::Merged;
}

}  // namespace

KeyFileResult cfg_mix_ic_doorkey_by_xml(std::string_view path) {
    return Merge(KeyListId::Cards, path);
}

KeyFileResult cfg_mix_private_doorkey_by_xml(std::string_view path) {
    return Merge(KeyListId::Pins, path);
}
