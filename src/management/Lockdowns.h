#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/Lock.h"

/// The lockdowns that stand, by the event that ordered them and the doors that it named. A door is locked down by
/// command (51 609 to 616) while an event holds it, or while its flag stands without one, as the web server sets it.
/// The record is kept beside the flags, and stored with them in one write, so that the two never disagree. It also
/// keeps the last events that ended, so that an end retried after its event ended ends nothing that another holds.
///
/// The main loop and the emergency rules' task both change it: a record that is read keeps every other from being read
/// until it is dropped, so that no change is lost between the read and the store.
class LockdownRecord {
public:
    /// The record as the store holds it; an unreadable one is logged and holds no door.
    static LockdownRecord Stored();

    void Add(std::string_view eventId, std::string_view doors);
    /// The event lets go of the doors, and gives those that no event holds any more. An event that the record has
    /// never seen lets go of the doors for every event, as a lockdown ended under another id must end; one that has
    /// ended lets go of nothing more, and frees no door, not even one whose flag stands without an event.
    std::string End(std::string_view eventId, std::string_view doors);
    /// Where a door's flag is read: a request may come after the web server stored its "0" and before its notice, and
    /// reads the store too; the memory alone serves once the section has been read again.
    enum class Flags { InMemory, AlsoStored };
    /// Drops the doors whose flag is off, as a "0" from outside ends a door's lockdown for every event. True when it
    /// dropped one.
    bool ForgetDoorsNotLockedDown(Flags flags);
    /// The doors locked down in memory whose "0" the store holds, as the last `ForgetDoorsNotLockedDown` found them.
    const std::string& LiftedOutside() const { return m_liftedOutside; }

    /// Stores the record, and each flag of `flags` ("0" or "1" by door digit), in one write. False when the store
    /// refuses it: then neither changes.
    bool Store(const std::map<char, bool>& flags) const;

private:
    LockdownRecord();

    bool HoldsDoor(char digit) const;
    bool HasSeen(std::string_view eventId) const;
    /// Notes as ended each event that holds no door any more, and `eventId`, the newest last.
    void NoteEnded(std::string_view eventId = {});
    std::string Text() const;

    std::unique_lock<CLock> m_turn;
    std::map<std::string, std::string, std::less<>> m_doors;  ///< Event id, door digits.
    std::vector<std::string> m_ended;                         ///< The events that ended, the oldest first.
    std::string m_liftedOutside;
};

/// Called at start and whenever the door settings change, since the web server may have lifted a lockdown, once the
/// section has been read again: the flags in memory are those of the store, which it does not read once more.
void ForgetLockdownsLiftedOutside();
