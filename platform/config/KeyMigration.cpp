#include "platform/config/KeyMigration.h"

#include "platform/config/CredentialRule.h"
#include "platform/config/KeyConverter.h"
#include "platform/config/ScheduleTables.h"
#include "platform/config/Store.h"
#include "platform/config/UserTables.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

/// In place of a `DoorKeyKind`, for a user whose first key is a PIN.
constexpr int kFirstKeyIsPin = -1;

constexpr int kPlatformPerType = 0;
constexpr int kLocalPerType = -1;
constexpr int kSecondCardPerType = 8;

std::string UserIdText(int number) {
    return Format("User%06d", number);
}

/// Converts the cards and then the PINs that have no user yet, and returns how many.
int ConvertKeys(Database& db, KeyConverter& converter, bool local, bool platform) {
    int count = 0;
    for (const KeyListId list : {KeyListId::Cards, KeyListId::Pins}) {
        for (const DOOR_KEY_T& key : LoadUnconvertedKeys(db, list)) {
            if (key.FromPlatform == 1 ? platform : local) {
                converter.Convert(list, key);
                ++count;
            }
        }
    }
    return count;
}

void MarkMigrated(Database& db) {
    db.Run("INSERT OR IGNORE INTO key_migration VALUES (1)");
}

void PreTransCloudData(Database& db, int sourceType) {
    db.Run("DELETE FROM users WHERE id IN (SELECT user_id FROM key_users WHERE from_platform)");
    if (sourceType == source::kLocal)
        return;
    db.Run("DELETE FROM users WHERE source = ?", sourceType);
    DeleteAccessSchedules(db, sourceType);
}

}  // namespace

/// A key with what follows from it.
struct KeyConverter::Key : DOOR_KEY_T {
    bool isPin;
    int sourceType;
    std::vector<int> scheduleIds;

    bool IsPlatformUsers() const { return sourceType != source::kLocal; }

    /// What every key of one user has in common, besides the name.
    std::string Terms() const {
        std::string terms = Format("%d %d %d %d", FromPlatform == 1, sourceType, Relay, WebRelay);
        for (const int id : scheduleIds)
            terms += ' ' + std::to_string(id);
        return terms;
    }

    /// A platform's cards and wallet passes go together.
    int KindForGrouping() const {
        if (isPin)
            return kFirstKeyIsPin;
        return IsPlatformUsers() && KeyKind == kKeyKindSecondCard ? kKeyKindCard : KeyKind;
    }

    CredentialKind Credential() const {
        if (isPin)
            return CredentialKind::Pin;
        if (KeyKind == kKeyKindLicensePlate)
            return CredentialKind::LicensePlate;
        return IsPlatformUsers() && KeyKind == kKeyKindSecondCard ? CredentialKind::Wallet : CredentialKind::Card;
    }

    int PerType() const {
        if (IsPlatformUsers())
            return kPlatformPerType;
        return !isPin && KeyKind == kKeyKindSecondCard ? kSecondCardPerType : kLocalPerType;
    }

    /// As many whole items as a user has room for.
    std::string ScheduleRelay() const {
        std::string text;
        for (const int id : scheduleIds) {
            const std::string entry = Format("%d-%d;", id, Relay);
            if (text.size() + entry.size() <= sizeof(USER_DATA_T::ScheduleRelay))
                text += entry;
        }
        return text;
    }
};

void KeyConverter::Convert(KeyListId list, const DOOR_KEY_T& given) {
    const bool isPin = list == KeyListId::Pins;
    if (isPin)
        kt_log_debug("user transfer PrivateKey %s:%d", Masked(TextOf(given.Code)).c_str(), given.ID);
    else
        kt_log_debug("user transfer ICKey %s:%d", given.Code, given.ID);
    // A key from before the credential rule is held to it as it becomes a credential.
    DOOR_KEY_T stored = given;
    if (const RecordFault fault = ApplyCredentialRule(m_db, list, stored); fault != RecordFault::None) {
        kt_log_warn("[%s-%s-%d] key %d opens nothing: it has %s", KT_HERE, given.ID, FaultText(fault));
        return;
    }
    const int sourceType = stored.FromPlatform == 1 ? m_platformSource : source::kLocal;
    const Key key{stored, isPin, sourceType, m_schedules.PreTransDoorKey(list, stored, sourceType)};
    if (IsCodeHeld(m_db, key.Credential(), TextOf(key.Code))) {
        // It would never open for its new holder.
        kt_log_warn("[%s-%s-%d] key %d is another user's code, whose it stays", KT_HERE, stored.ID);
        return;
    }
    const std::optional<int64_t> companions = FindCompanions(key);
    AddCredential(companions ? *companions : MakeUser(key), key);
}

