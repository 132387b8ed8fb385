#include "platform/config/CredentialRule.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>

#include "platform/config/KeyConverter.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr char kApartmentSeparator = '+';
constexpr int kHoursPerDay = kSecondsPerDay / kSecondsPerHour;

bool IsControlCharacter(unsigned char c) {
    constexpr unsigned char kDelete = 0x7f;
    return c < ' ' || c == kDelete;
}

bool HasControlCharacter(std::string_view text) {
    return std::ranges::any_of(text, IsControlCharacter);
}

/// A name is shown and logged on a line of its own.
template <size_t N>
void BlankControlCharacters(char (&name)[N]) {
    for (char& c : std::span(name, TextOf(name).size())) {
        if (IsControlCharacter(c))
            c = ' ';
    }
}

/// One keypad entry, or two joined by "+".
bool IsPinText(std::string_view code) {
    const std::vector<std::string_view> parts = SplitKeepingEmpty(code, kApartmentSeparator);
    return parts.size() <= 2 && std::ranges::all_of(parts, [](std::string_view part) {
               return IsDigits(part) && part.size() <= kMaxPinDigits;
           });
}

/// "HH:MM" or "HH:MM:SS", as a day's hours are given.
bool IsTimeOfDay(std::string_view text) {
    int hour = -1;
    int minute = -1;
    int second = 0;
    char rest = 0;
    const std::string copy(text);
    const int read = sscanf(copy.c_str(), "%2d:%2d:%2d%c", &hour, &minute, &second, &rest);
    const bool shapeFits = (read == 2 && text.size() == 5) || (read == 3 && text.size() == 8);
    return shapeFits && hour >= 0 && hour < kHoursPerDay && minute >= 0 && minute < kMinutesPerHour && second >= 0 &&
           second < kSecondsPerMinute;
}

RecordFault CheckHours(std::string_view begin, std::string_view end) {
    if (begin.empty() && end.empty())
        return RecordFault::None;
    return IsTimeOfDay(begin) && IsTimeOfDay(end) ? RecordFault::None : RecordFault::Hours;
}

bool AreRelayDigits(std::string_view digits) {
    return !digits.empty() && std::ranges::all_of(digits, [](char c) { return c >= '1' && c <= '8'; });
}

template <size_t N>
bool NormaliseCode(CredentialKind kind, char (&code)[N]) {
    const std::optional<std::string> normal = NormalCode(kind, TextOf(code));
    return normal && CopyText(code, *normal);
}

/// A whole PIN that is an apartment's number opens as soon as it is typed, so that the keypad never asks for a PIN of
/// that apartment: the two would be one code.
bool ClashesWithApartment(Database& db, std::string_view code, int userId) {
    const size_t separator = code.find(kApartmentSeparator);
    if (separator != std::string_view::npos) {
        return db
            .Number("SELECT id FROM credentials WHERE kind = ? AND code = ? AND user_id IS NOT ?", CredentialKind::Pin,
                    code.substr(0, separator), userId)
            .has_value();
    }
    // A range, as the look-up reads it: ',' follows '+'.
    return db
        .Number(
            "SELECT id FROM credentials WHERE kind = ?1 AND code > ?2 || '+' AND code < ?2 || ',' "
            "AND user_id IS NOT ?3",
            CredentialKind::Pin, code, userId)
        .has_value();
}

/// A reader that gives a code looks it up under every kind (a plate first, a card last), so a code of any kind is
/// another's whatever kind it is held as.
bool IsHeldByAnother(Database& db, CredentialKind kind, std::string_view code, int userId) {
    // Every kind is named, so that the index of kind and code serves: a lookup by code alone reads every credential,
    // and an import of many users would take the square of their number.
    static_assert(std::size(kCredentialLists) == 4);
    const bool isHeld =
        db.Number("SELECT id FROM credentials WHERE kind IN (?, ?, ?, ?) AND code = ? AND user_id IS NOT ?",
                  CredentialKind::Pin, CredentialKind::Card, CredentialKind::LicensePlate, CredentialKind::Wallet, code,
                  userId)
            .has_value();
    return isHeld || (kind == CredentialKind::Pin && ClashesWithApartment(db, code, userId));
}

/// A code that the user holds under two kinds would open as one of them only.
bool HoldsUnderTwoKinds(const USER_DATA_T& user) {
    std::vector<std::pair<std::string_view, size_t>> codes;
    for (size_t kind = 0; kind < std::size(kCredentialLists); ++kind) {
        for (const NEW_DOOR_KEY_T& key : Linked(user.*kCredentialLists[kind]))
            codes.emplace_back(TextOf(key.Code), kind);
    }
    return std::ranges::any_of(codes, [&](const auto& entry) {
        return std::ranges::any_of(
            codes, [&](const auto& other) { return other.first == entry.first && other.second != entry.second; });
    });
}

