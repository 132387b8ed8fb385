#include "core/DoorHostCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/DoorSetting.h"

namespace {

int GiveText(char* buffer, int size, std::string_view text) {
    if (!buffer || size <= 0)
        return -1;
    CopyText(buffer, size, text);
    return 0;
}

}  // namespace

int DoorHostCalls::GetDoorGeneral(DOORSETTING_GENERAL_T* record) {
    return CDoorSetting::GetInstance()->GetDoorGeneral(record);
}

int DoorHostCalls::SetDoorGeneral(const DOORSETTING_GENERAL_T* record) {
    return CDoorSetting::GetInstance()->SetDoorGeneral(record);
}

int DoorHostCalls::GetDoorPassword(DOORSETTING_PASSWORD* record) {
    return CDoorSetting::GetInstance()->GetDoorPassword(record);
}

int DoorHostCalls::SetDoorPassword(const DOORSETTING_PASSWORD* record) {
    return CDoorSetting::GetInstance()->SetDoorPassword(record);
}

int DoorHostCalls::GetDoorLock(DOORSETTING_LOCK* record) {
    return CDoorSetting::GetInstance()->GetDoorLock(record);
}

int DoorHostCalls::SetDoorLock(const DOORSETTING_LOCK* record) {
    return CDoorSetting::GetInstance()->SetDoorLock(record);
}

int DoorHostCalls::GetDoorSlidershow(DOORSETTING_SLIDERSHOW* record) {
    return CDoorSetting::GetInstance()->GetDoorSlidershow(record);
}

int DoorHostCalls::SetDoorSlidershow(const DOORSETTING_SLIDERSHOW* record) {
    return CDoorSetting::GetInstance()->SetDoorSlidershow(record);
}

int DoorHostCalls::GetDoorContact(DOORSETTING_CONTACT* record) {
    return CDoorSetting::GetInstance()->GetDoorContact(record);
}

int DoorHostCalls::SetDoorContact(const DOORSETTING_CONTACT* record) {
    return CDoorSetting::GetInstance()->SetDoorContact(record);
}

int DoorHostCalls::GetMotionDetect(DOORSETTING_MOTION_DETECT* record) {
    return CDoorSetting::GetInstance()->GetMotionDetect(record);
}

int DoorHostCalls::SetMotionDetect(const DOORSETTING_MOTION_DETECT* record) {
    return CDoorSetting::GetInstance()->SetMotionDetect(record);
}

int DoorHostCalls::GetDoorStandby(DOORSETTING_STANDBY* record) {
    return CDoorSetting::GetInstance()->GetDoorStandby(record);
}

int DoorHostCalls::SetDoorStandby(const DOORSETTING_STANDBY* record) {
    return CDoorSetting::GetInstance()->SetDoorStandby(record);
}

int DoorHostCalls::GetDoorLed(DOORSETTING_LED* record) {
    return CDoorSetting::GetInstance()->GetDoorLed(record);
}

int DoorHostCalls::SetDoorLed(const DOORSETTING_LED* record) {
    return CDoorSetting::GetInstance()->SetDoorLed(record);
}

int DoorHostCalls::GetDoorVolume(DOORSETTING_VOLUME* record) {
    return CDoorSetting::GetInstance()->GetDoorVolume(record);
}

int DoorHostCalls::SetDoorVolume(const DOORSETTING_VOLUME* record) {
    return CDoorSetting::GetInstance()->SetDoorVolume(record);
}

int DoorHostCalls::GetDoorDeviceStatus(DOORSETTING_DEVICE_STATUS* record) {
    return CDoorSetting::GetInstance()->GetDoorDeviceStatus(record);
}

int DoorHostCalls::GetDoorDiscoverData(DOORSETTING_DISCOVER* record) {
    return CDoorSetting::GetInstance()->GetDoorDiscoverData(record);
}

int DoorHostCalls::SetDoorDiscoverData(const DOORSETTING_DISCOVER* record) {
    return CDoorSetting::GetInstance()->SetDoorDiscoverData(record);
}

int DoorHostCalls::GetRtspServer(DOORSETTING_RTSP_T* record) {
    return CDoorSetting::GetInstance()->GetRtspServer(record);
}

int DoorHostCalls::SetRtspServer(const DOORSETTING_RTSP_T* record) {
    return CDoorSetting::GetInstance()->SetRtspServer(record);
}

int DoorHostCalls::GetDoorPrivateKeyList(DOOR_KEY_LIST_T* list) {
    return CDoorSetting::GetInstance()->GetDoorPrivateKeyList(list);
}

int DoorHostCalls::AddDoorPrivateKey(const DOOR_KEY_T* key) {
    return CDoorSetting::GetInstance()->AddDoorPrivateKey(key);
}

int DoorHostCalls::SetDoorPrivateKey(const DOOR_KEY_T* key) {
    return CDoorSetting::GetInstance()->SetDoorPrivateKey(key);
}

int DoorHostCalls::DelDoorPrivateKey(const DOOR_KEY_T* key) {
    return CDoorSetting::GetInstance()->DelDoorPrivateKey(key);
}

int DoorHostCalls::GetDoorICKeyList(DOOR_KEY_LIST_T* list) {
    return CDoorSetting::GetInstance()->GetDoorICKeyList(list);
}

int DoorHostCalls::AddDoorICKey(const DOOR_KEY_T* key) {
    return CDoorSetting::GetInstance()->AddDoorICKey(key);
}

int DoorHostCalls::SetDoorICKey(const DOOR_KEY_T* key) {
    return CDoorSetting::GetInstance()->SetDoorICKey(key);
}

int DoorHostCalls::DelDoorICKey(const DOOR_KEY_T* key) {
    return CDoorSetting::GetInstance()->DelDoorICKey(key);
}

int DoorHostCalls::GetPushButtonID(char* buffer) {
    constexpr int kIdSize = 4;
    return GiveText(buffer, kIdSize, CDoorSetting::GetInstance()->GetPushButtonID());
}

int DoorHostCalls::GetDeviceCode(char* buffer, int size) {
    return GiveText(buffer, size, CDoorSetting::GetInstance()->GetDeviceCode());
}

int DoorHostCalls::OpenDevice(const char* path) {
    return open(DevicePath(OrEmpty(path)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int DoorHostCalls::CloseDevice(int fd) {
    if (fd > 0)
        close(fd);
    return 0;
}

int DoorHostCalls::ParseICCardData(unsigned number, char* buffer, int size, int bits) {
    if (!buffer || size <= 0) {
        kt_log_err("%s-%d:: bad parameter", __func__, __LINE__);
        return -1;
    }
    constexpr int kShortCardBits = 26;
    return GiveText(buffer, size, bits == kShortCardBits ? Format("%06X", number & 0xffffff) : Format("%08X", number));
}
