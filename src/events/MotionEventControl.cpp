#include "events/MotionEventControl.h"

#include <algorithm>
#include <ctime>

#include "common/ActionUrlEvents.h"
#include "common/Message.h"
#include "common/items/Events.h"
#include "common/items/Management.h"
#include "common/items/Status.h"
#include "common/messages/Peers.h"
#include "doors/InputControl.h"
#include "events/ActionUrlControl.h"
#include "events/FTPControl.h"
#include "events/SMTPControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "schedules/DoorScheduleTimeTool.h"

namespace {

constexpr const char* kInitiator = "MOTION DETECT";

CaptureFile RequestSnapshot(const char* purpose, int index) {
    const std::string name =
        Format("%s-%s_%d.jpg", MacInPictureNames().c_str(), std::to_string(Clock::WallSeconds()).c_str(), index);
    const std::string path = CapturePath(name);
    kt_log_debug("%s szPicPath:%s\n", purpose, path.c_str());
    ipc_send(peer::kCamera, MSG_P2CAMERA_SNAPSHOT, 0, 0, path.c_str(), path.size() + 1);
    return {name, path};
}

int MinuteOfDay(int hour, int minute) {
    return hour * kMinutesPerHour + minute;
}

int ParseMinuteOfDay(const char* purpose, const std::string& text) {
    tm time{};
    strptime(text.c_str(), "%H:%M", &time);
    kt_log_info("%s-%d:%s tm_min %d tm_hour %d", __func__, __LINE__, purpose, time.tm_min, time.tm_hour);
    return MinuteOfDay(time.tm_hour, time.tm_min);
}

}  // namespace

void MotionEventControl::Init() {
    kt_log_info("====== MotionEvent Init =======");
    ReloadCfg();
    NotifyNetConnectChange();
}

void MotionEventControl::ReloadCfg() {
    m_settings = {.delaySeconds = item::kMotionDelay.Get(),
                  .enabled = item::kMotionEnabled.IsOn(),
                  .ftp = item::kMotionFtp.IsOn(),
                  .email = item::kMotionEmail.IsOn(),
                  .actionUrl = item::kMotionActionUrl.IsOn(),
                  .sipCall = item::kMotionSipCall.IsOn()};
    RemoveSnapFile();
}

void MotionEventControl::NotifyNetConnectChange() {
    m_serverMode = item::kServerConnectMode.Get();
}

bool MotionEventControl::HasPlatform() const {
    return m_serverMode == kServerZolp || m_serverMode == kServerCloud;
}

void MotionEventControl::Trig() {
    if (!m_settings.enabled)
        kt_log_debug("Motion Disabled!!!!!!");
    else if (m_nTrigTick == 0)
        OnReport(true);
}

void MotionEventControl::OnReport(bool delayed) {
    if (item::kPhoneState.Get() != kPhoneIdle || !IsIRTimeMatch())
        return;
    // Without a delay the actions run at the next tick.
    m_nTrigTick = std::max(m_settings.delaySeconds * kTicksPerSecond, 1);
    NotifyNetConnectChange();
    kt_log_info("MotionControl OnReport bDelay:%d, Mode:%d, m_nTrigTick:%d\n", delayed, m_serverMode, m_nTrigTick);

    if (HasPlatform()) {
        GetActivityControlInstance()->OnActivityEvent({.type = ACTIVITY_EVENT_TYPE_E::Motion,
                                                       .result = ActivityResult::Refused,
                                                       .initiator = kInitiator,
                                                       .namesOnly = true,
                                                       .capture = &m_activityPicture});
    }
    if (m_settings.ftp)
        m_ftpPicture = RequestSnapshot("FTP", 0);
    if (m_settings.email)
        m_emailPicture = RequestSnapshot("EMAIL", 1);
}

void MotionEventControl::OnTimer() {
    if (m_nTrigTick > 0 && --m_nTrigTick == 0)
        OnTimeOut();
}

void MotionEventControl::OnTimeOut() {
    if (HasPlatform()) {
        kt_log_info("MotionEvent ServerMode:%d\n", m_serverMode);
        GetActivityControlInstance()->AddEvent({.type = ACTIVITY_EVENT_TYPE_E::Motion,
                                                .result = ActivityResult::Refused,
                                                .capture = m_activityPicture,
                                                .initiator = kInitiator});
    }
    if (m_settings.ftp) {
        kt_log_info("MotionEvent-FTP Send...");
        GetFTPControl()->AddPicData(m_ftpPicture.path, m_ftpPicture.name);
    }
    if (m_settings.email) {
        kt_log_info("MotionEvent-SMTP Send...");
        GetSMTPControl()->Add(m_emailPicture.path, SMTPControl::kEveryEvent, SMTPControl::kByMask);
    }
    if (m_settings.sipCall) {
        kt_log_info("MotionEvent-SIP Call...");
        GetInputControl()->InputSipCall();
    }
    if (m_settings.actionUrl) {
        kt_log_info("MotionEvent-HTTP Trig...");
        CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(ACTION_URL_MOTIONDETECT);
    }
    ipc_send(peer::kCamera, MSG_P2CAMERA_MOTION, 0, 0);
}

void MotionEventControl::OnPushButton() {
    if (m_serverMode != kServerCloud)
        return;
    RemoveSnapFile();
    m_nTrigTick = 0;
}

bool MotionEventControl::IsIRTimeMatch() {
    const kt_parsed_time now = kt_get_parsedtime();
    kt_log_err("%s-%d:parsedtime week %d hour %d min %d", __func__, __LINE__, now.wday, now.hour, now.min);
    if (!ListsWeekDay(item::kMotionWeekDays.Get(), now.wday)) {
        kt_log_err("[%s-%d] Week Invaild!\n", __FILE_NAME__, __LINE__);
        return false;
    }
    const std::string start = item::kMotionStart.Get();
    const std::string end = item::kMotionEnd.Get();
    if (start.empty() || end.empty())
        return true;
    const int first = ParseMinuteOfDay("tm_start", start);
    const int last = ParseMinuteOfDay("tm_end", end);
    kt_log_info("%s-%d:item start %s end %s", __func__, __LINE__, start.c_str(), end.c_str());
    const int minute = MinuteOfDay(now.hour, now.min);
    return first <= minute && minute <= last;
}

void MotionEventControl::RemoveSnapFile() {
    for (const CaptureFile* picture : {&m_activityPicture, &m_ftpPicture, &m_emailPicture}) {
        if (!picture->path.empty())
            RemoveFile(picture->path);
    }
}
