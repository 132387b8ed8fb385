#include "core/MessageQueue.h"

#include <algorithm>

#include "common/Message.h"
#include "common/messages/Sip.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

bool IsKey(const MESSAGE_T& message) {
    return ClassOf(message.nMsg) == MessageClass::KeyDown || ClassOf(message.nMsg) == MessageClass::KeyUp;
}

bool IsBaseTick(const MESSAGE_T& message) {
    return ClassOf(message.nMsg) == MessageClass::Timer && message.wParam == kBaseTick;
}

bool IsBlfText(const MESSAGE_T& message) {
    return message.nMsg == MSG_S2P_BLF_NOTIFY && !message.data.empty() &&
           (message.lParam == kBlfTerminated || message.lParam == kBlfOtherText);
}

std::string_view TextIn(const MESSAGE_T& message) {
    return TextOf(message.data.data(), static_cast<int>(message.data.size()));
}

}  // namespace

void MessageQueue::Push(MESSAGE_T message) {
    const bool isKey = IsKey(message);
    const bool isBaseTick = IsBaseTick(message);
    if (isKey && m_keyMessages >= kMaxKeyMessages)
        return;
    if (isBaseTick && m_holdsBaseTick) {
        kt_log_debug("Drop timer 0");
        return;
    }
    m_messages.push_back(std::move(message));
    m_keyMessages += isKey ? 1 : 0;
    m_peerMessages += m_messages.back().fromPeer ? 1 : 0;
    m_holdsBaseTick = m_holdsBaseTick || isBaseTick;
}

std::optional<MESSAGE_T> MessageQueue::Pop() {
    if (m_messages.empty())
        return std::nullopt;
    MESSAGE_T message = std::move(m_messages.front());
    m_messages.pop_front();
    if (IsKey(message))
        --m_keyMessages;
    if (IsBaseTick(message))
        m_holdsBaseTick = false;
    m_peerMessages -= message.fromPeer ? 1 : 0;
    return message;
}

void MessageQueue::Clear() {
    *this = {};
}

bool MessageQueue::Repeats(const MESSAGE_T& message) const {
    return IsBlfText(message) && std::ranges::any_of(m_messages, [&](const MESSAGE_T& queued) {
               return IsBlfText(queued) && queued.wParam == message.wParam && queued.lParam == message.lParam &&
                      TextIn(queued) == TextIn(message);
           });
}
