#include "events/HttpControl.h"

#include <filesystem>

#include "common/items/Account.h"
#include "common/items/Uploads.h"
#include "core/Utilities.h"
#include "platform/download/Transfer.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr int kMaxFileSize = 30'000'000;
constexpr Duration kTimeout = 20s;
constexpr long kConnectSeconds = 5;
constexpr Duration kPausesBeforeRepeats[] = {400ms, 600ms};

using Form = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;

/// The picture, open, once it is known to be one that can be sent. What is sent, also by a repeat, is what was
/// checked, whatever takes its name meanwhile.
File CheckedPicture(const HttpData& upload) {
    const char* path = upload.strFilePath.c_str();
    File file = upload.strFileName.empty() || !FileExists(path) ? nullptr : OpenRegularFile(path);
    const int64_t size = kt_file_size(file.get());
    if (upload.strFileName.empty() || !FileExists(path))
        kt_log_err("%s-%s-%d, Send Failed, file <%s> not exist!\n", KT_HERE, path);
    else if (!file)
        kt_log_err("%s-%s-%d, Failed to open file <%s>\n", KT_HERE, path);
    else if (size <= 0 || size >= kMaxFileSize)
        kt_log_err("%s-%s-%d, Upload File1 size is invalid:%jd: Max file Size:%d\n", KT_HERE, intmax_t{size},
                   kMaxFileSize);
    else if (upload.strUrl.empty())
        kt_log_err("%s-%s-%d, Http Server Address is Empty!\n", KT_HERE);
    else
        return file;
    return nullptr;
}

size_t ReadPicture(char* buffer, size_t size, size_t count, void* picture) {
    FILE* file = static_cast<FILE*>(picture);
    const size_t read = fread(buffer, size, count, file);
    return ferror(file) ? CURL_READFUNC_ABORT : read;
}

/// A repeat begins the picture again.
int SeekPicture(void* picture, curl_off_t offset, int origin) {
    return fseeko(static_cast<FILE*>(picture), static_cast<off_t>(offset), origin) == 0 ? CURL_SEEKFUNC_OK
                                                                                        : CURL_SEEKFUNC_FAIL;
}

/// The server knows the device by a token that is made from its id, a text that both hold, and the time.
void AddHeaders(Transfer& transfer) {
    const std::string deviceId = item::kAccountUserName[0].Get();
    const std::string time = std::to_string(Clock::WallSeconds());
    transfer.AddHeader("Expect:");
    transfer.AddHeader("Content-Type: multipart/form-data");
    transfer.AddHeader("x-auth-token: " + Md5Text(deviceId + item::kUploadServiceString.Get() + time));
    transfer.AddHeader("x-auth-timestamp: " + time);
    transfer.AddHeader(deviceId.empty() ? "x-auth-devuuid;" : "x-auth-devuuid: " + deviceId);  // ";" sends it empty.
}

Form AttachFile(Transfer& transfer, const std::string& path, FILE* picture) {
    Form form(curl_mime_init(transfer.Handle()), curl_mime_free);
    curl_mimepart* part = curl_mime_addpart(form.get());
    curl_mime_name(part, "file");
    curl_mime_data_cb(part, kt_file_size(picture), ReadPicture, SeekPicture, nullptr, picture);
    curl_mime_filename(part, std::filesystem::path(path).filename().c_str());
    curl_mime_type(part, "application/gzip");
    transfer.Set(CURLOPT_MIMEPOST, form.get());
    return form;
}

/// False when the transfer broke, and so is worth repeating.
bool Attempt(Transfer& transfer, HttpData& upload) {
    const CURLcode result = transfer.Perform();
    upload.nResponseCode = transfer.Status() != 0 ? transfer.Status() : -1;
    upload.szResponseMessage = curl_easy_strerror(result);
    upload.bSendOK = result == CURLE_OK && transfer.HasSuccessStatus();
    return result == CURLE_OK;
}

void Repeat(Transfer& transfer, HttpData& upload) {
    kt_log_err("%s-%s-%d, curl_easy_perform() failed, %s\n", KT_HERE, upload.szResponseMessage.c_str());
    for (const Duration pause : kPausesBeforeRepeats) {
        if (!Worker::Sleep(pause))
            return;
        kt_log_err("%s-%s-%d, upload failed: %s, try again\n", KT_HERE, upload.szResponseMessage.c_str());
        if (Attempt(transfer, upload))
            break;
    }
    if (upload.bSendOK)
        kt_log_info("%s-%s-%d, upload %s success\n", KT_HERE, upload.strFilePath.c_str());
}

void Post(Transfer& transfer, HttpData& upload) {
    const bool wasAnswered = Attempt(transfer, upload);
    if (upload.bSendOK) {
        kt_log_info("%s-%s-%d, Send Http url: %s succ\n", KT_HERE, UrlWithoutLogin(upload.strUrl).c_str());
        kt_log_info("%s-%s-%d, Send Http path: %s succ\n", KT_HERE, upload.strFilePath.c_str());
        return;
    }
    kt_log_err("%s-%s-%d, Send Http path: %s failed\n", KT_HERE, upload.strFilePath.c_str());
    if (!wasAnswered)
        Repeat(transfer, upload);
}

}  // namespace

void HttpData::FileUploadedCallback() const {
    if (pCallback && FileExists(strFilePath))
        pCallback(bSendOK, nResponseCode, szResponseMessage.c_str(), strFilePath.c_str());
}

void HttpControl::SendHTTP(HttpData& upload) {
    const File picture = CheckedPicture(upload);
    if (!picture)
        return;
    kt_log_info("%s-%s-%d, start to send Http path: %s\n", KT_HERE, upload.strFilePath.c_str());
    Transfer transfer(upload.strUrl, kTimeout);
    transfer.Set(CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    AddHeaders(transfer);
    if (!upload.strUserName.empty())
        transfer.SetLogin(upload.strUserName, upload.strUserPasswd, CURLAUTH_BASIC);
    const Form form = AttachFile(transfer, upload.strFilePath, picture.get());
    Post(transfer, upload);
    kt_log_info("%s-%s-%d, send Http path: %s over\n", KT_HERE, upload.strFilePath.c_str());
}

int HttpControl::Start() {
    const auto send = [](HttpData& upload) {
        SendHTTP(upload);
        upload.FileUploadedCallback();
    };
    if (m_uploads.Start("HttpUpload", send))
        return 0;
    kt_log_err("%s-%s-%d, http thread aleady start!!!\n", KT_HERE);
    return -1;
}

int HttpControl::Stop() {
    if (m_uploads.Stop())
        return 0;
    kt_log_err("%s-%s-%d, http thread no start!!!\n", KT_HERE);
    return -1;
}

bool HttpControl::AddFileData(std::string_view path, std::string_view name, std::string_view url, std::string_view user,
                              std::string_view password, bool usingHttps, HttpData::Callback callback) {
    using std::string;
    if (m_uploads.Add(
            {string(path), string(name), string(url), string(user), string(password), usingHttps, callback})) {
        kt_log_err("%s-%s-%d, add to queue pFilePath:%s\n", KT_HERE, string(path).c_str());
        return true;
    }
    kt_log_err("%s-%s-%d, Http Event Reached Max\n", KT_HERE);
    return false;
}
