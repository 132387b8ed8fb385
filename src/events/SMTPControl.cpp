#include "events/SMTPControl.h"

#include "common/items/Uploads.h"
#include "core/Utilities.h"
#include "events/EventLogControl.h"
#include "events/UploadFiles.h"
#include "platform/download/Transfer.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

using Account = SMTPControl::Account;

constexpr Duration kTimeout = 5s;
constexpr int kAttempts = 3;
constexpr std::string_view kPlainScheme = "smtp://";
constexpr const char* kTlsScheme = "smtps://";
constexpr std::string_view kImplicitTlsPort = "465";
constexpr std::string_view kStartTlsPort = "587";

std::string ServerUrl(std::string server, const std::string& port) {
    if (!server.empty() && !port.empty())
        server += ':' + port;
    if (Contains(server, kImplicitTlsPort) && !Contains(server, kTlsScheme))
        return kTlsScheme + server.substr(server.starts_with(kPlainScheme) ? kPlainScheme.size() : 0);
    return server;
}

Account ReadAccount(int index) {
    return {.url = ServerUrl(item::kMailServer[index].Get(), item::kMailPort[index].Get()),
            .user = item::kMailUser[index].Get(),
            .password = item::kMailPassword[index].Get(),
            .senderName = item::kMailSenderName.Get(),
            .senderAddress = item::kMailSenderAddress[index].Get(),
            .recipientName = item::kMailRecipientName.Get(),
            .recipientAddress = item::kMailRecipientAddress[index].Get(),
            .subject = item::kMailSubject[index].Get(),
            .body = item::kMailBody[index].Get(),
            .eventMask = item::kMailEventMask[index].Get()};
}

std::string EncodeSendContent(const Account& account) {
    const std::string html = "<html><body><div><p>" + account.body + "</p></div></body></html>";
    return base64_encode(html.data(), html.size());
}

std::string BuildSendContent(const Account& account) {
    return Format(
        "From: \"%s\"<%s>\r\n"
        "To: \"%s\"<%s>\r\n"
        "Subject: %s\r\n"
        "X-Mailer: Easy SMTP Client\r\n"
        "Mime-Version: 1.0\r\n"
        "Content-Type: multipart/mixed;\r\n"
        "\tboundary=\"simple boundary\"\r\n"
        "\r\nThis is a multi-part message in MIME format.\r\n\r\n"
        "--simple boundary\r\n"
        "Content-Type: text/html;\r\n"
        "\tcharset=\"UTF-8\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n"
        "%s\r\n\r\n"
        "\r\n--simple boundary--\r\n",
        account.senderName.c_str(), account.senderAddress.c_str(), account.recipientName.c_str(),
        account.recipientAddress.c_str(), account.subject.c_str(), EncodeSendContent(account).c_str());
}

size_t OnReadData(char* buffer, size_t size, size_t count, void* unsentText) {
    auto& unsent = *static_cast<std::string_view*>(unsentText);
    const size_t copied = unsent.copy(buffer, size * count);
    unsent.remove_prefix(copied);
    return copied;
}

CURLcode Deliver(const Account& account, std::string_view message) {
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, account.recipientAddress.c_str()), curl_slist_free_all);
    Transfer transfer(account.url, kTimeout);
    transfer.AllowProtocols("smtp,smtps");
    transfer.Set(CURLOPT_DEFAULT_PROTOCOL, "smtp");
    if (!account.user.empty())
        transfer.SetLogin(account.user, account.password);
    if (Contains(account.url, kTlsScheme) || Contains(account.url, kStartTlsPort))
        transfer.Set(CURLOPT_USE_SSL, long{CURLUSESSL_ALL});
    transfer.Set(CURLOPT_MAIL_FROM, account.senderAddress);
    transfer.Set(CURLOPT_MAIL_RCPT, recipients.get());
    transfer.Set(CURLOPT_UPLOAD, 1L);
    transfer.Set(CURLOPT_READFUNCTION, OnReadData);
    transfer.Set(CURLOPT_READDATA, &message);
    return transfer.Perform();
}

void OnSendStatus(CURLcode result) {
    if (result != CURLE_OK)
        kt_log_err("Send Email Fail:%s\n", curl_easy_strerror(result));
    AnswerTestRequest("/tmp/smtp/", curl_easy_strerror(result));
}

void OnSendEmail(const Account& account) {
    const std::string message = BuildSendContent(account);
    CURLcode result = CURLE_OK;
    for (int attempt = 0; attempt < kAttempts && (result = Deliver(account, message)) != CURLE_OK; ++attempt)
        kt_log_err("%s-%s-%d-error=%s", KT_HERE, curl_easy_strerror(result));
    OnSendStatus(result);
}

}  // namespace

void SMTPControl::Init() {
    if (m_jobs.IsRunning())
        return;
    ReloadCfg();
    m_jobs.Start("Email", [this](const EmailData& job) { Send(job); });
}

void SMTPControl::ReloadCfg() {
    const AutoLock lock(m_lock);
    m_accounts = {ReadAccount(0), ReadAccount(1)};
}

void SMTPControl::Add(std::string_view picturePath, int eventMask, int account) {
    EmailData job{.picturePath = std::string(picturePath)};
    const bool byMask = account != kFirstAccountOnly && account != kSecondAccountOnly;
    for (int index = 0; index < kAccounts; ++index)
        job.sendWith[index] = byMask ? (AccountAt(index).eventMask & eventMask) != 0 : account == index + 1;
    if (m_jobs.Add(std::move(job)))
        m_refusing = false;
    else if (!m_refusing.exchange(true))
        kt_log_err("[%s-%s-%d] %zu mails wait: more are dropped until one has gone", KT_HERE, kMaxQueued);
}

Account SMTPControl::AccountAt(int index) const {
    const AutoLock lock(m_lock);
    return m_accounts[index];
}

void SMTPControl::Send(const EmailData& job) const {
    for (int index = 0; index < kAccounts; ++index) {
        const Account account = AccountAt(index);
        if (!job.sendWith[index] || account.recipientAddress.empty() || account.senderAddress.empty())
            continue;
        OnSendEmail(account);
        GetEventLogControl()->Add(EventLogType::Email, event_status::kOccurred, account.recipientAddress);
    }
    RemoveFile(job.picturePath);
}
