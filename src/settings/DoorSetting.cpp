#include "settings/DoorSetting.h"

#include <algorithm>
#include <map>
#include <string>

#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "common/items/Phone.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "platform/config/Items.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/DoorFields.h"

namespace {

constexpr size_t kMaxPushButtonId = 3;
constexpr int kAddressDots = 4;

constexpr int kNoKey = -1;
constexpr int kStarKey = kDtmfStar;
constexpr int kPoundKey = kDtmfPound;

int LockKeyTextToCode(std::string_view text) {
    if (text.empty())
        return kNoKey;
    if (text == "*")
        return kStarKey;
    return text == "#" ? kPoundKey : ToInt(text);
}

int LockKeyCharToCode(char key) {
    if (key < '#' || key > '9')
        return kNoKey;
    if (key == '*')
        return kStarKey;
    return key == '#' ? kPoundKey : key - '0';
}

std::string LockKeyCodeToText(int code) {
    if (code == kStarKey)
        return "*";
    return code == kPoundKey ? "#" : std::to_string(code);
}

constexpr TextItem kLockKeys[] = {AsText(item::kDtmfSingleKey[0]), AsText(item::kDtmfSingleKey[1]),
                                  item::kThirdDtmfKey};

std::string CloudUploadUrl() {
    const std::string host = item::kCloudUploadHost.Get();
    if (!host.empty())
        return Contains(host, "http") ? host : Format("https://%s/filesrv/upload", host.c_str());
    const std::string url = item::kCloudUploadUrl.Get();
    return url.empty() ? item::kCloudUploadFallbackUrl.Get() : url;
}

}  // namespace

int CDoorSetting::GetDoorGeneral(DOORSETTING_GENERAL_T* general) {
    return GetRecord(general, DoorFields);
}

int CDoorSetting::SetDoorGeneral(const DOORSETTING_GENERAL_T* general) {
    return SetRecord(general, DoorFields);
}

int CDoorSetting::GetDoorPassword(DOORSETTING_PASSWORD* codes) {
    return GetRecord(codes, DoorFields);
}

int CDoorSetting::SetDoorPassword(const DOORSETTING_PASSWORD* codes) {
    return SetRecord(codes, DoorFields);
}

int CDoorSetting::GetDoorLock(DOORSETTING_LOCK* lock) {
    if (GetRecord(lock, DoorFields) != 0)
        return -1;
    for (size_t relay = 0; relay < std::size(kLockKeys); ++relay) {
        // The keys of relays A and B as they open the door; the third is only kept.
        const bool opens = relay < item::kDtmfSingleKey.size();
        lock->nDtmfKey[relay] = opens ? item::kDtmfSingleKey[relay].Get() : LockKeyTextToCode(kLockKeys[relay].Get());
        std::string sequence = item::kLockKeySequences[relay].Get();
        sequence.resize(std::size(lock->nKeySequence[relay]));
        std::ranges::transform(sequence, lock->nKeySequence[relay], LockKeyCharToCode);
    }
    return 0;
}

int CDoorSetting::SetDoorLock(const DOORSETTING_LOCK* lock) {
    std::map<int, std::string> keys;
    for (size_t relay = 0; lock && relay < item::kDtmfSingleKey.size(); ++relay) {
        const std::string text = LockKeyCodeToText(lock->nDtmfKey[relay]);
        kLockKeys[relay].Set(text);
        keys[kLockKeys[relay].key] = text;
    }
    if (SetRecord(lock, DoorFields) == 0)
        return 0;
    if (!keys.empty() && cfg_revert(kLockKeys[0].section, keys) != 0)
        kt_log_err("[%s-%s-%d] the store cannot be read: the lock keys stay as they were set", KT_HERE);
    return -1;
}

int CDoorSetting::GetDoorVolume(DOORSETTING_VOLUME* volume) {
    if (!volume)
        return RefuseNull();
    *volume = {.nHandsFree = item::kHandsFreeVolumes[0].Get(),
               .nRing = item::kRingVolume.Get(),
               .nKeyTone = item::kKeyVolume.Get()};
    return 0;
}

int CDoorSetting::SetDoorVolume(const DOORSETTING_VOLUME* volume) {
    return SetRecord(volume, DoorFields);
}

int CDoorSetting::GetDoorSlidershow(DOORSETTING_SLIDERSHOW* show) {
    return GetRecord(show, DoorFields);
}

int CDoorSetting::SetDoorSlidershow(const DOORSETTING_SLIDERSHOW* show) {
    return SetRecord(show, DoorFields);
}

int CDoorSetting::GetDoorContact(DOORSETTING_CONTACT* contacts) {
    return GetRecord(contacts, DoorFields);
}

int CDoorSetting::SetDoorContact(const DOORSETTING_CONTACT* contacts) {
    return SetRecord(contacts, DoorFields);
}

