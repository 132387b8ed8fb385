/*
 * Collects pin changes, audio calls, sent messages, broadcasts and log lines through observers
 * that live as long as the object. Each observer appends to one recording under a mutex, and the
 * queries filter it under the same mutex and return copies, so a result stays valid while
 * recording goes on. Pin changes and messages carry a time relative to the recording's start,
 * which `RestartTimeline` moves to the present.
 */
#include "support/Timeline.h"

#include <ostream>
#include <stdexcept>

#include "platform/audio/SimulatedAudio.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

void PrintTo(const LevelChange& change, std::ostream* out) {
    *out << "level " << change.level << " at " << change.at / 1ms << "ms";
}

void PrintTo(const SentMessage& message, std::ostream* out) {
    *out << Format("ipc %d %#x %d %d %zu at ", message.peer, message.id, static_cast<int>(message.wParam),
                   static_cast<int>(message.lParam), message.data.size())
         << message.at / 1ms << "ms";
}

int32_t SentMessage::IntAt(size_t offset) const {
    int32_t value = 0;
    // In a message of 8 bytes, offset 4 is the last that passes, as 4 + 4 = 8; offset 5 throws.
    // The bytes are then copied because the offset need not be aligned for an integer.
    if (offset + sizeof value > data.size())
        throw std::out_of_range("the message is shorter than that");
    std::memcpy(&value, &data[offset], sizeof value);
    return value;
}

std::string SentMessage::TextAt(size_t offset) const {
    // An offset at or past the end throws from `at`. With 10 bytes and offset 4, `TextOf` is given
    // the remaining 6 as its limit.
    return std::string(TextOf(&data.at(offset), static_cast<int>(data.size() - offset)));
}

Timeline::Timeline() {
    // The observers capture `this`, so the object must stay where it is until the destructor
    // removes them. The time is read under the lock, because a restart replaces the start that it
    // is counted from.
    board::SetObserver([this](board::Part part, int number, int level) {
        const std::lock_guard lock(m_recordingMutex);
        m_recording.pins.push_back({part, number, {m_recording.Now(), level}});
    });
    audio::SetObserver([this](std::string_view call) {
        const std::lock_guard lock(m_recordingMutex);
        m_recording.audio.emplace_back(call);
    });
    ipc_set_observer([this](int peer, const IpcMessage& message) {
        const std::lock_guard lock(m_recordingMutex);
        // The payload is copied, so the entry does not depend on the message's own buffer.
        m_recording.sent.push_back({m_recording.Now(), peer, message.id, message.wParam, message.lParam,
                                    std::vector(message.data.begin(), message.data.end())});
    });
    ipc_set_broadcast_observer([this](Broadcast kind, uint32_t id) {
        const std::lock_guard lock(m_recordingMutex);
        m_recording.broadcasts.emplace_back(kind, id);
    });
    kt_log_set_observer([this](LogLevel, std::string_view line) {
        const std::lock_guard lock(m_recordingMutex);
        m_recording.log.emplace_back(line);
    });
}

// Removed before the members go, since a later event would otherwise reach a destroyed mutex and
// recording.
Timeline::~Timeline() {
    board::SetObserver(nullptr);
    audio::SetObserver(nullptr);
    ipc_set_observer(nullptr);
    ipc_set_broadcast_observer(nullptr);
    kt_log_set_observer(nullptr);
}

void Timeline::RestartTimeline() {
    const std::lock_guard lock(m_recordingMutex);
    // A fresh `Recording` reads the clock for its start, so this one assignment empties the lists
    // and resets time zero. Under the lock, no event can fall between the two.
    m_recording = {};
}

std::vector<LevelChange> Timeline::PinTimeline(board::Part part, int number) const {
    const std::lock_guard lock(m_recordingMutex);
    std::vector<LevelChange> changes;
    for (const PinEvent& event : m_recording.pins) {
        if (event.part == part && event.number == number)
            changes.push_back(event.change);
    }
    return changes;
}

// Takes no lock itself: `PinTimeline` locks for each relay, and the mutex is not recursive, so
// holding it here would deadlock. The relays are therefore looked at one after another, not in one
// snapshot.
std::string Timeline::MovedRelays() const {
    std::string digits;
    for (int relay = 1; relay <= board::kRelays; ++relay) {
        if (!RelayTimeline(relay).empty())
            digits += std::to_string(relay);
    }
    return digits;
}

std::vector<std::string> Timeline::AudioCalls() const {
    const std::lock_guard lock(m_recordingMutex);
    return m_recording.audio;
}

std::vector<SentMessage> Timeline::Sent(int peer) const {
    const std::lock_guard lock(m_recordingMutex);
    std::vector<SentMessage> sent;
    std::ranges::copy_if(m_recording.sent, std::back_inserter(sent), [&](const auto& m) { return m.peer == peer; });
    return sent;
}

std::vector<SentMessage> Timeline::Sent(int peer, uint32_t id) const {
    // The other overload has released the lock by the time it returns, so the filtering works on a
    // private copy.
    std::vector<SentMessage> sent = Sent(peer);
    std::erase_if(sent, [&](const SentMessage& message) { return message.id != id; });
    return sent;
}

std::vector<uint32_t> Timeline::Broadcasts(Broadcast kind) const {
    const std::lock_guard lock(m_recordingMutex);
    std::vector<uint32_t> ids;
    // Repeats are kept in the order sent: a section that is broadcast twice appears twice.
    for (const auto& [sentKind, id] : m_recording.broadcasts) {
        if (sentKind == kind)
            ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> Timeline::LogLines(std::string_view part) const {
    const std::lock_guard lock(m_recordingMutex);
    std::vector<std::string> lines;
    std::ranges::copy_if(m_recording.log, std::back_inserter(lines), [&](const auto& l) { return Contains(l, part); });
    return lines;
}
