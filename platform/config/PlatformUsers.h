#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/Users.h"

// The users that a management platform keeps up to date: those of a platform's source, and any that carry its version
// text. Any thread may call these; each change is one transaction and returns 0 or -1.

/// Which version of a person the device holds, or should hold.
struct DOOR_USER_META_T {
    std::string PerID;
    std::string Meta;
    int ID = -1;  ///< The store's id; -1 while it does not hold the user.
};

/// In the order of their ids. Nothing when the store cannot be read, which is not the same as having no users.
std::optional<std::vector<DOOR_USER_META_T>> cfg_get_user_metas();

/// Stores each user in place of the platform user with the same `PerID`, whose id and anti-passback area it keeps, or
/// else as a new one. The records' own ids are not looked at. Given the store's count of erasures, it stores nothing
/// and gives -1 when an erasure has come since. Any thread may call it.
int cfg_update_doorusers(const USER_DATA_T* users, std::optional<uint64_t> erasures = std::nullopt);

/// Whether the store holds a platform user with this personnel id. False when it cannot be read.
bool cfg_has_platform_user(std::string_view perId);

/// Ids that the store does not hold are passed over.
int cfg_del_doorusers(std::span<const int> ids, std::optional<uint64_t> erasures = std::nullopt);  ///< As the update.

/// The user with this personnel id, a platform's before a local one. The caller owns it. Null for the empty id.
USER_DATA_T* cfg_get_all_userdata_by_perid(std::string_view perId);

/// The seconds of "YYYY-MM-DD HH:MM:SS", as credentials hold them; -1 for any other text.
int64_t cfg_datetime_to_timestamp(std::string_view text);