int CDoorSetting::GetDoorStandby(DOORSETTING_STANDBY* standby) {
    return GetRecord(standby, DoorFields);
}

int CDoorSetting::SetDoorStandby(const DOORSETTING_STANDBY* standby) {
    return SetRecord(standby, DoorFields);
}

int CDoorSetting::GetDoorLed(DOORSETTING_LED* led) {
    return GetRecord(led, DoorFields);
}

int CDoorSetting::SetDoorLed(const DOORSETTING_LED* led) {
    return SetRecord(led, DoorFields);
}

int CDoorSetting::GetDoorDiscoverData(DOORSETTING_DISCOVER* location) {
    return GetRecord(location, DoorFields);
}

int CDoorSetting::SetDoorDiscoverData(const DOORSETTING_DISCOVER* location) {
    return SetRecord(location, DoorFields);
}

int CDoorSetting::GetRtspServer(DOORSETTING_RTSP_T* server) {
    return GetRecord(server, DoorFields);
}

int CDoorSetting::SetRtspServer(const DOORSETTING_RTSP_T* server) {
    return SetRecord(server, DoorFields);
}

int CDoorSetting::GetWebRelay(DOORSETTING_WEBRELAY* relay) {
    return GetRecord(relay, DoorFields);
}

int CDoorSetting::SetWebRelay(const DOORSETTING_WEBRELAY* relay) {
    return SetRecord(relay, DoorFields);
}

int CDoorSetting::GetMotionDetect(DOORSETTING_MOTION_DETECT* motion) {
    return GetRecord(motion, DoorFields);
}

int CDoorSetting::SetMotionDetect(const DOORSETTING_MOTION_DETECT* motion) {
    return SetRecord(motion, DoorFields);
}

int CDoorSetting::GetZolpDeviceData(DOORSETTING_ZOLP* place) {
    return GetRecord(place, DoorFields);
}

int CDoorSetting::SetZolpDeviceData(const DOORSETTING_ZOLP* place) {
    return SetRecord(place, DoorFields);
}

int CDoorSetting::GetDoorDeviceStatus(DOORSETTING_DEVICE_STATUS* status) {
    return GetRecord(status, DoorFields);
}

int CDoorSetting::GetDoorAction(DOORSETTING_EVENT_ACTION* action) {
    return GetRecord(action, DoorFields);
}

int CDoorSetting::GetInputSetting(DOORSETTING_DOOR_INPUT* inputs) {
    return GetRecord(inputs, DoorFields);
}

int CDoorSetting::GetInputAction(DOORSETTING_DOOR_ACTION* actions) {
    return GetRecord(actions, DoorFields);
}

int CDoorSetting::GetRelayNetworkEvent(DOORSETTING_DOOR_NETWORK_EVENT* events) {
    return GetRecord(events, DoorFields);
}

int CDoorSetting::GetRelaySIPEvent(DOORSETTING_DOOR_SIP_EVENT* events) {
    return GetRecord(events, DoorFields);
}

int CDoorSetting::GetCardAction(DOORSETTING_DOOR_CARD* action) {
    return GetRecord(action, DoorFields);
}

int CDoorSetting::GetDoorHeatData(DOORSETTING_HEAT* heat) {
    return GetRecord(heat, DoorFields);
}

int CDoorSetting::GetZolpFullDeviceData(DOORSETTING_ZOLP* place) {
    if (!place)
        return RefuseNull();
    std::string address = item::kZolpAddress.Get();
    while (std::ranges::count(address, '.') < kAddressDots)
        address += ".0";
    CopyText(place->szAddress, address);
    kt_log_debug("%s:: Debug Msg, Full ZOLP Addr %s", __func__, place->szAddress);
    place->nExtension = item::kZolpExtension.Get();
    place->nDeviceType = item::kZolpDeviceType.Get();
    return 0;
}

int CDoorSetting::GetCloudUpload(DOORSETTING_CLOUD_UPLOAD* upload) {
    if (!upload)
        return RefuseNull();
    CopyText(upload->szUrl, CloudUploadUrl());
    item::kCloudUploadUser.CopyTo(upload->szUser);
    item::kCloudUploadPassword.CopyTo(upload->szPassword);
    return 0;
}

std::string CDoorSetting::GetPushButtonID() {
    return item::kPushButtonId.Get().substr(0, kMaxPushButtonId);
}

std::string CDoorSetting::GetDeviceCode() {
    return item::kDeviceCode.Get();
}

int CDoorSetting::GetDoorCardStatus() {
    return item::kAdminCardMode.Get();
}

int CDoorSetting::GetCloudServerEnable() {
    return item::kCloudServerEnable.Get();
}

int CDoorSetting::GetCloudServerType() {
    return item::kCloudServerType.Get();
}
