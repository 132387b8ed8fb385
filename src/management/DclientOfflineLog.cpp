#include <string>

#include "common/items/Management.h"
#include "core/DoorControl.h"
#include "core/Utilities.h"
#include "events/ActivityControl.h"
#include "management/DclientControl.h"
#include "platform/config/Archive.h"
#include "platform/config/RetransLog.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr const char* kTarFile = "/tmp/ReTransLog.tar";
constexpr const char* kArchiveFile = "/tmp/ReTransLog.tar.gz";
constexpr size_t kMaxSignedLength = 173;
constexpr int kUploadTicks = 120 * kTicksPerSecond;

bool PackRetransLog() {
    if (cfg_add_retrans_log_to_json() != 0) {
        kt_log_err("ReTransLog:%s-%s-%d Add Retranslog to json failed", KT_HERE);
        return false;
    }
    const bool packed =
        cfg_pack_folder(kRetransLogFolder, kTarFile) == 0 && CompressedFile(kTarFile, kArchiveFile) == 0;
    RemoveFile(kTarFile);
    if (!packed)
        kt_log_err("ReTransLog:%s-%s-%d Compressing ReTransLog folder failed", KT_HERE);
    return packed;
}

/// The token in the name lets the platform check who made the archive, when, and that it is whole.
std::string SignedName(const std::string& archiveMd5) {
    const std::string deviceId = item::kDeviceId.Get();
    const std::string time = std::to_string(Clock::WallSeconds());
    const std::string signedText = item::kUploadTokenSalt.Get() + ':' + deviceId + ':' + time + ':' + archiveMd5;
    return deviceId + '-' + time + "-Offline-" + Md5Text(signedText.substr(0, kMaxSignedLength)) + ".tar.gz";
}

}  // namespace

int CDclientControl::UploadReTransLog(char* pFileMd5, char* pFileName) {
    if (!PackRetransLog() || ControlUtility_GetFileMD5(kArchiveFile, pFileMd5, kOfflineLogTextSize) != 0)
        return -1;
    CopyText(pFileName, kOfflineLogTextSize, SignedName(pFileMd5));
    const std::string name = pFileName;
    const std::string path = "/tmp/" + name;
    // The name begins with the device id, which must not lead out of the folder.
    if (Contains(name, '/') || !MoveFile(kArchiveFile, path)) {
        kt_log_err("ReTransLog:%s-%s-%d ReTransLog Rename failed\n", KT_HERE);
        return -1;
    }

    if (item::kCloudServerType.Get() >= 0) {
        SetReTransLogStatus(1);
        CDoorControl::GetInstance()->SetTimer(TIMER_ID_RETRANSLOG_STATUS_TIMEOUT, kUploadTicks);
        CActivityControl::SendCaptureFile(path, name, true);
    }
    return 0;
}
