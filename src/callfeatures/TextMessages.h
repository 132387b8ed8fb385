#pragma once

#include "callfeatures/MessageScreen.h"
#include "platform/config/MessageBoxes.h"

/// The context of a screen that lists a box.
struct SELECTED_MESSAGE_T {
    int32_t nID;
};

/// What the compose screen starts with. The parties stay as they are in the received message.
SMS_DETAIL_T ReplyTo(const SMS_DETAIL_T& received);
/// The same for the text alone. A draft keeps its id too, so that it is deleted once it is sent.
SMS_DETAIL_T ForwardOf(const SMS_DETAIL_T& message);

class CTxtInbox : public MessageScreen<CTxtInbox, SELECTED_MESSAGE_T> {
public:
    CTxtInbox() : MessageScreen("CTxtInbox") {}

private:
    int OnKey(uint32_t key, const SELECTED_MESSAGE_T& selected) override;
    int OnRequest(uint32_t msg, uint32_t wParam, const SELECTED_MESSAGE_T* selected) override;
};

/// Lists a box of the user's own messages, from which `kDeleteRequest` deletes.
template <MessageBox kBox, uint32_t kDeleteRequest>
class OwnMessageList : public MessageScreen<OwnMessageList<kBox, kDeleteRequest>, SELECTED_MESSAGE_T> {
public:
    OwnMessageList();

private:
    int OnKey(uint32_t key, const SELECTED_MESSAGE_T& selected) override;
    int OnRequest(uint32_t msg, uint32_t wParam, const SELECTED_MESSAGE_T* selected) override;
};

using CTxtSentbox = OwnMessageList<MessageBox::Sentbox, MSG_CTRL_DEL_SENTBOX_SMS>;
using CTxtOutbox = OwnMessageList<MessageBox::Outbox, MSG_CTRL_DEL_OUTBOX_SMS>;
using CTxtDraftbox = OwnMessageList<MessageBox::Draftbox, MSG_CTRL_DEL_DRAFTBOX_SMS>;

/// Shows one message, which can be deleted, and answered or forwarded.
class CTxtContent : public MessageScreen<CTxtContent, SMS_DETAIL_T> {
    int OnKey(uint32_t key, const SMS_DETAIL_T& message) override;
};

/// Composes a message. Leaving keeps the text as a draft.
class CTxtNew : public MessageScreen<CTxtNew, SMS_DETAIL_T> {
    int OnKey(uint32_t key, const SMS_DETAIL_T& message) override;
};

/// Composes a reply, which can be sent from here without being filed.
class CTxtReply : public MessageScreen<CTxtReply, SMS_DETAIL_T> {
    int OnKey(uint32_t key, const SMS_DETAIL_T& message) override;
};

/// Sends a composed message, and files it as sent or, when that failed, in the outbox.
class CTxtSend : public MessageScreen<CTxtSend, SMS_DETAIL_T> {
    int OnKey(uint32_t key, const SMS_DETAIL_T& message) override;
    int OnRequest(uint32_t msg, uint32_t wParam, const SMS_DETAIL_T* message) override;
};
