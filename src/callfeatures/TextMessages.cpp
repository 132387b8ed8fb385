#include "callfeatures/TextMessages.h"

#include "callfeatures/CallSteps.h"
#include "calls/CallLogic.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

using steps::Logic;

namespace {

constexpr int kFailureTicks = 5;
constexpr int kSendingTicks = 15;
/// Tells the list that is uncovered that it has lost an entry.
constexpr int kListChanged = 1;

constexpr const char* NameOfList(MessageBox box) {
    if (box == MessageBox::Draftbox)
        return "CTxtDraftbox";
    return box == MessageBox::Outbox ? "CTxtOutbox" : "CTxtSentbox";
}

std::optional<SMS_DETAIL_T> Read(MessageBox box, int id) {
    SMS_DETAIL_T message{.id = id};
    return CallMessages::Read(box, message) == 0 ? std::optional(message) : std::nullopt;
}

void RefreshList() {
    GetUIManage()->ProcessMsg(MSG_INFO_REFRESH_LIST);
}

int Compose(const SMS_DETAIL_T& message) {
    return GetUIManage()->OpenTxtNew(&message);
}

int OpenReceived(int id) {
    auto message = Read(MessageBox::Inbox, id);
    if (!message) {
        kt_log_err("CTxtInbox::OnKeyDown GetInboxDetail failed.");
        return -1;
    }
    GetUIManage()->OpenTxtContent(&*message);
    return std::exchange(message->unread, 0) ? Logic().SetInSMS(*message) : 0;
}

int ReplyToReceived(int id) {
    const auto message = Read(MessageBox::Inbox, id);
    if (!message)
        kt_log_err("TextInbox GetInboxDetail %d failed.", id);
    return message ? Compose(ReplyTo(*message)) : -1;
}

int DeleteShown(const SMS_DETAIL_T& message) {
    const bool isFiled = message.box >= MessageBox::Inbox && message.box <= MessageBox::Draftbox;
    if (!isFiled || Logic().Delete(message.box, message.id) < 0) {
        kt_log_err("Del SMS failed, type = %d, msg_id = %d", static_cast<int>(message.box), message.id);
        return -1;
    }
    GetUIManage()->OpenBack(kListChanged);
    Logic().SetIdleMode();
    return 0;
}

int SaveDraft(SMS_DETAIL_T message) {
    return Logic().AddDraftSMS(message);
}

int SaveDraftWithText(const SMS_DETAIL_T& message) {
    return message.text[0] == '\0' ? 0 : SaveDraft(message);
}

bool Send(const SMS_DETAIL_T& message) {
    const bool isSent = CallMessages::SendSMS(message) >= 0;
    steps::ShowMessage(isSent ? "Sending Message..." : "Send failed.", isSent ? kSendingTicks : kFailureTicks);
    return isSent;
}

/// A draft goes only once its text is safe in another box.
int SendAndFile(SMS_DETAIL_T message) {
    if (Logic().Add(Send(message) ? MessageBox::Sentbox : MessageBox::Outbox, message) < 0)
        return -1;
    return message.box == MessageBox::Draftbox ? Logic().DelDraftSMS(message.id) : 0;
}

void CloseAfterSending(MessageBox origin) {
    GetUIManage()->OpenBack(0);
    GetUIManage()->OpenBack(0);
    if (origin == MessageBox::Draftbox)
        GetUIManage()->OpenBack(kListChanged);
    if (origin != MessageBox::None)
        RefreshList();
}

}  // namespace

SMS_DETAIL_T ReplyTo(const SMS_DETAIL_T& received) {
    SMS_DETAIL_T reply{.box = received.box, .serv_port = received.serv_port};
    CopyText(reply.from_username, TextOf(received.from_username));
    CopyText(reply.to_username, TextOf(received.to_username));
    CopyText(reply.serv_addr, TextOf(received.serv_addr));
    return reply;
}

SMS_DETAIL_T ForwardOf(const SMS_DETAIL_T& message) {
    SMS_DETAIL_T forward{.id = message.box == MessageBox::Draftbox ? message.id : 0, .box = message.box};
    CopyText(forward.text, TextOf(message.text));
    return forward;
}