/// The user that the key belongs to, if there is one yet. A plate goes with cards of any kind, and a PIN with cards
/// or PINs. Every key of a user is for its floor: a key for another floor, which would release the user's floor in
/// place of its own, makes a user of its own.
std::optional<int64_t> KeyConverter::FindCompanions(const Key& key) {
    if (TextOf(key.Name).empty())
        return std::nullopt;
    if (key.isPin) {
        return m_db.Number(
            "SELECT user_id FROM key_users WHERE name = ? AND terms = ? AND lift_floor = ? ORDER BY user_id", key.Name,
            key.Terms(), key.LiftFloor);
    }
    return m_db.Number(
        "SELECT user_id FROM key_users WHERE name = ?1 AND terms = ?2 AND lift_floor = ?3 "
        "AND (first_kind IN (?4, ?5, ?6) OR ?4 = ?5) ORDER BY user_id",
        key.Name, key.Terms(), key.LiftFloor, key.KindForGrouping(), kKeyKindLicensePlate, kFirstKeyIsPin);
}

int KeyConverter::MakeUser(const Key& key) {
    const int number = NextUserNumber(key);
    USER_DATA_T user{.SourceType = key.sourceType, .WebRelay = key.WebRelay, .DoorScheduleActivation = "12345678"};
    CopyText(user.PerID, UserIdText(number));
    CopyText(user.Name, TextOf(key.Name).empty() ? TextOf(user.PerID) : TextOf(key.Name));
    CopyText(user.ScheduleRelay, key.ScheduleRelay());
    CopyText(user.LiftFloorNum, std::to_string(key.LiftFloor));
    const int id = InsertUser(m_db, user, Duplicates::Refuse);  // It has no credentials yet.
    m_db.Run("INSERT INTO key_users VALUES (?, ?, ?, ?, ?, ?, ?)", id, key.FromPlatform == 1, number, key.Name,
             key.Terms(), key.LiftFloor, key.KindForGrouping());
    return id;
}

int KeyConverter::NextUserNumber(const Key& key) {
    int number = static_cast<int>(
        *m_db.Number("SELECT max(number) FROM key_users WHERE from_platform = ?", key.FromPlatform == 1));
    do
        ++number;
    while (m_db.Number("SELECT id FROM users WHERE per_id = ? AND source = ?", UserIdText(number), key.sourceType));
    return number;
}

void KeyConverter::AddCredential(int64_t userId, const Key& key) {
    m_db.Run(
        "INSERT INTO credentials (user_id, kind, code, per_type, always_valid, begin_time, end_time) "
        "VALUES (?, ?, ?, ?, ?, 0, 0)",
        userId, key.Credential(), key.Code, key.PerType(), key.Credential() == CredentialKind::LicensePlate);
    m_db.Run("UPDATE door_keys SET credential_id = ? WHERE id = ?", m_db.LastInsertedId(), key.ID);
}

bool HasMigratedKeys(Database& db) {
    return db.Number("SELECT done FROM key_migration").has_value();
}

int cfg_migrate_doorkeys(const KeyConversion& conversion) {
    int count = 0;
    const int result = ConfigStore().Write([&](Database& db) {
        KeyConverter converter(db, conversion.platformSource);
        converter.ConvertCardSchedules();
        count = ConvertKeys(db, converter, true, !conversion.platformDeliversUsers);
        MarkMigrated(db);
    });
    return result == 0 ? count : -1;
}

int cfg_keep_users_in_step() {
    return ConfigStore().Write(MarkMigrated);
}

int cfg_convert_cloud_doorkeys(const KeyConversion& conversion) {
    int count = 0;
    const int result = ConfigStore().Write([&](Database& db) {
        if (conversion.platformDeliversUsers)
            return;
        PreTransCloudData(db, conversion.platformSource);
        KeyConverter converter(db, conversion.platformSource);
        count = ConvertKeys(db, converter, false, true);
    });
    return result == 0 ? count : -1;
}
