#include "calls/CallMessages.h"

#include <algorithm>
#include <utility>

#include "calls/CallAccounts.h"
#include "calls/SipLink.h"
#include "common/items/Calls.h"
#include "common/messages/SipRequests.h"
#include "platform/util/Log.h"
#include "platform/util/Time.h"

int CallMessages::SendSMS(const SMS_DETAIL_T& message) {
    SIP_SMS_T sms{.port = message.serv_port};
    CopyText(sms.from, TextOf(message.from_username));
    CopyText(sms.to, TextOf(message.to_username));
    CopyText(sms.text, TextOf(message.text));
    CopyText(sms.server, TextOf(message.serv_addr));
    kt_log_debug("CCallLogic::SendSMS from=%s, to=%s, server=%s, port=%d, txt=%s", sms.from, sms.to, sms.server,
                 sms.port, sms.text);
    const int account = CallAccounts::GetAccountID(sms.from, sms.server, sms.port);
    return PostMsgToSip(account >= 0 ? account : kDirectIpAccount, MSG_P2S_SEND_SMS, 0, 0, sms);
}

int CallMessages::RecvSMS(const SIP_SMS_T& received) {
    SMS_DETAIL_T message{.unread = 1, .serv_port = received.port};
    CopyText(message.from_username, TextOf(received.from));
    CopyText(message.to_username, TextOf(received.to));
    CopyText(message.text, TextOf(received.text));
    CopyText(message.serv_addr, TextOf(received.server));
    const int result = Add(MessageBox::Inbox, message);
    kt_log_debug("CCallLogic::RecvSMS from=%s, to=%s, server=%s, port=%d, txt=%s, szDate = %s, szTime = %s\n",
                 message.from_username, message.to_username, message.serv_addr, message.serv_port, message.text,
                 message.date, message.time);
    if (result != 0)
        kt_log_err("RecvSMS add inbox data failed.");
    return result;
}

int CallMessages::Add(MessageBox box, SMS_DETAIL_T& message) {
    CopyText(message.date, kt_get_timestring(TimeText::Date));
    CopyText(message.time, kt_get_timestring(TimeText::Time));
    return AfterChange(cfg_add_message(box, message));
}

int CallMessages::Delete(MessageBox box, int id) {
    return AfterChange(cfg_remove_message(box, id));
}

int CallMessages::Rewrite(MessageBox box, const SMS_DETAIL_T& message) {
    return AfterChange(cfg_set_message(box, message));
}

int CallMessages::Read(MessageBox box, SMS_DETAIL_T& message) {
    const auto stored = cfg_get_message(box, message.id);
    message = stored.value_or(message);
    return stored ? 0 : -1;
}

int CallMessages::UpdateUnreadSms() {
    m_unread = std::max(cfg_get_inbox_unread(), 0);
    return m_unread;
}

int CallMessages::AfterChange(int result) {
    UpdateUnreadSms();
    return result;
}

int CallMessages::RecvMWI(int line, const SIP_MWI_T& report) {
    if (!IsSipAccount(line))
        kt_log_err("RecvMWI failed, invalid line id %d.", line);
    if (!CallAccounts::IsRegistered(line))
        return -1;
    const MailboxCounters before = std::exchange(m_mailboxes[line].counters, report.counters);
    const auto hasNews = [&](int counter) {
        return report.counters.counts[counter] != 0 && report.counters.counts[counter] != before.counts[counter];
    };
    if (report.notify == 0)
        return 0;
    return hasNews(MailboxCounters::kNew) || hasNews(MailboxCounters::kUrgent) ? 1 : -1;
}

int CallMessages::GetVoiceMsg(MWI_DATA_T& mailbox) const {
    if (!IsSipAccount(mailbox.nLine)) {
        kt_log_err("GetVoiceMsg failed, invalid line id %d.", mailbox.nLine);
        return -1;
    }
    mailbox = m_mailboxes[mailbox.nLine];
    return 0;
}

void CallMessages::ResetMwi(int line) {
    if (IsSipAccount(line))
        m_mailboxes[line] = {};
}

bool CallMessages::UpdateVoiceMsg() {
    for (int line = 0; line < kAccountCount; ++line) {
        if (!CallAccounts::IsRegistered(line))
            ResetMwi(line);
        if (m_mailboxes[line].HasNewMessages())
            return true;
    }
    return false;
}

int CallMessages::MWISubscribe(int line) {
    if (!CheckSipAccount(line))
        return -1;
    kt_log_debug("CCallLogic::MWISubscribe aid=%d", line);
    return PostMsgToSip(line, MSG_P2S_MWI_SUBSCRIBE);
}

VOICE_MAIL_SETTING_T CallMessages::GetVoiceMailNum() {
    VOICE_MAIL_SETTING_T numbers{};
    for (int line = 0; line < kAccountCount; ++line)
        item::kVoiceMailNumber[line].CopyTo(numbers.szNumber[line]);
    return numbers;
}

int CallMessages::SetVoiceMailNum(const VOICE_MAIL_SETTING_T& numbers) {
    int result = 0;
    for (int line = 0; line < kAccountCount; ++line) {
        if (item::kVoiceMailNumber[line].Get() == TextOf(numbers.szNumber[line]))
            continue;
        item::kVoiceMailNumber[line].Set(TextOf(numbers.szNumber[line]));
        result = std::min(result, SaveSection(line));
    }
    return result;
}
