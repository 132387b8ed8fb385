#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/config/Database.h"
#include "platform/config/DoorKeyTables.h"
#include "platform/config/Users.h"
#include "platform/util/Time.h"

// One rule for a credential record, whichever way it reaches the device: a user from the console, a platform or an
// import, or a key of the older lists. Its codes are brought to the form in which a reader or keypad gives them, and a
// record that could never open as it reads, or whose code opens for somebody else, is refused rather than stored. So a
// path that answers "stored" tells that the record opens for its holder whenever its times allow. A name's line breaks
// and other control characters become blanks, and a name longer than its field is cut, as every path copies it.

enum class RecordFault {
    None,
    Code,       ///< A code that no reader or keypad gives.
    Days,       ///< Times of its own, but no day on which they hold.
    Hours,      ///< Hours of the day that are not a pair of "HH:MM" or "HH:MM:SS".
    Window,     ///< A bound that is no date and time, or a start after the end.
    Duplicate,  ///< A code that another user holds, for whom it would go on opening, or a PIN that clashes with one.
    Relays,     ///< Relays outside 1 to 8, or a list of schedules and relays that cannot be read.
    Mode,       ///< A schedule mode that no key has.
    Pass,       ///< A pass of a lockdown that is neither 0 (none) nor 1, which some openings would take as one.
};

/// For a log line.
const char* FaultText(RecordFault fault);

/// Thrown within a store's transaction, which it undoes.
class RecordRefused : public DatabaseError {
public:
    explicit RecordRefused(RecordFault fault);
    const RecordFault fault;
};

/// The code as readers give it: without blanks around it, and a card's hexadecimal letters in capitals. Nothing for a
/// code that no reader or keypad can give: a PIN of other than digits, or longer than a keypad's entry, or a code with
/// a control character, or a card of other than decimal or hexadecimal digits.
std::optional<std::string> NormalCode(CredentialKind kind, std::string_view code);

/// Two empty texts are no window. A bound that is given reads as "YYYY-MM-DD HH:MM:SS" and holds on its own; the
/// start may not follow the end.
RecordFault CheckWindow(std::string_view start, std::string_view end);

/// A user's schedules and relays, as "1001-12;7-3;": each entry a schedule's number and the digits of relays 1 to 8.
RecordFault CheckScheduleRelays(std::string_view list);

/// How a store treats a code that another user holds.
enum class Duplicates {
    Refuse,    ///< The record is refused: a single record, whose sender is told.
    LeaveOut,  ///< The credential is left out with a log line, and the rest stored: one of many in a list.
};

// Any thread may call these, within a transaction of `db`. They bring the record to its form in place.

RecordFault ApplyCredentialRule(Database& db, USER_DATA_T& user, Duplicates duplicates);
/// A platform's key is checked for a duplicate only as it becomes a user's credential (see `IsCodeHeld`).
RecordFault ApplyCredentialRule(Database& db, KeyListId list, DOOR_KEY_T& key);

/// Whether some user holds the code as a credential of any kind, or, for a PIN, one that clashes with an apartment's.
bool IsCodeHeld(Database& db, CredentialKind kind, std::string_view code);

/// Whether the moment lies in the credential's own window: both bounds that it has, each end included. A window that
/// the rule would refuse holds at no moment.
bool IsWithinOwnWindow(const NEW_DOOR_KEY_T& key, const LocalMoment& moment);
