#include <cerrno>
#include <fstream>
#include <set>

#include "common/Item.h"
#include "host/Commands.h"
#include "host/Station.h"
#include "platform/config/CredentialRule.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/Items.h"
#include "platform/config/Schedules.h"
#include "platform/config/Users.h"
#include "platform/util/Text.h"

namespace {

constexpr int kMaxItemNumber = 65535;
constexpr int kLocalPersonnel = -1;

struct Setting {
    int section = 0;
    int key = 0;
    std::string value;
};

Setting TakeAddress(Words& words) {
    return {.section = words.Int("SECTION", 0, kMaxItemNumber), .key = words.Int("KEY", 0, kMaxItemNumber)};
}

Setting TakeSetting(Words& words) {
    Setting setting = TakeAddress(words);
    setting.value = words.Text("VALUE");
    words.ExpectEnd();
    return setting;
}

std::vector<Setting> ReadSettings(const std::string& file) {
    std::ifstream lines(file);
    std::vector<Setting> settings;
    int number = 1;
    try {
        for (std::string line; std::getline(lines, line); ++number) {
            if (Words words(line); !words.AtEnd())
                settings.push_back(TakeSetting(words));
        }
    } catch (const UsageError& error) {
        throw HostError(Format("%s:%d: %s; usage: SECTION KEY VALUE", file.c_str(), number, error.what()));
    }
    if (!lines.eof())
        throw HostError("cannot read " + file + ": " + std::strerror(errno));
    return settings;
}

void RequireStored(int result) {
    if (result != 0)
        throw HostError("the store could not be written; the log says why");
}

template <size_t N>
void SetField(char (&field)[N], const std::string& name, std::string_view value) {
    if (value.empty() || !CopyText(field, value))
        throw UsageError(Format("%s must have 1 to %zu characters", name.c_str(), N - 1));
}

/// The code in the form in which the store keeps it, by the rule that every way of storing a credential follows.
std::string Checked(const std::string& name, const std::string& code, CredentialKind kind) {
    const std::optional<std::string> normal = NormalCode(kind, code);
    if (!normal)
        throw UsageError(Format("%s \"%s\" is no code that a reader or keypad gives", name.c_str(), code.c_str()));
    return *normal;
}

void AddCredential(NEW_DOOR_KEY_T*& list, const std::string& name, std::string_view code) {
    SetField(ChainBuilder(list).Add({.PerType = kLocalPersonnel, .AlwaysValid = 1}).Code, name, code);
}

void SetRelays(USER_DATA_T& user, const std::string& digits) {
    if (digits.empty() || digits.size() > kRelayCount || digits.find_first_not_of("12345678") != std::string::npos)
        throw UsageError("relays must be digits from 1 to 8");
    CopyText(user.ScheduleRelay, Format("%d-%s;", kScheduleAlways, digits.c_str()));
}

void SetUserField(USER_DATA_T& user, const std::string& word) {
    const size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
    if (name == "id")
        SetField(user.PerID, name, value);
    else if (name == "name")
        SetField(user.Name, name, value);
    else if (name == "card")
        AddCredential(user.pICKey, name, Checked(name, value, CredentialKind::Card));
    else if (name == "pin")
        AddCredential(user.pPrivateKey, name, Checked(name, value, CredentialKind::Pin));
    else if (name == "plate")
        AddCredential(user.pLicensePlate, name, value);
    else if (name == "relays")
        SetRelays(user, value);
    else
        throw UsageError("unknown field \"" + name + '"');
}

}  // namespace

std::vector<ItemAddress> LoadSettings(const std::string& file) {
    std::set<int> sections;
    std::vector<ItemAddress> items;
    for (const Setting& setting : ReadSettings(file)) {
        cfg_set_string(setting.section, setting.key, setting.value);
        sections.insert(setting.section);
        items.emplace_back(setting.section, setting.key);
    }
    for (const int section : sections)
        RequireStored(cfg_save(section));
    return items;
}

void NoteUnusedValue(int section, int key) {
    if (!cfg_is_declared(section, key))
        Console::Note(
            Format("item %d %d is no setting of this device: it is stored, and nothing reads it", section, key));
    else if (const auto number = cfg_int_in_effect(section, key); number && !number->fault.empty())
        Console::Note(Format("item %d %d is %s", section, key, number->fault.c_str()));
}

void NoteUnusedValues(const std::vector<ItemAddress>& items) {
    for (const auto& [section, key] : items)
        NoteUnusedValue(section, key);
}

void SetItem(Console& console, Words& words) {
    const Setting setting = TakeSetting(words);
    RequireStored(cfg_store_string(setting.section, setting.key, setting.value));
    RequireStored(SaveAndAnnounceSection(setting.section));
    console.GetStation().CatchUp();  // So that the next command meets the new setting.
    NoteUnusedValue(setting.section, setting.key);
}

void GetItem(Console& console, Words& words) {
    const Setting item = TakeAddress(words);
    words.ExpectEnd();
    console.Print(Format("item %d %d ", item.section, item.key) + ShownItem(item.section, item.key));
}

void AddUser(Console& console, Words& words) {
    const UserList user(new USER_DATA_T{.SourceType = source::kLocal});
    SetRelays(*user, "1");
    while (!words.AtEnd())
        SetUserField(*user, words.Text("FIELD"));
    if (TextOf(user->PerID).empty())
        throw UsageError("id is missing");
    if (TextOf(user->Name).empty())
        CopyText(user->Name, user->PerID);
    if (UserList(cfg_get_user_by_perid(user->PerID, source::kLocal)))
        throw HostError(Format("user %s exists already", user->PerID));
    const int stored = cfg_add_doorusers(user.get());
    if (stored == kKeyExists)
        throw HostError(Format("a code of user %s is another user's", user->PerID));
    RequireStored(stored);
    console.Print(Format("user %s added", user->PerID));
}

void DeleteUser(Console& console, Words& words) {
    const std::string id = words.Text("ID");
    words.ExpectEnd();
    UserList user(cfg_get_user_by_perid(id, source::kLocal));
    if (!user)
        user.reset(cfg_get_user_by_perid(id, source::kAny));
    if (!user)
        throw HostError("there is no user " + id);
    RequireStored(cfg_del_user_by_id(user->ID));
    console.Print("user " + id + " deleted");
}

void ListUsers(Console& console, Words& words) {
    words.ExpectEnd();
    const UserList users(cfg_get_user_list(source::kAny));
    for (const USER_DATA_T& user : Linked(users))
        console.Print(Format("user %s %s", user.PerID, user.Name));
}
