#pragma once

#include "common/messages/Control.h"
#include "core/Control.h"
#include "support/SipPeer.h"
#include "ui/UIManage.h"

/// A door station on which the test plays a screen, since most of those that the handlers serve never open here.
class HandlerStation : public CallStation {
protected:
    using Lines = std::vector<std::string>;

    template <PlainRecord Context>
    void Post(uint32_t msg, uint32_t wParam, DialogId screen, const Context& context) {
        CControl::GetInstance()->AddMsg(msg, wParam, screen, &context, sizeof context);
        Settle();
    }

    template <PlainRecord Context>
    void Press(uint32_t key, DialogId screen, const Context& context) {
        Post(MSG_CTRL_DIALOG_KEY_DOWN, key, screen, context);
        if (key == KEY_CODE_HOOK)
            Advance(20ms);
    }

    /// Opens a screen that only notes in `told` its message boxes and call-distribution states.
    void OpenScreen(DialogId id);

    Lines told;
};
