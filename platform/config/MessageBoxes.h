#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/util/Text.h"

enum class MessageBox : int32_t { None, Inbox, Outbox, Sentbox, Draftbox };

/// A stored text message.
struct SMS_DETAIL_T {
    int32_t id;
    int32_t unread;
    MessageBox box;  ///< The one that it was read from.
    int32_t serv_port;
    char from_username[128];
    char to_username[128];
    char serv_addr[64];
    char text[320];
    char date[16];
    char time[16];

    void TerminateTexts() { Terminate(from_username, to_username, serv_addr, text, date, time); }
};
static_assert(sizeof(SMS_DETAIL_T) == 688);

/// A full box drops its oldest message.
inline constexpr int kMaxMessagesInBox = 200;
/// In place of an id: every message of the box.
inline constexpr int kAllMessages = -1;

// Any thread may call these. A change returns 0 or -1.

/// The store chooses the id.
int cfg_add_message(MessageBox box, const SMS_DETAIL_T& message);
/// Fails when the box has no message with that id.
int cfg_set_message(MessageBox box, const SMS_DETAIL_T& message);
int cfg_remove_message(MessageBox box, int id);

std::optional<SMS_DETAIL_T> cfg_get_message(MessageBox box, int id);
/// Newest first.
std::vector<SMS_DETAIL_T> cfg_get_message_list(MessageBox box);
/// -1 when the store cannot be read.
int cfg_get_inbox_unread();