/// The normal form of a credential's own window: none, when neither side is bounded.
RecordFault ApplyToOwnWindow(NEW_DOOR_KEY_T& key) {
    const bool isNone = key.AlwaysValid == 1 || (key.BeginTime == kOpenBound && key.EndTime == kOpenBound) ||
                        (key.BeginTime == 0 && key.EndTime == 0);
    if (isNone) {
        key.AlwaysValid = 1;
        key.BeginTime = 0;
        key.EndTime = 0;
        return RecordFault::None;
    }
    key.AlwaysValid = 0;
    const bool unreadable = key.BeginTime < kOpenBound || key.EndTime < kOpenBound;
    const bool inverted = key.BeginTime != kOpenBound && key.EndTime != kOpenBound && key.BeginTime > key.EndTime;
    return unreadable || inverted ? RecordFault::Window : RecordFault::None;
}

/// Brings the credentials of one kind to their form. A credential without a code is none, and is left out, as is a
/// duplicate that is to be left out.
RecordFault ApplyToCredentials(Database& db, USER_DATA_T& user, CredentialKind kind, Duplicates duplicates) {
    NEW_DOOR_KEY_T*& list = user.*kCredentialLists[static_cast<int>(kind)];
    for (NEW_DOOR_KEY_T** link = &list; *link;) {
        NEW_DOOR_KEY_T& key = **link;
        const bool isEmpty = kt_strtrim(TextOf(key.Code)).empty();
        if (!isEmpty && !NormaliseCode(kind, key.Code))
            return RecordFault::Code;
        if (const RecordFault window = ApplyToOwnWindow(key); !isEmpty && window != RecordFault::None)
            return window;
        const bool isDuplicate = !isEmpty && IsHeldByAnother(db, kind, TextOf(key.Code), user.ID > 0 ? user.ID : -1);
        if (isDuplicate && duplicates == Duplicates::Refuse)
            return RecordFault::Duplicate;
        if (isDuplicate) {
            kt_log_warn("[%s-%s-%d] user %s: a credential of kind %d is another user's, whose it stays", KT_HERE,
                        user.PerID, static_cast<int>(kind));
        }
        if (!isEmpty && !isDuplicate) {
            link = &key.next;
            continue;
        }
        *link = key.next;
        key.next = nullptr;
        cfg_destroy_key_list(&key);
    }
    return RecordFault::None;
}

/// What the key becomes as a user's credential.
CredentialKind CredentialKindOf(KeyListId list, const DOOR_KEY_T& key) {
    if (list == KeyListId::Pins)
        return CredentialKind::Pin;
    if (key.KeyKind == kKeyKindLicensePlate)
        return CredentialKind::LicensePlate;
    return key.KeyKind == kKeyKindSecondCard && key.FromPlatform == 1 ? CredentialKind::Wallet : CredentialKind::Card;
}

/// Whether the key makes a schedule of its own days and hours, rather than opening always, never, or by schedules.
bool HasOwnTimes(KeyListId list, const DOOR_KEY_T& key) {
    const bool localCard = list == KeyListId::Cards && key.FromPlatform != 1;
    return key.ScheduleID[0] == 0 && !(localCard && key.ScheduleMode != kKeyBySchedule);
}

/// The relays of a key are the decimal digits of one number; its mode is one of the three, or it has none at all.
RecordFault CheckKeyTerms(KeyListId list, const DOOR_KEY_T& key) {
    if (key.Relay <= 0 || !AreRelayDigits(std::to_string(key.Relay)))
        return RecordFault::Relays;
    const bool knownMode = key.ScheduleMode == kKeyAlwaysAllowed || key.ScheduleMode == kKeyBySchedule ||
                           key.ScheduleMode == kKeyNeverAllowed;
    return list == KeyListId::Cards && !knownMode ? RecordFault::Mode : RecordFault::None;
}

RecordFault CheckKeyTimes(KeyListId list, const DOOR_KEY_T& key) {
    const bool hasWindow = *key.BeginDateTime || *key.EndDateTime;
    if (HasOwnTimes(list, key) && !hasWindow && std::ranges::none_of(key.Week, [](uint8_t day) { return day == 1; }))
        return RecordFault::Days;
    if (const RecordFault hours = CheckHours(TextOf(key.DailyBegin), TextOf(key.DailyEnd)); hours != RecordFault::None)
        return hours;
    return CheckWindow(TextOf(key.BeginDateTime), TextOf(key.EndDateTime));
}

}  // namespace

