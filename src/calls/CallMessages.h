#pragma once

#include <array>
#include <vector>

#include "common/records/Lines.h"
#include "platform/config/MessageBoxes.h"

/// The part of call logic that keeps text messages and the state of the voice mailboxes. Operations return 0 or -1
/// unless they say otherwise.
class CallMessages {
public:
    using Messages = std::vector<SMS_DETAIL_T>;

    virtual ~CallMessages() = default;

    /// Goes out on the account that matches the sender, or else on the direct-IP line.
    static int SendSMS(const SMS_DETAIL_T& message);
    /// Files it in the inbox, unread.
    virtual int RecvSMS(const SIP_SMS_T& received);

    // These stamp the message with the present date and time.
    int AddSentSMS(SMS_DETAIL_T& message) { return Add(MessageBox::Sentbox, message); }
    int AddOutSMS(SMS_DETAIL_T& message) { return Add(MessageBox::Outbox, message); }
    int AddDraftSMS(SMS_DETAIL_T& message) { return Add(MessageBox::Draftbox, message); }

    // These take an id or `kAllMessages`.
    int DelInSMS(int id) { return Delete(MessageBox::Inbox, id); }
    int DelSentSMS(int id) { return Delete(MessageBox::Sentbox, id); }
    int DelOutSMS(int id) { return Delete(MessageBox::Outbox, id); }
    int DelDraftSMS(int id) { return Delete(MessageBox::Draftbox, id); }

    // For these and the details, the record's id says which message.
    int SetInSMS(const SMS_DETAIL_T& message) { return Rewrite(MessageBox::Inbox, message); }
    int SetSentSMS(const SMS_DETAIL_T& message) { return Rewrite(MessageBox::Sentbox, message); }
    int SetOutSMS(const SMS_DETAIL_T& message) { return Rewrite(MessageBox::Outbox, message); }
    int SetDraftSMS(const SMS_DETAIL_T& message) { return Rewrite(MessageBox::Draftbox, message); }

    static int GetInboxDetail(SMS_DETAIL_T& message) { return Read(MessageBox::Inbox, message); }
    static int GetSentboxDetail(SMS_DETAIL_T& message) { return Read(MessageBox::Sentbox, message); }
    static int GetOutboxDetail(SMS_DETAIL_T& message) { return Read(MessageBox::Outbox, message); }
    static int GetDraftboxDetail(SMS_DETAIL_T& message) { return Read(MessageBox::Draftbox, message); }

    static Messages GetInboxList() { return cfg_get_message_list(MessageBox::Inbox); }
    static Messages GetSentboxList() { return cfg_get_message_list(MessageBox::Sentbox); }
    static Messages GetOutboxList() { return cfg_get_message_list(MessageBox::Outbox); }
    static Messages GetDraftboxList() { return cfg_get_message_list(MessageBox::Draftbox); }

    // The same by box.
    int Add(MessageBox box, SMS_DETAIL_T& message);
    int Delete(MessageBox box, int id);
    int Rewrite(MessageBox box, const SMS_DETAIL_T& message);
    static int Read(MessageBox box, SMS_DETAIL_T& message);

    /// Both return the number of unread messages; the first counts them anew.
    int UpdateUnreadSms();
    int GetUnreadSms() const { return m_unread; }

    // This model has no use for these.
    virtual int GetSMSByEditType(int /*type*/, void* /*in*/, void* /*out*/) { return -1; }
    virtual int GetAllSMSDetailsList(void* /*out*/) { return -1; }

    /// Stores a registered line's report. Returns 1 when it announces new messages, 0 for a report that is not to be
    /// announced, and otherwise -1.
    int RecvMWI(int line, const SIP_MWI_T& report);
    /// The record's `nLine` says which line.
    int GetVoiceMsg(MWI_DATA_T& mailbox) const;
    const std::array<MWI_DATA_T, kAccountCount>& GetMWIData() const { return m_mailboxes; }
    void ResetMwi(int line);
    /// Forgets the mailboxes of lines that are not registered, up to the first with new messages. Tells if there is
    /// one.
    bool UpdateVoiceMsg();
    static int MWISubscribe(int line);

    static VOICE_MAIL_SETTING_T GetVoiceMailNum();
    static int SetVoiceMailNum(const VOICE_MAIL_SETTING_T& numbers);

private:
    int AfterChange(int result);

    int m_unread = 0;
    std::array<MWI_DATA_T, kAccountCount> m_mailboxes{};
};
