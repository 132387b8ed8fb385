#pragma once

struct DOOR_KEY_LIST_T;
struct DOOR_KEY_T;
struct DOORSETTING_CONTACT;
struct DOORSETTING_DEVICE_STATUS;
struct DOORSETTING_DISCOVER;
struct DOORSETTING_GENERAL_T;
struct DOORSETTING_LED;
struct DOORSETTING_LOCK;
struct DOORSETTING_MOTION_DETECT;
struct DOORSETTING_PASSWORD;
struct DOORSETTING_RTSP_T;
struct DOORSETTING_SLIDERSHOW;
struct DOORSETTING_STANDBY;
struct DOORSETTING_VOLUME;

/// The part of the door hub that exists for the host and needs none of the hub's state. Any thread may call it.
class DoorHostCalls {
public:
    // Each of these is the `CDoorSetting` operation of the same name.
    static int GetDoorGeneral(DOORSETTING_GENERAL_T* record);
    static int SetDoorGeneral(const DOORSETTING_GENERAL_T* record);
    static int GetDoorPassword(DOORSETTING_PASSWORD* record);
    static int SetDoorPassword(const DOORSETTING_PASSWORD* record);
    static int GetDoorLock(DOORSETTING_LOCK* record);
    static int SetDoorLock(const DOORSETTING_LOCK* record);
    static int GetDoorSlidershow(DOORSETTING_SLIDERSHOW* record);
    static int SetDoorSlidershow(const DOORSETTING_SLIDERSHOW* record);
    static int GetDoorContact(DOORSETTING_CONTACT* record);
    static int SetDoorContact(const DOORSETTING_CONTACT* record);
    static int GetMotionDetect(DOORSETTING_MOTION_DETECT* record);
    static int SetMotionDetect(const DOORSETTING_MOTION_DETECT* record);
    static int GetDoorStandby(DOORSETTING_STANDBY* record);
    static int SetDoorStandby(const DOORSETTING_STANDBY* record);
    static int GetDoorLed(DOORSETTING_LED* record);
    static int SetDoorLed(const DOORSETTING_LED* record);
    static int GetDoorVolume(DOORSETTING_VOLUME* record);
    static int SetDoorVolume(const DOORSETTING_VOLUME* record);
    static int GetDoorDeviceStatus(DOORSETTING_DEVICE_STATUS* record);
    static int GetDoorDiscoverData(DOORSETTING_DISCOVER* record);
    static int SetDoorDiscoverData(const DOORSETTING_DISCOVER* record);
    static int GetRtspServer(DOORSETTING_RTSP_T* record);
    static int SetRtspServer(const DOORSETTING_RTSP_T* record);
    static int GetDoorPrivateKeyList(DOOR_KEY_LIST_T* list);
    static int AddDoorPrivateKey(const DOOR_KEY_T* key);
    static int SetDoorPrivateKey(const DOOR_KEY_T* key);
    static int DelDoorPrivateKey(const DOOR_KEY_T* key);
    static int GetDoorICKeyList(DOOR_KEY_LIST_T* list);
    static int AddDoorICKey(const DOOR_KEY_T* key);
    static int SetDoorICKey(const DOOR_KEY_T* key);
    static int DelDoorICKey(const DOOR_KEY_T* key);
    static int GetPushButtonID(char* buffer);  ///< The buffer holds four bytes.
    static int GetDeviceCode(char* buffer, int size);

    /// Opens a device path for reading without blocking. Returns the descriptor or -1.
    static int OpenDevice(const char* path);
    static int CloseDevice(int fd);

    /// Writes a card number in hexadecimal: six digits for a card of 26 bits, else eight. Returns 0 or -1.
    static int ParseICCardData(unsigned number, char* buffer, int size, int bits);

    // Hosts of other models call these. On this model the door components do the work, so they do nothing.
    static int GetDoorStatus() { return 0; }
    static int IsDoorOpening() { return 0; }
    static int SetRelay(int, int) { return 0; }
    static int GetICData() { return 0; }
    static int GetIRStatus() { return 0; }
    static int SetCameraLed(int) { return 0; }
    static int GetIlluminationData() { return 0; }
    static int GetTempertureData() { return 0; }
    static int SetWiegandType(int) { return 0; }
    static int ReadTimeout(int, char*, int, int) { return 0; }
    static int OnOpenWebRelay() { return 0; }
    static int SetDoorLDtrigger() { return 0; }
    static int SetGravitySensor() { return 0; }
    static int DoorEventAction() { return 0; }
    static int CardEventAction() { return 0; }
    static int InputSipCall(char*, char*) { return 0; }
    static int IRSensorAction() { return 0; }
    static int InputAAction() { return 0; }
    static int InputBAction() { return 0; }
    static int InputCAction() { return 0; }
    static int InputDAction() { return 0; }
    static int InputEAction() { return 0; }
};
