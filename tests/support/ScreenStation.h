#pragma once

#include <utility>

#include "calls/CallLogic.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "core/Control.h"
#include "platform/config/KeyStore.h"
#include "support/Canvas.h"
#include "support/SipPeer.h"
#include "ui/UIManage.h"

/// A running station on whose dialog stack a test opens screens of its own making. They paint on a canvas, read the
/// real call list, and have what they post written down.
class ScreenStation : public CallStation {
protected:
    using Texts = std::vector<std::string>;
    static constexpr Duration kTick = 200ms;

    void SetUp() override {
        s_present = this;
        CallStation::SetUp();
        InstallTestResources();
    }

    template <class Dialog, class... Arguments>
    Dialog& Open(Arguments... arguments) {
        auto owned = std::make_unique<Dialog>(arguments...);
        Dialog& dialog = *owned;
        dialog.Init(0, 0, kDisplayWidth, kDisplayHeight, &canvas, &Note);
        GetUIManage()->AddDlgToList(std::move(owned));
        Settle();
        return dialog;
    }

    /// Closes the screens and forgets the calls and what was posted.
    void Clear() {
        GetUIManage()->OpenHome();
        GetCallLogicInstance()->ResetAllCall();
        Settle();
        Posted();
    }

    /// Lists a call that has just begun with the number 1000 + id, and tells nobody.
    static CALL_DATA& List(int id, CallStatus status) {
        CALL_DATA call{.cid = id, .status = status};
        call.MarkStart();
        CopyText(call.remote_username, std::to_string(1000 + id));
        return GetCallLogicInstance()->Calls().Append(call);
    }
    static void Unlist(int id) { GetCallLogicInstance()->Calls().Take(id); }

    static void ProgramLineKey(int key, KeyType type, std::string_view param1 = "", std::string_view account = "") {
        const KeyPlace place = *cfg_get_key_place(key);
        TextItem{.section = place.section, .key = place.type}.Set(std::to_string(type));
        TextItem{.section = place.section, .key = place.param1}.Set(param1);
        TextItem{.section = place.section, .key = place.param2}.Set(account);
    }

    /// What the screen has posted since the last look: a key's code, "up" and its code, or another message's id.
    std::string Posted() { return std::exchange(m_posted, ""); }
    /// The data that was posted last.
    template <class Record>
    Record Context() const {
        EXPECT_EQ(m_data.size(), sizeof(Record));
        return PaddedRecord<Record>(m_data.data(), static_cast<int>(m_data.size()));
    }

    // These three return `Posted`.
    std::string Press(std::initializer_list<uint32_t> keys) {
        for (const uint32_t key : keys)
            Receive(MSG_KEY_DOWN, key);
        return Posted();
    }
    std::string Tell(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0, std::string_view text = "") {
        Receive(msg, wParam, lParam, text.data(), text.size());
        return Posted();
    }
    std::string After(Duration duration) {
        Advance(duration);
        return Posted();
    }

    static std::string SoftKeys() {
        const CDlg& top = *GetUIManage()->Top();
        return Format("%s|%s|%s|%s", top.GetButtonFuncText(0), top.GetButtonFuncText(1), top.GetButtonFuncText(2),
                      top.GetButtonFuncText(3));
    }
    /// The canvas's lines, joined by '/'.
    std::string Shown() {
        GetUIManage()->ShowWindow();
        std::string lines;
        for (const std::string& line : canvas.Texts())
            lines += line + '/';
        return lines;
    }

    Canvas canvas;
    bool reachesController = false;  ///< Whether what is posted is also handled.
    uint32_t lastWParam = 0;

private:
    static int Note(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) {
        ScreenStation& test = *s_present;
        const bool isKey = msg == MSG_CTRL_DIALOG_KEY_DOWN || msg == MSG_CTRL_DIALOG_KEY_UP;
        if (isKey) {
            EXPECT_EQ(static_cast<int>(lParam), Screen());
        }
        test.m_posted += test.m_posted.empty() ? "" : " ";
        test.m_posted += isKey ? Format("%s%u", msg == MSG_CTRL_DIALOG_KEY_UP ? "up" : "", wParam) : Format("%#x", msg);
        test.lastWParam = wParam;
        if (const auto* bytes = static_cast<const char*>(data))
            test.m_data.assign(bytes, bytes + len);
        return test.reachesController ? CControl::GetInstance()->OnMessage(msg, wParam, lParam, data, len) : 0;
    }

    static inline ScreenStation* s_present = nullptr;
    std::string m_posted;
    std::vector<char> m_data;
};
