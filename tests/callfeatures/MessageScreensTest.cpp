#include "HandlerStation.h"
#include "callfeatures/TextMessages.h"
#include "callfeatures/VoiceMessages.h"
#include "calls/CallLogic.h"
#include "common/messages/SipRequests.h"
#include "platform/config/Store.h"

namespace {

class MessageScreens : public HandlerStation {
protected:
    static SMS_DETAIL_T File(MessageBox box, std::string_view text) {
        SMS_DETAIL_T message{.unread = 1, .from_username = "101", .to_username = "door", .serv_addr = "sip.example"};
        CopyText(message.text, text);
        GetCallLogicInstance()->Add(box, message);
        return cfg_get_message_list(box).front();
    }

    static Lines TextsIn(MessageBox box) {
        Lines texts;
        for (const SMS_DETAIL_T& message : cfg_get_message_list(box))
            texts.emplace_back(message.text);
        return texts;
    }
};

TEST_F(MessageScreens, OpeningAReceivedMessageMarksItRead) {
    File(MessageBox::Inbox, "first");
    const int id = File(MessageBox::Inbox, "second").id;
    Press(KEY_CODE_OK, DLG_ID_TXT_INBOX, SELECTED_MESSAGE_T{id});
    Press(KEY_CODE_OK, DLG_ID_TXT_INBOX, SELECTED_MESSAGE_T{id + 1});
    EXPECT_EQ(cfg_get_message(MessageBox::Inbox, id)->unread, 0);
    EXPECT_EQ(GetCallLogicInstance()->GetUnreadSms(), 1);
    EXPECT_THAT(LogLines("GetInboxDetail failed"), SizeIs(1));
}

TEST_F(MessageScreens, AReplyKeepsThePartiesAndAForwardTheText) {
    const SMS_DETAIL_T reply = ReplyTo(File(MessageBox::Inbox, "hello"));
    EXPECT_EQ(Format("%d %s %s [%s]", reply.id, reply.from_username, reply.serv_addr, reply.text),
              "0 101 sip.example []");
    const SMS_DETAIL_T forward = ForwardOf(File(MessageBox::Sentbox, "hello"));
    EXPECT_EQ(Format("%d [%s%s] %s", forward.id, forward.to_username, forward.date, forward.text), "0 [] hello");
}

TEST_F(MessageScreens, ASentDraftMovesToTheSentBoxAndAReplyIsNotFiled) {
    File(MessageBox::Draftbox, "later");
    OpenScreen(DLG_ID_TXT_SEND);
    Press(KEY_CODE_FUNC_4, DLG_ID_TXT_SEND, ForwardOf(File(MessageBox::Draftbox, "now")));
    Press(KEY_CODE_OK, DLG_ID_TXT_REPLY, SMS_DETAIL_T{.text = "thanks"});

    const auto sent = sip.Requests(MSG_P2S_SEND_SMS);
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_STREQ(sent[0].As<SIP_SMS_T>().text, "now");
    EXPECT_THAT(told, ElementsAre("Sending Message...", "Sending Message..."));
    EXPECT_THAT(TextsIn(MessageBox::Sentbox), ElementsAre("now"));
    EXPECT_THAT(TextsIn(MessageBox::Draftbox), ElementsAre("later"));
}

TEST_F(MessageScreens, ADraftStaysWhenItCannotBeFiled) {
    const SMS_DETAIL_T draft = File(MessageBox::Draftbox, "precious");
    ConfigStore().Write([](Database& db) {
        db.Run("CREATE TRIGGER full BEFORE INSERT ON text_messages BEGIN SELECT RAISE(ABORT, 'full'); END");
    });
    Press(KEY_CODE_OK, DLG_ID_TXT_SEND, draft);
    EXPECT_THAT(TextsIn(MessageBox::Draftbox), ElementsAre("precious"));
}

TEST_F(MessageScreens, LeavingAnUnsentMessageKeepsADraft) {
    const std::tuple<DialogId, KeyCode, SMS_DETAIL_T, size_t> cases[] = {
        {DLG_ID_TXT_NEW, KEY_CODE_FUNC_1, {.text = "a"}, 1},
        {DLG_ID_TXT_NEW, KEY_CODE_FUNC_1, {}, 0},
        {DLG_ID_TXT_NEW, KEY_CODE_FUNC_1, {.box = MessageBox::Draftbox, .text = "a"}, 0},
        {DLG_ID_TXT_NEW, KEY_CODE_HOME, {.box = MessageBox::Draftbox, .text = "a"}, 1},
        {DLG_ID_TXT_REPLY, KEY_CODE_FUNC_1, {.text = "a"}, 1},
        {DLG_ID_TXT_SEND, KEY_CODE_HOME, {}, 1},
        {DLG_ID_TXT_SEND, KEY_CODE_FUNC_1, {.text = "a"}, 0},
    };
    for (const auto& [screen, key, message, drafts] : cases) {
        Receive(MSG_CTRL_DEL_DRAFTBOX_SMS, kAllMessages, DLG_ID_TXT_DRAFTBOX);
        OpenScreen(screen);
        Press(key, screen, message);
        EXPECT_THAT(TextsIn(MessageBox::Draftbox), SizeIs(drafts)) << screen << " key " << key;
        EXPECT_EQ(Screen(), DLG_ID_IDLE);
    }
}

TEST_F(MessageScreens, EachListAndTheContentScreenDeleteFromTheirOwnBox) {
    const std::tuple<MessageBox, DialogId, uint32_t> lists[] = {
        {MessageBox::Inbox, DLG_ID_TXT_INBOX, MSG_CTRL_DEL_INBOX_SMS},
        {MessageBox::Outbox, DLG_ID_TXT_OUTBOX, MSG_CTRL_DEL_OUTBOX_SMS},
        {MessageBox::Sentbox, DLG_ID_TXT_SENTBOX, MSG_CTRL_DEL_SENTBOX_SMS},
        {MessageBox::Draftbox, DLG_ID_TXT_DRAFTBOX, MSG_CTRL_DEL_DRAFTBOX_SMS},
    };
    for (const auto& [box, screen, request] : lists) {
        File(box, "kept");
        Receive(request, File(box, "listed").id, screen);
        Press(KEY_CODE_FUNC_3, DLG_ID_TXT_CONTENT, File(box, "shown"));
        EXPECT_THAT(TextsIn(box), ElementsAre("kept")) << screen;
    }
    OpenScreen(DLG_ID_TXT_CONTENT);
    Press(KEY_CODE_FUNC_3, DLG_ID_TXT_CONTENT, SMS_DETAIL_T{.id = 1});
    EXPECT_EQ(Screen(), DLG_ID_TXT_CONTENT) << "a message that is in no box cannot be deleted";

    Press(KEY_CODE_FUNC_3, DLG_ID_TXT_CONTENT, File(MessageBox::Inbox, "last"));
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
    Advance(5s);
    EXPECT_THAT(Broadcasts(Broadcast::Reboot), IsEmpty()) << "leaving it to the idle screen resets nothing";
}

TEST_F(MessageScreens, AfterSendingADraftItsContentScreenClosesToo) {
    for (const auto& [box, uncovered] :
         {std::pair{MessageBox::Inbox, DLG_ID_TXT_CONTENT}, {MessageBox::Draftbox, DLG_ID_TXT_DRAFTBOX}}) {
        for (const DialogId screen : {DLG_ID_TXT_DRAFTBOX, DLG_ID_TXT_CONTENT, DLG_ID_TXT_NEW, DLG_ID_TXT_SEND})
            OpenScreen(screen);
        Post(MSG_CTRL_SMS_SEND_DONE, 0, DLG_ID_TXT_SEND, SMS_DETAIL_T{.box = box});
        EXPECT_EQ(Screen(), uncovered);
    }
}

TEST_F(MessageScreens, TheMailboxIsCalledOnceItsNumberIsSetAndTheHookEndsTheCall) {
    Press(KEY_CODE_FUNC_4, DLG_ID_VOICE_MSG_DETAIL, VOICE_MSG_DLG_DATA_T{1});
    Press(KEY_CODE_OK, DLG_ID_VOICE_MSG_SETTING, VOICE_MAIL_SETTING_T{{"", "*97"}});
    Press(KEY_CODE_FUNC_4, DLG_ID_VOICE_MSG_DETAIL, VOICE_MSG_DLG_DATA_T{3});
    EXPECT_THAT(sip.Dialled(), IsEmpty());

    Press(KEY_CODE_FUNC_4, DLG_ID_VOICE_MSG_DETAIL, VOICE_MSG_DLG_DATA_T{1});
    ASSERT_THAT(sip.Dialled(), ElementsAre("*97"));
    EXPECT_EQ(sip.Placed()[0].line, 1);
    Press(KEY_CODE_HOOK, DLG_ID_TXT_INBOX, SELECTED_MESSAGE_T{});
    EXPECT_THAT(sip.HungUp(), ElementsAre(kAllCalls));
}

}  // namespace
