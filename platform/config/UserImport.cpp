#include "platform/config/UserImport.h"

#include <optional>
#include <vector>

#include "platform/config/CredentialRule.h"
#include "platform/config/Store.h"
#include "platform/config/UserTables.h"
#include "platform/config/XmlFields.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

std::optional<CredentialKind> KindOf(pugi::xml_node element) {
    const std::string_view name = element.name();
    if (name == "Card")
        return element.attribute("Wallet").as_bool() ? CredentialKind::Wallet : CredentialKind::Card;
    if (name == "Pin")
        return CredentialKind::Pin;
    return name == "LicensePlate" ? std::optional(CredentialKind::LicensePlate) : std::nullopt;
}

bool ReadCredential(pugi::xml_node element, USER_DATA_T& user) {
    const std::optional<CredentialKind> kind = KindOf(element);
    if (!kind) {
        kt_log_err("[%s-%s-%d] user %s holds something that is no credential", KT_HERE, user.PerID);
        return false;
    }
    NEW_DOOR_KEY_T& key = ChainBuilder(user.*kCredentialLists[static_cast<int>(*kind)])
                              .Add({.PerType = -1, .BeginTime = kOpenBound, .EndTime = kOpenBound});
    XmlFields fields(element);
    fields.Read("Code", key.Code);
    fields.Read("PerType", key.PerType);
    fields.Read("BeginTime", key.BeginTime);
    fields.Read("EndTime", key.EndTime);
    fields.Require("Code", *key.Code);
    // A bound that is given holds alone; the credential rule refuses one before 1970 or a start after the end.
    key.AlwaysValid = key.BeginTime == kOpenBound && key.EndTime == kOpenBound;
    return fields.AreValid();
}

bool ReadUserFields(pugi::xml_node element, USER_DATA_T& user) {
    XmlFields fields(element);
    fields.Read("PerID", user.PerID);
    fields.Read("Name", user.Name);
    fields.Read("SourceType", user.SourceType);
    fields.Read("ScheduleRelay", user.ScheduleRelay);
    fields.Read("Meta", user.Meta);
    fields.Read("WebRelay", user.WebRelay);
    fields.Read("LiftFloorNum", user.LiftFloorNum);
    fields.Read("UnitApt", user.UnitApt);
    fields.Read("Area", user.Area);
    fields.Read("CompanyUUID", user.CompanyUUID);
    fields.Read("ValidTimeStart", user.ValidTimeStart);
    fields.Read("ValidTimeEnd", user.ValidTimeEnd);
    fields.Read("TwoFactorByPass", user.TwoFactorByPass);
    fields.Read("AlarmDisarm", user.AlarmDisarm);
    fields.Read("DoorScheduleActivation", user.DoorScheduleActivation);
    fields.Read("LockDownByPass", user.LockDownByPass);
    fields.Read("ElevatorAccess", user.ElevatorAccess);
    fields.Require("PerID", *user.PerID);
    fields.Require("SourceType", user.SourceType >= source::kLocal && user.SourceType <= source::kFerd);
    // A bound that is given holds on its own.
    fields.Require("ValidTimeStart", CheckWindow(TextOf(user.ValidTimeStart), {}) == RecordFault::None);
    fields.Require("ValidTimeEnd", CheckWindow({}, TextOf(user.ValidTimeEnd)) == RecordFault::None);
    fields.Require("ValidTimeEnd",
                   CheckWindow(TextOf(user.ValidTimeStart), TextOf(user.ValidTimeEnd)) == RecordFault::None);
    return fields.AreValid();
}

/// Null, after a log line, for a faulty element.
UserList ReadUser(pugi::xml_node element) {
    USER_DATA_T* head = nullptr;
    ChainBuilder(head).Add({.SourceType = source::kLocal, .DoorScheduleActivation = "12345678"});
    UserList user(head);
    bool valid = ReadUserFields(element, *user);
    for (const pugi::xml_node credential : element.children())
        valid &= ReadCredential(credential, *user);
    return valid ? std::move(user) : nullptr;
}

}  // namespace

std::optional<std::vector<UserList>> ReadUsers(pugi::xml_node root) {
    std::vector<UserList> users;
    for (const pugi::xml_node element : root.children()) {
        if (!users.emplace_back(ReadUser(element)))
            return std::nullopt;
    }
    return users;
}

void ReplaceUsers(Database& db, const std::vector<UserList>& users) {
    for (const UserList& user : users) {
        db.Run("DELETE FROM users WHERE per_id = ? AND source = ?", user->PerID, user->SourceType);
        InsertUser(db, *user, Duplicates::LeaveOut);
    }
}

void DeleteDuplicateLocalCodes(Database& db) {
    db.Run(
        "WITH local AS (SELECT c.id, row_number() OVER (PARTITION BY c.kind, c.code ORDER BY c.id) AS place "
        "FROM credentials c JOIN users u ON u.id = c.user_id WHERE u.source = ?) "
        "DELETE FROM credentials WHERE id IN (SELECT id FROM local WHERE place > 1)",
        source::kLocal);
}

int cfg_import_user_xml(std::string_view path) {
    pugi::xml_document document;
    const pugi::xml_node root = LoadXmlRoot(path, "UserData", document);
    const std::optional<std::vector<UserList>> users = root ? ReadUsers(root) : std::nullopt;
    if (!users)
        return -1;
    return ConfigStore().Write([&](Database& db) { ReplaceUsers(db, *users); });
}

int cfg_delete_duplicate_door_key() {
    return ConfigStore().Write(DeleteDuplicateLocalCodes);
}
