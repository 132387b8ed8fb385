#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "common/messages/Management.h"
#include "platform/config/DoorHistory.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"

/// A message's data as a peer lays it out: by offsets, not by our own records.
class Payload {
public:
    explicit Payload(size_t size) : m_bytes(size, '\0') {}

    Payload& Text(size_t offset, std::string_view text) {
        m_bytes.replace(offset, text.size(), text);
        return *this;
    }
    Payload& Int(size_t offset, int32_t value) {
        std::memcpy(&m_bytes.at(offset), &value, sizeof value);
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

/// Writes a file as the management client would, and returns its notice.
inline Payload FileNotice(std::string_view content, std::string_view md5) {
    WriteFile("/tmp/delivered", content);
    return Payload(292).Text(0, "/tmp/delivered").Text(256, md5);
}

/// A running device, with the test in the place of the management client.
class ManagedStation : public DoorStation {
protected:
    using Texts = std::vector<std::string>;

    void Send(uint32_t id, const Payload& payload, uint32_t wParam = 0, uint32_t lParam = 0) {
        Receive(id, wParam, lParam, payload.Bytes().data(), payload.Bytes().size());
    }
    void Deliver(uint32_t id, std::string_view content, std::string_view md5 = "md5") {
        Send(id, FileNotice(content, md5));
    }

    std::vector<SentMessage> Told(uint32_t id) const { return Sent(peer::kManagement, id); }

    /// The text at this offset of each message with this id.
    Texts TextsTold(uint32_t id, size_t offset = 0) const {
        Texts texts;
        for (const SentMessage& message : Told(id))
            texts.push_back(message.TextAt(offset));
        return texts;
    }

    /// Lets the reports go out, and gives each as "type result relays reason".
    Texts Activities() {
        Advance(1200ms);
        Texts activities;
        for (const SentMessage& report : Told(MSG_P2D_REPORT_ACTIVITY))
            activities.push_back(Format("%d %d %s %d", report.IntAt(4), report.IntAt(8), report.TextAt(664).c_str(),
                                        report.IntAt(1176)));
        return activities;
    }

    /// Lets the history be saved, and gives each row as "type result name code relays".
    Texts History() {
        Advance(3s);
        Texts rows;
        for (const DoorHistoryRow& row : cfg_get_ic_history())
            rows.push_back(
                Format("%d %d %s %s %s", row.type, row.result, row.name.c_str(), row.code.c_str(), row.relays.c_str()));
        return rows;
    }
};
