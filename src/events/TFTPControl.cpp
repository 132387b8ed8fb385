#include "events/TFTPControl.h"

#include "common/items/DoorSettings.h"
#include "core/Utilities.h"
#include "events/TFTPUtils.h"
#include "events/UploadFiles.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

/// The setting is an address, with or without "tftp://" before it.
std::string PlatformServer() {
    const std::string setting = item::kZolpUploadServer.Get();
    const size_t slash = setting.find('/');
    return slash == std::string::npos ? setting : setting.substr(std::min(slash + 2, setting.size()));
}

void Upload(const TFTPPicData& upload) {
    kt_log_debug("[%s-%s-%d] name:%s path:%s", KT_HERE, upload.strName.c_str(), upload.strPath.c_str());
    TFTPUtils::SendFile(upload.strServer, upload.strPath, upload.strName);
    RemoveFile(upload.strPath);
}

}  // namespace

int TFTPControl::Start() {
    if (m_uploads.IsRunning()) {
        kt_log_err("tftp thread aleady start!!!\n");
        return -1;
    }
    RemoveStalePictures("/tmp/tftp/");
    RemoveStalePictures("/data/jpeg/");
    return m_uploads.Start("TftpUpload", Upload) ? 0 : -1;
}

int TFTPControl::Stop() {
    if (m_uploads.Stop())
        return 0;
    kt_log_err("tftp thread no start!!!\n");
    return -1;
}

void TFTPControl::AddPicData(std::string_view localPath, std::string_view remoteName, std::string_view server) {
    std::string address = server.empty() ? PlatformServer() : std::string(server);
    if (address.empty()) {
        kt_log_err("[%s-%d]Upload Server is empty", __func__, __LINE__);
        RemoveFile(localPath);
        return;
    }
    if (m_uploads.Add({std::string(localPath), std::string(remoteName), std::move(address)}))
        return;
    kt_log_err("%s-%d, Tftp Event Reached Max, drop %s", __func__, __LINE__, std::string(localPath).c_str());
    RemoveFile(localPath);
}

std::string TFTPControl::GetContentMD5(std::string_view content) {
    return Md5Text(content);
}
