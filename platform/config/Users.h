#pragma once

#include <cstdint>
#include <string_view>

#include "platform/util/Linked.h"

/// Who made a user, schedule or holiday. Ids are unique only within their source.
namespace source {
inline constexpr int kAny = -2;  ///< In searches only.
inline constexpr int kLocal = -1;
inline constexpr int kCloud = 0;
inline constexpr int kFerd = 1;
}  // namespace source

/// One credential of a user.
struct NEW_DOOR_KEY_T {
    int32_t ID;
    int32_t UserID;
    char Code[64];
    int32_t PerType;
    int32_t AlwaysValid;  ///< 1: the two times below do not apply.
    int64_t BeginTime;    ///< Local seconds; the window includes both ends. `kOpenBound` for no bound on that side.
    int64_t EndTime;
    NEW_DOOR_KEY_T* next;
};

/// A side of a credential's own window that is not bounded. Any other negative bound is one that could not be read,
/// which the credential rule refuses. Two bounds of 0, as older records have, are no window at all.
inline constexpr int64_t kOpenBound = -1;
inline constexpr int64_t kUnreadableBound = -2;

/// A person who may pass. It holds pointers, so it never crosses a process boundary.
struct USER_DATA_T {
    int32_t ID;  ///< The store's id; 0 or less has the store choose one.
    char PerID[64];
    int64_t Reserved64;
    char Name[64];
    int32_t SourceType;
    /// As stored, "3-12;7-1;": schedule 3 opens relays 1 and 2, schedule 7 relay 1. During an authentication the
    /// working copy holds the relay digits that are allowed now.
    char ScheduleRelay[64];
    char RefusedRelay[64];  ///< Not stored: the relay digits that an authentication refused.
    char Meta[64];          ///< The platform's version text of this user.
    int32_t WebRelay;
    char LiftFloorNum[128];
    char UnitApt[64];
    int32_t Area;         ///< The anti-passback side, 0 or 1.
    int32_t CheckResult;  ///< Not stored: the outcome of a check by the server.
    char CompanyUUID[128];
    char ValidTimeStart[64];  ///< "YYYY-MM-DD HH:MM:SS"; empty for no window.
    char ValidTimeEnd[64];
    int32_t TwoFactorByPass;          ///< 1: one credential is enough.
    int32_t AlarmDisarm;              ///< 1, together with `TwoFactorByPass`: a granted card disarms alarms.
    char DoorScheduleActivation[12];  ///< The relay digits on whose door schedule this user's pass acts.
    int32_t LockDownByPass;           ///< 1: passes doors in lockdown.
    char ElevatorAccess[244];
    NEW_DOOR_KEY_T* pPrivateKey;
    NEW_DOOR_KEY_T* pICKey;
    NEW_DOOR_KEY_T* pLicensePlate;
    NEW_DOOR_KEY_T* pWalletKey;
    USER_DATA_T* next;
};

enum class CredentialKind { Pin = 0, Card = 1, LicensePlate = 2, Wallet = 3 };

/// Digits that a keypad passes in one entry. An apartment's PIN is two such entries, joined by "+".
inline constexpr size_t kMaxPinDigits = 8;

/// Where a user keeps the credentials of each kind, indexed by `CredentialKind`.
inline constexpr NEW_DOOR_KEY_T* USER_DATA_T::*kCredentialLists[] = {
    &USER_DATA_T::pPrivateKey, &USER_DATA_T::pICKey, &USER_DATA_T::pLicensePlate, &USER_DATA_T::pWalletKey};

void cfg_destroy_key_list(NEW_DOOR_KEY_T* keys);
void cfg_destroy_user_list(USER_DATA_T* users);  ///< With their credentials.

using KeyList = ListHandle<NEW_DOOR_KEY_T, cfg_destroy_key_list>;
using UserList = ListHandle<USER_DATA_T, cfg_destroy_user_list>;

// Any thread may call these. The caller owns the lists; each change is one transaction and returns 0 or -1.

USER_DATA_T* cfg_get_user_by_id(int id);

/// The users of a source, in the order of their ids.
USER_DATA_T* cfg_get_user_list(int sourceType);

/// The user of a source with this personnel id.
USER_DATA_T* cfg_get_user_by_perid(std::string_view perId, int sourceType);

struct USER_INFO_T {
    int32_t ID;
    char PerID[64];
    int32_t Area;
};

/// The first user, of any source, with exactly this name. Zeroed when there is none, and for the empty name.
USER_INFO_T cfg_search_user_info_by_name(std::string_view name);

/// The credentials with this code: the exact code first, then, for a PIN "A", the apartment codes "A+B" that begin
/// with it. Callers rely on that order.
NEW_DOOR_KEY_T* cfg_get_doorkeys_by_code(CredentialKind kind, std::string_view code);

/// Adds the users with their credentials, each under its own `SourceType`, or none. Besides 0 and -1 it gives
/// `kKeyExists` when a code is another user's.
int cfg_add_doorusers(const USER_DATA_T* users);

/// Fails when there is no such user.
int cfg_del_user_by_id(int id);
int cfg_clear_user(int sourceType);
int cfg_set_area_by_id(int id, int area);
