#pragma once

#include <cstdint>

#include "common/Message.h"
#include "common/messages/Control.h"
#include "platform/util/Singleton.h"

/// Hands a control message to the handler of the call, message or ACD screen whose id is `lParam`, if there is one.
void RouteToScreenHandler(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

/// The logic behind one screen. A screen decides nothing itself: it posts each key with its `Context`. Handlers keep no
/// state and belong to the loop thread. Their operations return 0 or -1 unless they say otherwise.
///
/// A handler works on a copy of the context, which stays as it was at the key press while the screen is refreshed or
/// replaced. It gets null when the message had no data, or too little.
template <class Handler, PlainRecord Context>
class ScreenHandler : public Singleton<Handler> {
public:
    virtual ~ScreenHandler() = default;

    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, const void* data, int len) {
        const auto copy = WholeRecord<Context>(data, len);
        const Context* context = copy ? &*copy : nullptr;
        if (msg == MSG_CTRL_DIALOG_KEY_DOWN)
            OnKeyDown(wParam, context);
        else if (msg == MSG_CTRL_DIALOG_KEY_UP)
            OnKeyUp(wParam, context);
        else
            return OnRequest(msg, wParam, context);
        return 0;
    }

    /// The hook key goes down when the handset is put down, and up when it is lifted.
    virtual int OnKeyDown(uint32_t key, const Context* context) = 0;
    virtual int OnKeyUp(uint32_t /*key*/, const Context* /*context*/) { return 0; }

private:
    /// Any control message but a key.
    virtual int OnRequest(uint32_t /*msg*/, uint32_t /*wParam*/, const Context* /*context*/) { return 0; }
};
