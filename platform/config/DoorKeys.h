#pragma once

#include <cstdint>
#include <string_view>

#include "platform/util/Linked.h"

// The older key lists: stand-alone cards and PINs, each with its own relays and times. Doors open for users only, so
// these keys count through the users that are made of them (see KeyMigration.h). A key that is deleted, whoever
// delivered it, takes its credential from its user in the same transaction.

inline constexpr int kMaxDoorKeys = 50000;  ///< In each list.
inline constexpr int kKeyScheduleCount = 32;
inline constexpr int kDefaultKeyRelay = 1;  ///< What a key opens that was given no relays.

enum KeyScheduleMode : int32_t { kKeyAlwaysAllowed = 0, kKeyBySchedule = 1, kKeyNeverAllowed = 2 };
enum DoorKeyKind : int32_t {
    kKeyKindCard = 0,
    kKeyKindLicensePlate = 1,
    kKeyKindSecondCard = 2,  ///< A phone-wallet pass when a platform delivered it.
};

/// A card or PIN. It holds its own texts, so a copy outlives the list that it came from.
struct DOOR_KEY_T {
    int32_t ID;
    char Name[64];
    char Code[64];
    uint8_t Week[7];  ///< 1 for each allowed day, Monday first.
    int32_t Relay;    ///< Its decimal digits are relay numbers: 12 opens relays 1 and 2.
    int32_t WebRelay;
    int32_t LiftFloor;
    int32_t FromPlatform;  ///< 1: a management platform delivered it.
    char DailyBegin[12];   ///< "HH:MM", with or without seconds.
    char DailyEnd[12];
    int32_t ScheduleMode;  ///< A `KeyScheduleMode`; cards only.
    int32_t Frequency;
    int32_t ScheduleID[kKeyScheduleCount];  ///< Card schedules; 0 is an unused slot.
    char BeginDateTime[20];                 ///< "YYYY-MM-DD HH:MM:SS"; empty for no absolute window.
    char EndDateTime[20];
    int32_t KeyKind;  ///< A `DoorKeyKind`.
    int32_t IsAdmin;  ///< 1: an administrator's card, which survives "delete all cards".
    DOOR_KEY_T* next;
};

/// A bounded copy of one list, read by index. At over 20 MB it belongs on the heap.
struct DOOR_KEY_LIST_T {
    int32_t count;
    DOOR_KEY_T keys[kMaxDoorKeys];
};

void cfg_destory_doorkey_list(DOOR_KEY_T* keys);
using DoorKeyList = ListHandle<DOOR_KEY_T, cfg_destory_doorkey_list>;

/// Besides 0 and -1, adding or changing a key may give these.
inline constexpr int kKeyExists = 7;
inline constexpr int kKeyListFull = 10;

// Any thread may call these. The caller owns the lists, which come in the order of their ids. Each change is one
// transaction. Adding ignores the record's id; changing and deleting fail when there is no such key.

DOOR_KEY_T* cfg_get_ic_doorkey_list();
DOOR_KEY_T* cfg_get_ic_doorkey_list_bycode(std::string_view code);
DOOR_KEY_T* cfg_get_ic_doorkey_by_cloud(int fromPlatform);
int cfg_add_ic_doorkey(const DOOR_KEY_T* key);
int cfg_set_ic_doorkey(const DOOR_KEY_T* key);
int cfg_del_ic_doorkey(int id);
/// Also takes the card from any local user who was given it directly, so that it opens no more.
int cfg_del_ic_doorkey_by_code(std::string_view code);
/// These two, and a replacing import, spare a platform's cards: it would not know that it has to send them again.
int cfg_clear_ic_doorkey();
int cfg_clear_ic_doorkey_except_admincard();
int cfg_clear_cloud_ic_doorkey();
/// The list is always in order, so this only tells whether it can be read.
int cfg_sort_ic_doorkey();

enum KeyImportMode { kAddToKeys = 0, kReplaceKeys = 1 };
/// Imports all cards of a file at a device path, or none. The format is in docs/formats.md.
int cfg_import_ic_doorkey_xml(std::string_view path, KeyImportMode mode);

DOOR_KEY_T* cfg_get_private_doorkey_list();
DOOR_KEY_T* cfg_get_private_doorkey_by_cloud(int fromPlatform);
int cfg_add_private_doorkey(const DOOR_KEY_T* key);
int cfg_set_private_doorkey(const DOOR_KEY_T* key);
int cfg_del_private_doorkey(int id);
int cfg_clear_cloud_private_doorkey();
