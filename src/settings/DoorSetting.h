#pragma once

#include <string>
#include <string_view>

#include "common/records/DoorSettings.h"
#include "platform/util/Singleton.h"

struct DOOR_KEY_T;
struct DOOR_KEY_LIST_T;

/// Typed access to the door-phone settings. It keeps nothing: a getter reads the store, and a setter writes and saves
/// without announcing the change. Record operations return 0, or -1 for a null record and a failed save.
/// Any thread may call it.
class CDoorSetting : public Singleton<CDoorSetting> {
public:
    int GetDoorGeneral(DOORSETTING_GENERAL_T* general);
    int SetDoorGeneral(const DOORSETTING_GENERAL_T* general);
    int GetDoorPassword(DOORSETTING_PASSWORD* codes);
    int SetDoorPassword(const DOORSETTING_PASSWORD* codes);
    int GetDoorLock(DOORSETTING_LOCK* lock);
    int SetDoorLock(const DOORSETTING_LOCK* lock);
    int GetDoorSlidershow(DOORSETTING_SLIDERSHOW* show);
    int SetDoorSlidershow(const DOORSETTING_SLIDERSHOW* show);
    int GetDoorContact(DOORSETTING_CONTACT* contacts);
    int SetDoorContact(const DOORSETTING_CONTACT* contacts);
    int GetDoorStandby(DOORSETTING_STANDBY* standby);
    int SetDoorStandby(const DOORSETTING_STANDBY* standby);
    int GetDoorLed(DOORSETTING_LED* led);
    int SetDoorLed(const DOORSETTING_LED* led);
    /// A volume out of range reads as the default.
    int GetDoorVolume(DOORSETTING_VOLUME* volume);
    int SetDoorVolume(const DOORSETTING_VOLUME* volume);
    int GetDoorDiscoverData(DOORSETTING_DISCOVER* location);
    int SetDoorDiscoverData(const DOORSETTING_DISCOVER* location);
    int GetRtspServer(DOORSETTING_RTSP_T* server);
    int SetRtspServer(const DOORSETTING_RTSP_T* server);
    int GetWebRelay(DOORSETTING_WEBRELAY* relay);
    int SetWebRelay(const DOORSETTING_WEBRELAY* relay);
    int GetMotionDetect(DOORSETTING_MOTION_DETECT* motion);
    int SetMotionDetect(const DOORSETTING_MOTION_DETECT* motion);
    int GetZolpDeviceData(DOORSETTING_ZOLP* place);
    int SetZolpDeviceData(const DOORSETTING_ZOLP* place);
    /// With the address padded to five parts, and without the upload server.
    int GetZolpFullDeviceData(DOORSETTING_ZOLP* place);

    int GetDoorDeviceStatus(DOORSETTING_DEVICE_STATUS* status);
    int GetDoorAction(DOORSETTING_EVENT_ACTION* action);
    int GetInputSetting(DOORSETTING_DOOR_INPUT* inputs);
    int GetInputAction(DOORSETTING_DOOR_ACTION* actions);
    int GetRelayNetworkEvent(DOORSETTING_DOOR_NETWORK_EVENT* events);
    int GetRelaySIPEvent(DOORSETTING_DOOR_SIP_EVENT* events);
    int GetCardAction(DOORSETTING_DOOR_CARD* action);
    int GetCloudUpload(DOORSETTING_CLOUD_UPLOAD* upload);
    int GetDoorHeatData(DOORSETTING_HEAT* heat);

    std::string GetPushButtonID();  ///< At most three characters.
    std::string GetDeviceCode();
    int GetDoorCardStatus();
    int GetCloudServerEnable();
    int GetCloudServerType();

    // The older key lists. A list is large: keep it on the heap.
    int GetDoorPrivateKeyList(DOOR_KEY_LIST_T* list);
    int AddDoorPrivateKey(const DOOR_KEY_T* key);
    int SetDoorPrivateKey(const DOOR_KEY_T* key);
    int DelDoorPrivateKey(const DOOR_KEY_T* key);
    int GetDoorICKeyList(DOOR_KEY_LIST_T* list);
    int AddDoorICKey(const DOOR_KEY_T* key);
    int SetDoorICKey(const DOOR_KEY_T* key);
    int DelDoorICKey(const DOOR_KEY_T* key);
};
