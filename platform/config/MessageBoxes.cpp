#include "platform/config/MessageBoxes.h"

#include "platform/config/Store.h"

namespace {

#define MESSAGE_COLUMNS "unread, port, sender, recipient, server, body, date, time"

/// Hands `use` the fields of a message in the order of MESSAGE_COLUMNS.
template <class Message, class Use>
auto WithFields(Message& message, Use use) {
    return use(message.unread, message.serv_port, message.from_username, message.to_username, message.serv_addr,
               message.text, message.date, message.time);
}

std::vector<SMS_DETAIL_T> ReadMessages(MessageBox box, int id) {
    std::vector<SMS_DETAIL_T> messages;
    ConfigStore().Read([&](Database& db) {
        Rows rows = db.Query("SELECT id, " MESSAGE_COLUMNS
                             " FROM text_messages WHERE box = ? AND ? IN (id, ?)"
                             " ORDER BY id DESC",
                             box, id, kAllMessages);
        while (rows.Next()) {
            SMS_DETAIL_T& message = messages.emplace_back(SMS_DETAIL_T{.box = box});
            WithFields(message, [&](auto&... fields) { rows.Into(message.id, fields...); });
        }
    });
    return messages;
}

}  // namespace

int cfg_add_message(MessageBox box, const SMS_DETAIL_T& message) {
    return ConfigStore().Write([&](Database& db) {
        WithFields(message, [&](const auto&... fields) {
            db.Run("INSERT INTO text_messages (box, " MESSAGE_COLUMNS ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", box,
                   fields...);
        });
        db.Run(
            "DELETE FROM text_messages WHERE id IN"
            " (SELECT id FROM text_messages WHERE box = ? ORDER BY id DESC LIMIT -1 OFFSET ?)",
            box, kMaxMessagesInBox);
    });
}

int cfg_set_message(MessageBox box, const SMS_DETAIL_T& message) {
    return ConfigStore().Write([&](Database& db) {
        const int changed = WithFields(message, [&](const auto&... fields) {
            return db.Run("UPDATE text_messages SET (" MESSAGE_COLUMNS
                          ") = (?, ?, ?, ?, ?, ?, ?, ?) WHERE box = ? AND id = ?",
                          fields..., box, message.id);
        });
        if (changed == 0)
            throw DatabaseError("no such message");
    });
}

int cfg_remove_message(MessageBox box, int id) {
    return ConfigStore().Write([&](Database& db) {
        db.Run("DELETE FROM text_messages WHERE box = ? AND ? IN (id, ?)", box, id, kAllMessages);
    });
}

std::optional<SMS_DETAIL_T> cfg_get_message(MessageBox box, int id) {
    const auto messages = ReadMessages(box, id);
    return id == kAllMessages || messages.empty() ? std::nullopt : std::optional(messages.front());
}

std::vector<SMS_DETAIL_T> cfg_get_message_list(MessageBox box) {
    return ReadMessages(box, kAllMessages);
}

int cfg_get_inbox_unread() {
    int64_t count = -1;
    ConfigStore().Read([&](Database& db) {
        count =
            db.Number("SELECT count(*) FROM text_messages WHERE box = ? AND unread", MessageBox::Inbox).value_or(-1);
    });
    return static_cast<int>(count);
}