const char* FaultText(RecordFault fault) {
    switch (fault) {
    case RecordFault::None:
        return "none";
    case RecordFault::Code:
        return "a code that no reader gives";
    case RecordFault::Days:
        return "no day";
    case RecordFault::Hours:
        return "hours that cannot be read";
    case RecordFault::Window:
        return "a window that cannot be read, or starts after its end";
    case RecordFault::Duplicate:
        return "a code that another user holds";
    case RecordFault::Relays:
        return "relays that no door has";
    case RecordFault::Mode:
        return "a schedule mode that no key has";
    case RecordFault::Pass:
        return "a pass of a lockdown that is neither 0 nor 1";
    }
    return "unknown";
}

RecordRefused::RecordRefused(RecordFault fault)
    : DatabaseError(std::string("the credential record has ") + FaultText(fault)), fault(fault) {}

std::optional<std::string> NormalCode(CredentialKind kind, std::string_view code) {
    const std::string_view trimmed = kt_strtrim(code);
    if (trimmed.empty() || HasControlCharacter(trimmed))
        return std::nullopt;
    switch (kind) {
    case CredentialKind::Card:
        // Readers show a card's number in decimal or in capital hexadecimal digits.
        return std::ranges::all_of(trimmed, [](unsigned char c) { return std::isxdigit(c) != 0; })
                   ? std::optional(ToUpper(trimmed))
                   : std::nullopt;
    case CredentialKind::Pin:
        return IsPinText(trimmed) ? std::optional<std::string>(trimmed) : std::nullopt;
    case CredentialKind::LicensePlate:
    case CredentialKind::Wallet:
        return std::string(trimmed);
    }
    return std::nullopt;
}

RecordFault CheckWindow(std::string_view start, std::string_view end) {
    const std::optional<int64_t> first = ParseDateTime(start);
    const std::optional<int64_t> last = ParseDateTime(end);
    if ((!start.empty() && !first) || (!end.empty() && !last))
        return RecordFault::Window;
    return first && last && *first > *last ? RecordFault::Window : RecordFault::None;
}

RecordFault CheckScheduleRelays(std::string_view list) {
    for (const std::string_view entry : Split(list, ";")) {
        const size_t dash = entry.find('-');
        if (dash == std::string_view::npos || !ParseDigits(entry.substr(0, dash)) ||
            !AreRelayDigits(entry.substr(dash + 1)))
            return RecordFault::Relays;
    }
    return RecordFault::None;
}

RecordFault ApplyCredentialRule(Database& db, USER_DATA_T& user, Duplicates duplicates) {
    BlankControlCharacters(user.Name);
    if (user.LockDownByPass != 0 && user.LockDownByPass != 1)
        return RecordFault::Pass;
    if (const RecordFault relays = CheckScheduleRelays(TextOf(user.ScheduleRelay)); relays != RecordFault::None)
        return relays;
    if (const RecordFault window = CheckWindow(TextOf(user.ValidTimeStart), TextOf(user.ValidTimeEnd));
        window != RecordFault::None)
        return window;
    for (const CredentialKind kind :
         {CredentialKind::Pin, CredentialKind::Card, CredentialKind::LicensePlate, CredentialKind::Wallet}) {
        if (const RecordFault fault = ApplyToCredentials(db, user, kind, duplicates); fault != RecordFault::None)
            return fault;
    }
    return HoldsUnderTwoKinds(user) ? RecordFault::Duplicate : RecordFault::None;
}

RecordFault ApplyCredentialRule(Database& db, KeyListId list, DOOR_KEY_T& key) {
    const CredentialKind kind = CredentialKindOf(list, key);
    if (!NormaliseCode(kind, key.Code))
        return RecordFault::Code;
    BlankControlCharacters(key.Name);
    if (const RecordFault terms = CheckKeyTerms(list, key); terms != RecordFault::None)
        return terms;
    if (const RecordFault times = CheckKeyTimes(list, key); times != RecordFault::None)
        return times;
    // A local key becomes a user's credential as it is stored, once the lists have been converted.
    const bool becomesCredential = key.FromPlatform != 1 && HasMigratedKeys(db);
    return becomesCredential && IsCodeHeld(db, kind, TextOf(key.Code)) ? RecordFault::Duplicate : RecordFault::None;
}

bool IsCodeHeld(Database& db, CredentialKind kind, std::string_view code) {
    return IsHeldByAnother(db, kind, code, -1);
}

bool IsWithinOwnWindow(const NEW_DOOR_KEY_T& key, const LocalMoment& moment) {
    const bool isNone = key.AlwaysValid == 1 || (key.BeginTime == 0 && key.EndTime == 0);
    if (isNone)
        return true;
    if (key.BeginTime < kOpenBound || key.EndTime < kOpenBound)
        return false;
    // An open side is taken a day beyond the moment, which no change of the clock's offset crosses.
    const int64_t begin = key.BeginTime == kOpenBound ? moment.local - kSecondsPerDay : key.BeginTime;
    const int64_t end = key.EndTime == kOpenBound ? moment.local + kSecondsPerDay : key.EndTime;
    return moment.Within(begin, end, WindowEffect::LetsIn);
}
