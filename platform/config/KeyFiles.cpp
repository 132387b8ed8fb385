#include "platform/config/KeyFiles.h"

#include "platform/config/DoorKeyTables.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"

namespace {

int ReplacePlatformKeys(KeyListId list, const std::vector<DOOR_KEY_T>& keys) {
    return ConfigStore().Write([&](Database& db) {
        DeletePlatformKeys(db, list);
        for (DOOR_KEY_T key : keys) {
            key.FromPlatform = 1;
            InsertDoorKey(db, list, key);
        }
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
