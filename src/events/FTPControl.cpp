#include "events/FTPControl.h"

#include "common/items/Uploads.h"
#include "events/UploadFiles.h"
#include "platform/download/Transfer.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr Duration kTimeout = 20s;
/// The web server reads the outcome of its test as a field of this size.
constexpr size_t kStatusSize = 64;

std::string UrlOf(const CFTPPicData& upload) {
    return (Contains(upload.strServer, "ftp://") ? "" : "ftp://") + upload.strServer + '/' + upload.strName;
}

size_t ftp_cb_func(char* buffer, size_t size, size_t count, void* stream) {
    return fread(buffer, size, count, static_cast<FILE*>(stream));
}

CURLcode Upload(const CFTPPicData& upload, FILE* file) {
    Transfer transfer(UrlOf(upload), kTimeout);
    transfer.AllowProtocols("ftp");
    if (!upload.strUserName.empty())
        transfer.SetLogin(upload.strUserName, upload.strPassword);
    transfer.Set(CURLOPT_UPLOAD, 1L);
    transfer.Set(CURLOPT_READFUNCTION, ftp_cb_func);
    transfer.Set(CURLOPT_READDATA, file);
    transfer.Set(CURLOPT_INFILESIZE_LARGE, curl_off_t{kt_file_size(file)});
    transfer.Set(CURLOPT_FTP_CREATE_MISSING_DIRS, long{CURLFTP_CREATE_DIR});
    return transfer.Perform();
}

void ReportOutcome(const CFTPPicData& upload, CURLcode result) {
    std::string outcome = curl_easy_strerror(result);
    if (result == CURLE_OK)
        kt_log_debug("send %s succ\n", UrlWithoutLogin(UrlOf(upload)).c_str());
    else
        kt_log_err("curl_easy_perform() failed: %s\n", outcome.c_str());
    outcome.resize(kStatusSize - 1);
    AnswerTestRequest("/tmp/ftp/", outcome + '\0');
}

}  // namespace

CFTPPicData CFTPUtils::GetFTPConfig(CFTPPicData upload) {
    if (upload.IsServerIPEmpty()) {
        upload.strServer = item::kFtpServer.Get();
        upload.strUserName = item::kFtpUser.Get();
        upload.strPassword = item::kFtpPassword.Get();
    }
    return upload;
}

void CFTPUtils::SendFTP(const CFTPPicData& upload) {
    if (const File file = OpenRegularFile(upload.strPath)) {
        const CFTPPicData addressed = GetFTPConfig(upload);
        ReportOutcome(addressed, Upload(addressed, file.get()));
    }
    RemoveFile(upload.strPath);
}

int CFTPControl::Start() {
    if (m_uploads.IsRunning()) {
        kt_log_err("%s-%d,ftp thread aleady start!!!", __func__, __LINE__);
        return -1;
    }
    RemoveStalePictures("/tmp/");
    return m_uploads.Start("FtpUpload", CFTPUtils::SendFTP) ? 0 : -1;
}

int CFTPControl::Stop() {
    if (m_uploads.Stop())
        return 0;
    kt_log_err("%s-%d,ftp thread no start!!!", __func__, __LINE__);
    return -1;
}

void CFTPControl::AddPicData(std::string_view path, std::string_view name, std::string_view server,
                             std::string_view user, std::string_view password) {
    CFTPPicData upload{std::string(path), std::string(name), std::string(server), std::string(user),
                       std::string(password)};
    kt_log_debug("strPath:%s\n", upload.strPath.c_str());
    if (m_uploads.Add(upload))
        return;
    kt_log_err("%s-%d, Ftp Event Reached Max, drop %s", __func__, __LINE__, upload.strPath.c_str());
    RemoveFile(upload.strPath);
}
