#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

/// One queued message, with its own copy of the data block.
struct MESSAGE_T {
    uint32_t nMsg = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    std::vector<char> data;
    bool fromPeer = false;  ///< Sent by another process.

    void* Data() { return data.empty() ? nullptr : data.data(); }
    int Length() const { return static_cast<int>(data.size()); }
};

/// The messages that wait for the loop, and the rules that keep them from flooding it. The owner supplies the lock.
class MessageQueue {
public:
    static constexpr int kMaxKeyMessages = 12;

    /// Drops a key message when `kMaxKeyMessages` are waiting, and a base tick when one is.
    void Push(MESSAGE_T message);
    std::optional<MESSAGE_T> Pop();
    void Clear();

    /// Whether this is a busy-lamp-field notification that says the same as a waiting one.
    bool Repeats(const MESSAGE_T& message) const;

    /// How many of the waiting messages came from other processes.
    int PeerMessages() const { return m_peerMessages; }

private:
    std::deque<MESSAGE_T> m_messages;
    int m_keyMessages = 0;
    int m_peerMessages = 0;
    bool m_holdsBaseTick = false;
};
