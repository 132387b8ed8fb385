#include "events/ThirdCamPicControl.h"

#include "common/items/Uploads.h"
#include "common/messages/Peers.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr int kMaxRepeatedRequests = 3;
constexpr int kNoUrlYet = -2;
constexpr int kPictureMissing = -3;

void RequestSnapshotUrl() {
    ipc_send(peer::kOnvif, MSG_P2ONVIFCLIENT_GET_SNAPSHOT_URL, 0, 0);
}

void RemovePictures() {
    for (const std::string& name : ListFolder(CThirdCamPicControl::kPictureFolder))
        RemoveFile(CThirdCamPicControl::kPictureFolder + name);
}

}  // namespace

CThirdCamPicControl::~CThirdCamPicControl() {
    DeInit();
    RemovePictures();
}

void CThirdCamPicControl::Init() {
    MakeFolders(kPictureFolder);
    RemovePictures();
    CBaseSnapshotControl::Init();
    ReloadCfg();
}

void CThirdCamPicControl::ReloadCfg() {
    const CameraSettings camera{item::kCameraOption.Get(), item::kCameraUser.Get(), item::kCameraPassword.Get(),
                                item::kCameraAddress.Get(), item::kCameraStream.Get()};
    const OnvifSettings onvif{item::kFixedSnapshotUrl.Get(), item::kOnvifUser.Get(), item::kOnvifPassword.Get(),
                              item::kFoundSnapshotUrl.Get()};
    const AutoLock lock(m_lock);
    const bool cameraChanged = std::exchange(m_camera, camera) != camera;
    const bool onvifChanged = std::exchange(m_onvif, onvif) != onvif;
    m_nThirdCameraPicEnable = !camera.address.empty();
    if (cameraChanged)
        kt_log_info("%s-%s-%d: ThirdCamera config changed, send IPC", KT_HERE);
    if (onvifChanged)
        kt_log_info("%s-%s-%d: Onvifc config changed, send IPC", KT_HERE);
    kt_log_debug("%s-%s-%d m_nQuestType:%d", KT_HERE, static_cast<int>(Kind()));
    if (cameraChanged || onvifChanged)
        RequestSnapshotUrl();
}

void CThirdCamPicControl::AddTask(std::string_view name, std::string_view path) {
    if (ThirdCamraEnable())
        CBaseSnapshotControl::AddTask(name, path);
    else
        kt_log_info("%s-%s-%d:m_nThirdCameraPicEnable 0. return", KT_HERE);
}

void CThirdCamPicControl::RetryGetSnapshot(int result) {
    const AutoLock lock(m_lock);
    if (result != 0 && m_repeatedRequests < kMaxRepeatedRequests) {
        ++m_repeatedRequests;
        RequestSnapshotUrl();
        kt_log_err("%s-%s-%d:MSG_P2ONVIFCLIENT_GET_SNAPSHOT_URL fail. ret:%d. RetryGetSnapshot ", KT_HERE, result);
        return;
    }
    if (result == 0) {
        m_onvif.fixedUrl = item::kFixedSnapshotUrl.Get();
        kt_log_info("%s-%s-%d:MSG_P2ONVIFCLIENT_GET_SNAPSHOT_URL success", KT_HERE);
    } else {
        item::kFoundSnapshotUrl.Set("");
        SaveSection(section::kDoor);
        kt_log_err("%s-%s-%d:MSG_P2ONVIFCLIENT_GET_SNAPSHOT_URL fail. try end.", KT_HERE);
    }
    m_onvif.foundUrl = item::kFoundSnapshotUrl.Get();
    m_repeatedRequests = 0;
}

int CThirdCamPicControl::ProcessTask(const BASE_SNAPSHOT_TASK_T& task) {
    auto [url, login] = UrlAndLogin();
    if (url.empty()) {
        RequestSnapshotUrl();
        kt_log_err("%s-%s-%d:szSnapShotUrl empty. request again", KT_HERE);
        return kNoUrlYet;
    }
    if (const int result = DownloadSnapshot(url, task.szPath, login); result != 0)
        return result;
    return IsSnapshotReady(task.szPath) ? 0 : kPictureMissing;
}

CThirdCamPicControl::RequestKind CThirdCamPicControl::Kind() const {
    if (!m_onvif.fixedUrl.empty())
        return RequestKind::FixedUrl;
    return !m_onvif.user.empty() && !m_onvif.password.empty() ? RequestKind::OnvifLogin : RequestKind::CameraLogin;
}

std::pair<std::string, AuthInfo> CThirdCamPicControl::UrlAndLogin() const {
    const AutoLock lock(m_lock);
    if (Kind() == RequestKind::FixedUrl)
        return {m_onvif.fixedUrl, {.bUseAuth = true}};
    if (Kind() == RequestKind::OnvifLogin)
        return {m_onvif.foundUrl, {m_onvif.user, m_onvif.password, true}};
    return {m_onvif.foundUrl, {m_camera.user, m_camera.password, true}};
}
