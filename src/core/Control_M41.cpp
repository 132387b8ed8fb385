#include "core/Control_M41.h"

#include "common/messages/Peers.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"
#include "settings/Feature.h"

namespace {

constexpr const char* kNoVideoMarker = "/tmp/no_video";
constexpr int kPushButtonReads = 4;

bool IsPushButtonHeld() {
    for (int read = 0; read < kPushButtonReads; ++read) {
        const int value = devctrl_get_direct_key_value();
        kt_log_err("KEY PRESS VALUE=%d", value);
        if (value <= 0)
            return false;
        Worker::Sleep(1s);
    }
    return true;
}

}  // namespace

std::unique_ptr<CControl> GetControl() {
    kt_log_debug("M41 %s", __func__);
    return std::make_unique<CControl_M41>();
}

int CControl_M41::Init(void* frameBuffer, int xRes, int yRes) {
    kt_log_debug("CControl_M41 %s enter", __func__);
    AnnounceBoot();
    if (FileExists(kNoVideoMarker))
        CFeature::GetInstance()->SetAnswerModePriority(0);
    CreateUploadDir("/tmp/ftp/");
    CreateUploadDir("/tmp/smtp/");
    return CControl::Init(frameBuffer, xRes, yRes);
}

void CControl_M41::AnnounceBoot() {
    if (IsPushButtonHeld()) {
        m_nVAState = AnnouncementState::IpAddress;
        voicectrl_start_ip_warning();
        kt_log_err("IDLE M41 start IP warning..");
        return;
    }
    kt_log_info("IDLE M41 start boot warning..");
    voicectrl_start_boot_warning();
    Worker::Sleep(1s);
}

void CControl_M41::CreateUploadDir(std::string_view path) {
    if (FileExists(path))
        return;
    kt_log_info("upload dir doesn't exist, create one");
    MakeFolders(path);
}

bool CControl_M41::StopIPWarning() {
    if (m_nVAState != AnnouncementState::IpAddress)
        return false;
    m_nVAState = AnnouncementState::None;
    voicectrl_stop_ip_warning();
    kt_log_info("IDLE M41 stop IP warning..");
    return true;
}

bool CControl_M41::StartAlarmStatus() {
    if (CheckAlarmStatus())
        return false;
    StopIPWarning();
    m_nVAState = AnnouncementState::Alarm;
    ipc_send(peer::kCamera, MSG_P2CAMERA_ALARM_ON, 0, 0);
    kt_log_info("Start Alarm warning..");
    return true;
}

bool CControl_M41::StopAlarmStatus() {
    if (!CheckAlarmStatus())
        return false;
    m_nVAState = AnnouncementState::None;
    ipc_send(peer::kCamera, MSG_P2CAMERA_ALARM_OFF, 0, 0);
    kt_log_info("Stop Alarm warning..");
    return true;
}
