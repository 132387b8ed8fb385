#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "platform/util/JobThread.h"
#include "platform/util/Singleton.h"

/// Sends notification e-mails through up to two accounts, one mail at a time. Any thread may add a job.
class SMTPControl : public Singleton<SMTPControl> {
public:
    static constexpr int kAccounts = 2;
    /// The event mask with every bit: 1 relay, 2 input, 4 card, 8 break-in.
    static constexpr int kEveryEvent = 15;
    enum Selection { kByMask = 0, kFirstAccountOnly = 1, kSecondAccountOnly = 2 };

    /// A copy of one account's settings, so that a reload never changes a mail half-way.
    struct Account {
        std::string url;
        std::string user;
        std::string password;
        std::string senderName;
        std::string senderAddress;
        std::string recipientName;
        std::string recipientAddress;
        std::string subject;
        std::string body;
        int eventMask = kEveryEvent;
    };

    void Init();
    void ReloadCfg();

    /// `picturePath`, which may be empty, is not sent but is deleted when the job is done. `account` is a `Selection`.
    void Add(std::string_view picturePath, int eventMask, int account);

    std::string GetEmailSendMail() const { return AccountAt(0).recipientAddress; }
    std::string GetEmailSendMailSecond() const { return AccountAt(1).recipientAddress; }

private:
    struct EmailData {
        std::string picturePath;
        std::array<bool, kAccounts> sendWith{};
    };

    Account AccountAt(int index) const;
    void Send(const EmailData& job) const;

    mutable CLock m_lock;
    std::array<Account, kAccounts> m_accounts;
    /// Mails that may wait; beyond that a request is dropped, with one log line until one is taken again.
    static constexpr size_t kMaxQueued = 20;
    JobThread<EmailData> m_jobs{kMaxQueued};
    std::atomic<bool> m_refusing = false;
};

inline SMTPControl* GetSMTPControl() {
    return SMTPControl::GetInstance();
}