int CTxtInbox::OnKey(uint32_t key, const SELECTED_MESSAGE_T& selected) {
    if (IsEnterKey(key))
        return OpenReceived(selected.nID);
    if (key == KEY_CODE_FUNC_2)
        return ReplyToReceived(selected.nID);
    return IsBackKey(key) ? GoBack() : 0;
}

int CTxtInbox::OnRequest(uint32_t msg, uint32_t wParam, const SELECTED_MESSAGE_T* /*selected*/) {
    if (msg == MSG_CTRL_DEL_INBOX_SMS)
        Logic().DelInSMS(static_cast<int>(wParam));
    return 0;
}

template <MessageBox kBox, uint32_t kDeleteRequest>
OwnMessageList<kBox, kDeleteRequest>::OwnMessageList() : OwnMessageList::MessageScreen(NameOfList(kBox)) {}

template <MessageBox kBox, uint32_t kDeleteRequest>
int OwnMessageList<kBox, kDeleteRequest>::OnKey(uint32_t key, const SELECTED_MESSAGE_T& selected) {
    if (!this->IsEnterKey(key))
        return this->IsBackKey(key) ? this->GoBack() : 0;
    const auto message = Read(kBox, selected.nID);
    return message ? GetUIManage()->OpenTxtContent(&*message) : -1;
}

template <MessageBox kBox, uint32_t kDeleteRequest>
int OwnMessageList<kBox, kDeleteRequest>::OnRequest(uint32_t msg, uint32_t wParam,
                                                    const SELECTED_MESSAGE_T* /*selected*/) {
    if (msg == kDeleteRequest)
        Logic().Delete(kBox, static_cast<int>(wParam));
    return 0;
}

template class OwnMessageList<MessageBox::Sentbox, MSG_CTRL_DEL_SENTBOX_SMS>;
template class OwnMessageList<MessageBox::Outbox, MSG_CTRL_DEL_OUTBOX_SMS>;
template class OwnMessageList<MessageBox::Draftbox, MSG_CTRL_DEL_DRAFTBOX_SMS>;

int CTxtContent::OnKey(uint32_t key, const SMS_DETAIL_T& message) {
    if (key == KEY_CODE_FUNC_3)
        return DeleteShown(message);
    if (key == KEY_CODE_FUNC_4)
        return Compose(message.box == MessageBox::Inbox ? ReplyTo(message) : ForwardOf(message));
    if (IsBackKey(key)) {
        GoBack();
        Logic().SetIdleMode();
        RefreshList();
    }
    return 0;
}

int CTxtNew::OnKey(uint32_t key, const SMS_DETAIL_T& message) {
    if (IsEnterKey(key))
        return GetUIManage()->OpenTxtSend(&message);
    if (key == KEY_CODE_HOME) {
        GetUIManage()->OpenHome();
        return SaveDraftWithText(message);
    }
    if (key != KEY_CODE_FUNC_1)
        return 0;
    GoBack();
    return message.box == MessageBox::Draftbox ? 0 : SaveDraftWithText(message);
}

int CTxtReply::OnKey(uint32_t key, const SMS_DETAIL_T& message) {
    if (key == KEY_CODE_OK)
        return Send(message) ? 0 : -1;
    if (key == KEY_CODE_FUNC_4)
        return GetUIManage()->OpenTxtSend(&message);
    if (key != KEY_CODE_FUNC_1)
        return 0;
    GoBack();
    return SaveDraftWithText(message);
}

int CTxtSend::OnKey(uint32_t key, const SMS_DETAIL_T& message) {
    if (key == KEY_CODE_FUNC_4) {
        kt_log_debug("pSmsDetail->from_username = %s", message.from_username);
        kt_log_debug("pSmsDetail->serv_addr = %s", message.serv_addr);
        kt_log_debug("pSmsDetail->serv_port = %d", message.serv_port);
    }
    if (IsEnterKey(key))
        return SendAndFile(message);
    if (key == KEY_CODE_HOME) {
        GetUIManage()->OpenHome();
        return SaveDraft(message);
    }
    return IsBackKey(key) ? GoBack() : 0;
}

int CTxtSend::OnRequest(uint32_t msg, uint32_t /*wParam*/, const SMS_DETAIL_T* message) {
    if (msg == MSG_CTRL_SMS_SEND_DONE && message)
        CloseAfterSending(message->box);
    return 0;
}
