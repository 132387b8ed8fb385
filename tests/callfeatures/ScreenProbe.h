#pragma once

#include <string>
#include <vector>

#include "common/messages/Screen.h"
#include "platform/util/Text.h"
#include "ui/UIManage.h"

/// Stands in for a screen that this model lacks, and notes what it is told.
class ScreenProbe : public CDlg {
public:
    struct Told {
        std::vector<uint32_t> messages;
        std::vector<std::string> boxes;
        std::vector<int> savedIds;
    };

    /// Puts one on top. `told` must last until the device has stopped.
    static void Open(DialogId id, Told& told) { GetUIManage()->AddDlgToList(std::make_unique<ScreenProbe>(id, told)); }

    ScreenProbe(DialogId id, Told& told) : CDlg(id), m_told(told) {}

    void OnMessage(uint32_t msg, uint32_t /*wParam*/, uint32_t /*lParam*/, const void* data) override {
        m_told.messages.push_back(msg);
        if (msg == MSG_INFO_SHOW_MSGBOX)
            m_told.boxes.emplace_back(OrEmpty(static_cast<const char*>(data)));
        if (msg == MSG_INFO_REFRESH_LIST)
            m_told.savedIds.push_back(*static_cast<const int32_t*>(data));
    }

private:
    Told& m_told;
};
