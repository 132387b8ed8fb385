#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

// A message is an id, two 32-bit parameters and an optional data block. The ids are in common/messages/.

/// The high 16 bits of an id, which say who handles it.
enum class MessageClass : uint32_t {
    KeyDown = 0x10000,
    KeyUp = 0x20000,
    Timer = 0x30000,
    DialogRequest = 0x40000,
    Control = 0x50000,
    Information = 0x60000,
    CallNotice = 0x70000,
    Sip = 0x80000,
    Web = 0xa0000,
    SoftKey = 0x170000,
    Netcast = 0x240000,
    Management = 0xf00000,
};

constexpr MessageClass ClassOf(uint32_t id) {
    return static_cast<MessageClass>(id & 0xffff0000);
}

inline constexpr uint32_t MSG_KEY_DOWN = 0x10000;  ///< wParam: the key code.
inline constexpr uint32_t MSG_KEY_UP = 0x20000;    ///< wParam: the key code.
inline constexpr uint32_t MSG_TIMER = 0x30000;     ///< wParam: `kBaseTick`, or the id of a dialog or LED timer.

/// The timer that the host posts `kTicksPerSecond` times a second.
inline constexpr uint32_t kBaseTick = 0;
inline constexpr int kTicksPerSecond = 5;

/// How many messages of other processes may wait for the loop. Beyond that, the thread that receives them waits for
/// room, their socket fills and their sends fail, so that a card waits behind a few dozen of them, never a flood.
inline constexpr int kMaxPeerMessages = 32;

/// The shape of the callbacks through which components send messages.
using MessageHandler = int (*)(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);

template <class Record>
concept PlainRecord = std::is_class_v<Record> && std::is_trivially_copyable_v<Record>;

/// Queues a message for the loop thread with a copy of its data, as `CControl::AddMsg` does. Any thread may call it.
int PostToLoop(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0, const void* data = nullptr, int len = 0);

template <PlainRecord Record>
int PostToLoop(uint32_t msg, uint32_t wParam, uint32_t lParam, const Record& record) {
    return PostToLoop(msg, wParam, lParam, &record, sizeof record);
}

/// A zeroed record with as much of the block as there is. A record that has a `TerminateTexts` member, as every
/// record with texts that comes from outside should, gets its texts terminated.
template <PlainRecord Record>
Record PaddedRecord(const void* data, int len) {
    Record record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    if (data && len > 0)
        std::memcpy(static_cast<void*>(&record), data, std::min(sizeof record, static_cast<size_t>(len)));
    if constexpr (requires { record.TerminateTexts(); })
        record.TerminateTexts();
    return record;
}

/// Like `PaddedRecord`, but nothing when the block is shorter than the record.
template <PlainRecord Record>
std::optional<Record> WholeRecord(const void* data, int len) {
    if (!data || len < static_cast<int>(sizeof(Record)))
        return std::nullopt;
    return PaddedRecord<Record>(data, len);
}
