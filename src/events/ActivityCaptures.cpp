#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/items/Events.h"
#include "common/items/Management.h"
#include "core/Utilities.h"
#include "events/ActivityControl.h"
#include "events/FTPControl.h"
#include "events/HttpControl.h"
#include "events/TFTPControl.h"
#include "events/ThirdCamPicControl.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/DoorSetting.h"
#include "settings/NetworkSetting.h"

// The names of pictures, and their way to a server.

namespace {

using Type = ACTIVITY_EVENT_TYPE_E;

const char* PictureKind(Type type, bool thirdCam) {
    if (type == Type::CallCapture)
        return "PD";
    return thirdCam ? "TC" : "DD";
}

void FileUploadCallback(bool /*ok*/, long code, const char* message, const char* path) {
    if (!message || !path) {
        kt_log_err("%s-%s-%d: pMessage or pFilePath is NULL\n", KT_HERE);
        return;
    }
    kt_log_err("%s-%s-%d, nCode:%ld, Message:%s, FilePath:%s \n", KT_HERE, code, message, path);
    RemoveFile(path);
}

bool SendToCloud(const std::string& path, const std::string& name, bool isLog) {
    DOORSETTING_CLOUD_UPLOAD target{};
    if (CDoorSetting::GetInstance()->GetCloudUpload(&target) != 0) {
        kt_log_err("%s:GetCloudUpload failed.", __func__);
        return false;
    }
    std::string url(TextOf(target.szUrl));
    const bool overHttp = url.starts_with("http");
    if (isLog)
        url += overHttp ? "/offline_zip" : "/offlinelog";
    else if (name.ends_with(".jpg"))
        url += "/pic/";

    if (overHttp)
        return GetHttpControl()->AddFileData(path, name, url, "", "", false, FileUploadCallback);
    GetFTPControl()->AddPicData(path, name, url, target.szUser, target.szPassword);
    return true;
}

bool SendToPlatform(const std::string& path, const std::string& name) {
    DOORSETTING_ZOLP place{};
    if (CDoorSetting::GetInstance()->GetZolpDeviceData(&place) < 0) {
        kt_log_err("%s:GetZOLPUpload failed.", __func__);
        return false;
    }
    if (!TextOf(place.szUploadServer).starts_with("tftp:"))
        return false;
    GetTFTPControl()->AddPicData(path, name);
    return true;
}

}  // namespace

std::string CapturePath(std::string_view name) {
    return std::string(kCaptureFolder) + "/" + std::string(name);
}

std::string ExternalPicturePath(std::string_view name) {
    return std::string(CThirdCamPicControl::kPictureFolder) + "/" + std::string(name);
}

std::string NewExternalPicturePath(std::string_view name) {
    static std::atomic<unsigned> pictures = 0;
    return ExternalPicturePath(std::to_string(++pictures) + "-" + std::string(name));
}

std::string MacInPictureNames() {
    return kt_str_trim_char(CNetworkSetting::GetInstance()->GetMac(), ':');
}

std::string CActivityControl::GetCaptureFileName(Type type, int index, bool thirdCam) {
    const std::string seconds = std::to_string(Clock::WallSeconds());
    if (item::kPictureNameVersion.Get() < item::kFirstVersionWithPictureKinds)
        return Format("%s-%s_%d.jpg", MacInPictureNames().c_str(), seconds.c_str(), index);
    return Format("%s_%d_%s.jpg", seconds.c_str(), index, type == Type::Motion ? "MD" : PictureKind(type, thirdCam));
}

int CActivityControl::ModifyCaptureFileName(Type type, CaptureFile& file, bool thirdCam) {
    const std::string configuredId = item::kDeviceId.Get();
    const std::string deviceId = configuredId.empty() ? MacInPictureNames() : configuredId;
    if (file.path.empty() || file.name.empty() || Contains(deviceId, '/')) {
        kt_log_err("[%s-%s-%d] Invalid Picture Path!", KT_HERE);
        return -1;
    }
    char contentMd5[kMd5TextSize] = "";
    ControlUtility_GetFileMD5(file.path.c_str(), contentMd5, sizeof contentMd5);
    const std::string seconds = file.name.substr(0, file.name.find_first_not_of("0123456789"));
    const std::string digest =
        Md5Text(item::kPictureNamePrefix.Get() + ":" + deviceId + ":" + seconds + ":" + contentMd5);

    file.name =
        Format("%s-%s_0_%s_%s.jpg", deviceId.c_str(), seconds.c_str(), PictureKind(type, thirdCam), digest.c_str());
    const std::string oldPath = std::exchange(file.path, ExternalPicturePath(file.name));
    if (MoveFile(oldPath, file.path))
        return 0;
    kt_log_err("[%s-%s-%d] Failed to rename file from %s to %s: %s\n", KT_HERE, oldPath.c_str(), file.path.c_str(),
               strerror(errno));
    RemoveFile(oldPath);  // Its upload goes to the new path, so nobody would send it.
    return -1;
}

int CActivityControl::SendCaptureFile(const std::string& path, const std::string& name, bool isLog) {
    if (path.empty() || name.empty()) {
        kt_log_err("[%s-%d] Invalid Picture Path!", __func__, __LINE__);
        return -1;
    }
    if (item::kServerConnectMode.Get() == kServerCloud ? SendToCloud(path, name, isLog) : SendToPlatform(path, name))
        return 0;
    RemoveFile(path);
    return -1;
}
