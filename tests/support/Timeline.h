#pragma once

#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "common/Message.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Clock.h"

/// A pin going to a level, at a time counted from the start of the timeline.
struct LevelChange {
    Duration at;
    int level;
    bool operator==(const LevelChange&) const = default;
};
void PrintTo(const LevelChange& change, std::ostream* out);

/// For a relay with the usual contact, where level 1 unlocks the door.
inline LevelChange OpensAt(Duration at) {
    return {at, 1};
}
inline LevelChange ClosesAt(Duration at) {
    return {at, 0};
}

struct SentMessage {
    Duration at;
    int peer;
    uint32_t id;
    uint32_t wParam;
    uint32_t lParam;
    std::vector<uint8_t> data;

    template <class Record>
    Record As() const {
        return PaddedRecord<Record>(data.data(), static_cast<int>(data.size()));
    }
    int32_t IntAt(size_t offset) const;
    std::string TextAt(size_t offset) const;
};
void PrintTo(const SentMessage& message, std::ostream* out);

/// Records what the device does, while it lives. Any thread may ask.
class Timeline {
public:
    Timeline();
    ~Timeline();

    /// Forgets what was recorded and counts time from now.
    void RestartTimeline();

    /// Relays, outputs and LEDs count from 1.
    std::vector<LevelChange> PinTimeline(board::Part part, int number = 1) const;
    std::vector<LevelChange> RelayTimeline(int relay) const { return PinTimeline(board::Part::Relay, relay); }
    std::vector<LevelChange> LedTimeline(int led) const { return PinTimeline(board::Part::Led, led); }
    /// The digits of the relays that have changed, such as "13".
    std::string MovedRelays() const;

    std::vector<std::string> AudioCalls() const;  ///< Such as "tone_on 3".
    std::vector<SentMessage> Sent(int peer) const;
    std::vector<SentMessage> Sent(int peer, uint32_t id) const;
    /// The ids of the broadcasts of a kind: for a changed configuration, the sections.
    std::vector<uint32_t> Broadcasts(Broadcast kind) const;

    /// The log lines, of every level, that hold `part`.
    std::vector<std::string> LogLines(std::string_view part = "") const;
    bool Logged(std::string_view part) const { return !LogLines(part).empty(); }

private:
    struct PinEvent {
        board::Part part;
        int number;
        LevelChange change;
    };
    struct Recording {
        Duration start = Clock::Uptime();
        std::vector<PinEvent> pins;
        std::vector<std::string> audio;
        std::vector<SentMessage> sent;
        std::vector<std::pair<Broadcast, uint32_t>> broadcasts;
        std::vector<std::string> log;

        Duration Now() const { return Clock::Uptime() - start; }
    };

    mutable std::mutex m_recordingMutex;
    Recording m_recording;
};
