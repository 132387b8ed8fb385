#pragma once

// Door settings that another process changes while cards come.

#include <atomic>

#include "common/Item.h"
#include "common/items/DoorSettings.h"
#include "platform/util/Worker.h"

/// While it lives, somebody edits the door page of the web server five times a second: each time the web server saves
/// a door setting and announces the section, and the device reloads it.
class DoorPageEdits {
public:
    DoorPageEdits() {
        m_thread.Start("WebServer", [this] { KeepEditing(); });
    }
    ~DoorPageEdits() { m_thread.Stop(); }
    DoorPageEdits(const DoorPageEdits&) = delete;
    DoorPageEdits& operator=(const DoorPageEdits&) = delete;

    int Saved() const { return m_saved; }

private:
    static constexpr Duration kBetweenEdits = 200ms;

    void KeepEditing() {
        for (int port = 2121;; ++port) {
            item::kFtpPort.Set(port);
            if (SaveAndAnnounceSection(section::kDoor) == 0)
                ++m_saved;
            if (!Worker::Sleep(kBetweenEdits))
                return;
        }
    }

    std::atomic<int> m_saved = 0;
    Worker m_thread;
};
