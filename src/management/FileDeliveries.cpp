#include "access/ICKeyControl.h"
#include "access/UserDataControl.h"
#include "calls/ZolpCallControl.h"
#include "common/items/Management.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "core/Control.h"
#include "core/Utilities.h"
#include "events/EventTriggerRuleControl.h"
#include "management/ClientRequests.h"
#include "management/DclientControl.h"
#include "management/PlatformSchedules.h"
#include "management/UserSynchronisation.h"
#include "platform/config/DeviceList.h"
#include "platform/config/KeyFiles.h"
#include "platform/ipc/Ipc.h"
#include "platform/json/JsonData.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "schedules/EmergencyRuleConfigControl.h"
#include "schedules/RelaySchedule.h"

// The files that the client delivers. One that has been applied is acknowledged with its MD5; any other is not, so
// that the platform sends it again.

namespace {

constexpr const char* kTimeZoneFile = "/config/System/TimeZone.xml";
/// The name that the log lines of a delivery begin with.
constexpr const char* kLogName = "OnDclientMessage";

/// What differs between a file of PINs and a file of cards.
struct KeyFileKind {
    KeyFileResult (*merge)(const KeyFileRead& file);
    int (*clear)();
    uint32_t answer;
    const char* name;
    const char* title;
    const char* listName;
    const char* storeName;
    const char* storePath;
    const char* savedName;
};

constexpr KeyFileKind kPinFile{.merge = cfg_mix_private_doorkeys,
                               .clear = cfg_clear_cloud_private_doorkey,
                               .answer = MSG_P2D_PRIVATE_KEY_FILE_MD5,
                               .name = "PrivateKey",
                               .title = "Private Key",
                               .listName = "private key",
                               .storeName = "Private key",
                               .storePath = "/config/Door/Key/PrivateKey.db",
                               .savedName = "PrivateKey"};
constexpr KeyFileKind kCardFile{.merge = cfg_mix_ic_doorkeys,
                                .clear = cfg_clear_cloud_ic_doorkey,
                                .answer = MSG_P2D_RF_KEY_FILE_MD5,
                                .name = "RFKey",
                                .title = "RF Key",
                                .listName = "ic key",
                                .storeName = "RF key",
                                .storePath = "/config/Door/Key/ICKey.db",
                                .savedName = "RFkey"};

void RaiseAlarm(int code, std::string_view text) {
    CDclientControl::GetInstance()->OnMaintenanceAlarmReport(code, DCLIENT_MAINTENANCE_ALARM_T::kLevel, text);
}

/// True when the store now holds the keys that the platform means it to.
bool MergeKeys(const KeyFileKind& kind, const char* path, const KeyFileRead& file) {
    switch (kind.merge(file)) {
    case KeyFileResult::Merged:
        kt_log_info("%s success, mix %s into %s", kLogName, kind.listName, kind.storePath);
        return true;
    case KeyFileResult::Empty:
        kt_log_err("%s %s file content is empty", kLogName, kind.title);
        return true;
    case KeyFileResult::Missing:
        kt_log_err("%s Target file %s not exist!", kLogName, path);
        return false;
    case KeyFileResult::StoreFailed:
        kt_log_err("%s Open %s DB file %s failed", kLogName, kind.storeName, kind.storePath);
        RaiseAlarm(DCLIENT_MAINTENANCE_ALARM_T::kKeyFileFailed, Format("OPen %s DB file failed!", kind.storeName));
        return false;
    case KeyFileResult::Unreadable:
        RaiseAlarm(DCLIENT_MAINTENANCE_ALARM_T::kKeyFileFailed, Format("%s Parse failed!", kind.title));
        // From FERD, a file that is no key list withdraws all its keys.
        return item::kConnectMode.Get() == kConnectFerd && kind.clear() == 0;
    }
    return false;
}

void OnKeyFile(const KeyFileKind& kind, const DCLIENT_FILE_NOTIFY_T& notice, const KeyFileRead& file) {
    if (!MergeKeys(kind, notice.Path, file))
        return;
    GetUserDataControl()->StartTransCloud();
    AcknowledgeFile(kind.answer, notice.Md5);
    kt_log_info("Save %s success, notify dclient update MD5", kind.savedName);
}

/// Reads the key file that the message names; the loop puts its keys in force.
template <const KeyFileKind& kind>
ClientFileDone ReadKeyFile(const ClientMessage& message) {
    kt_log_info("Recv Dclient %s", kind.name);
    const std::optional<DCLIENT_FILE_NOTIFY_T> notice = message.Read<DCLIENT_FILE_NOTIFY_T>();
    if (!notice)
        return [] {};
    kt_log_info("Temp ZOLP %s Path %s", kind.name, notice->Path);
    return [notice = *notice, file = cfg_read_key_file(notice->Path)] { OnKeyFile(kind, notice, file); };
}

/// Parses the JSON file that the message names; `act` takes it on the loop thread. A file that is no JSON object, or
/// none at all, is taken as nothing.
template <void (*act)(const DCLIENT_FILE_NOTIFY_T& notice, const std::optional<JsonData>& file)>
ClientFileDone ReadJsonFile(const ClientMessage& message) {
    const std::optional<DCLIENT_FILE_NOTIFY_T> notice = message.Read<DCLIENT_FILE_NOTIFY_T>();
    if (!notice)
        return [] {};
    return [notice = *notice, file = JsonData::ParseFile(notice->Path)] { act(notice, file); };
}

void LogCopy(bool copied, const char* target) {
    if (copied)
        kt_log_info("%s success, copy file to %s", kLogName, target);
    else
        kt_log_err("%s failed, copy file to %s", kLogName, target);
}

}  // namespace

ClientFileDone ReadPrivateKeyFile(const ClientMessage& message) {
    return ReadKeyFile<kPinFile>(message);
}

ClientFileDone ReadRfKeyFile(const ClientMessage& message) {
    return ReadKeyFile<kCardFile>(message);
}

void OnClearCloudKeys(const ClientMessage& message) {
    kt_log_info("Clear Dclient RFKey Or PrivateKey");
    if (!message.HasData())
        return;
    if (message.wParam == kCloudCards) {
        cfg_clear_cloud_ic_doorkey();
        GetICKeyControl()->ReloadCfg();
    } else if (message.wParam == kCloudPins) {
        cfg_clear_cloud_private_doorkey();
        GetPrivateKeyControl()->ReloadCfg();
    }
    kt_log_info("The Path of the file to be deleted %s", message.Text().c_str());
}

void OnZolpListUpdate() {
    CZolpCallControl::GetInstance()->UpdateZolpList();
}

void OnZolpAddressFile(const ClientMessage& message) {
    kt_log_info("Recv Dclient ZOLP Addr");
    const auto file = message.Read<DCLIENT_FILE_NOTIFY_T>();
    if (!file)
        return;
    kt_log_info("Temp ZOLP Addr Path %s", file->Path);
    const bool saved = cfg_save_zolp_addr_file(file->Path) == 0;
    LogCopy(saved, kZolpAddressFile);
    if (!saved)
        return;
    OnZolpListUpdate();
    AcknowledgeFile(MSG_P2D_ZOLP_ADDRESS_FILE_MD5, file->Md5);
    kt_log_info("Recv Address success, notify dclient update MD5");
}

int OnDeviceInfoFile(const DCLIENT_FILE_NOTIFY_T& file) {
    if (cfg_save_devinfo_file(file.Path) < 0) {
        kt_log_err("%s: cfg_save_devinfo_file failed.", kLogName);
        RaiseAlarm(DCLIENT_MAINTENANCE_ALARM_T::kDeviceInfoFailed, "Cloud Contacts Parse failed!");
        return -1;
    }
    AcknowledgeFile(MSG_P2D_DEVICE_INFO_FILE_MD5, file.Md5);
    kt_log_info("Recv devinfo file success, notify dclient update MD5");
    OnZolpListUpdate();
    return 0;
}

void OnTimeZoneFile(const DCLIENT_FILE_NOTIFY_T& file) {
    LogCopy(CopyFile(file.Path, kTimeZoneFile), kTimeZoneFile);
    CDclientControl::GetInstance()->UpdateTimeZoneMD5();
    ipc_broadcast(Broadcast::ConfigChanged, section::kPhone);
}

void CDclientControl::UpdateTimeZoneMD5() {
    const std::optional<std::string> zones = ReadFile(kTimeZoneFile);
    item::kTimeZoneMd5.Set(zones ? Md5Text(*zones) : "");
    SaveSection(section::kDoor);
}

namespace {

void OnUserInfoFile(const DCLIENT_FILE_NOTIFY_T& notice, const std::optional<JsonData>& file) {
    kt_log_err("MSG_D2P_ACCESS_CONTROL_INFO:%s", notice.Path);
    CDclientControl* client = CDclientControl::GetInstance();
    client->Users().OnHandleUserInfo(file, UserDataControl::GetSourceType());
}

void OnUserMetaFile(const DCLIENT_FILE_NOTIFY_T& notice, const std::optional<JsonData>& file) {
    kt_log_err("MSG_D2P_ACCESS_CONTROL_META:%s", notice.Path);
    CDclientControl::GetInstance()->Users().OnHandleUserMeta(file, notice.Md5);
}

void OnScheduleFile(const DCLIENT_FILE_NOTIFY_T& notice, const std::optional<JsonData>& file) {
    kt_log_err("MSG_D2P_SCHEDULE_INFO:%s", notice.Path);
    if (OnHandleSchedule(file) != 0)
        return;
    AcknowledgeFile(MSG_P2D_SCHEDULE_FILE_MD5, notice.Md5);
    kt_log_info("Save schedule data success, notify dclient update MD5");
    GetRelayScheduleInstance()->ReloadCfg();
    GetRelayScheduleInstance()->ReloadSchedule();
    GetRelayScheduleInstance()->ReloadCloudSchedule();
    CControl::GetInstance()->PostMessage(MSG_CTRL_DOORPHONE_RELOAD_DOOR_SCHEDULE);
}

}  // namespace

ClientFileDone ReadUserInfoFile(const ClientMessage& message) {
    return ReadJsonFile<OnUserInfoFile>(message);
}

ClientFileDone ReadUserMetaFile(const ClientMessage& message) {
    return ReadJsonFile<OnUserMetaFile>(message);
}

ClientFileDone ReadScheduleFile(const ClientMessage& message) {
    return ReadJsonFile<OnScheduleFile>(message);
}

void OnRuleConfigFile(const DCLIENT_FILE_NOTIFY_T& file) {
    kt_log_info("[%s-%s-%d] process RuleConfig:%s", KT_HERE, file.Path);
    const bool triggers = GetEventTriggerRuleControl()->UpdateRuleConfigFromCloud(file.Path, file.Md5);
    const bool emergencies = GetEmergencyRuleConfigControl()->ImportFromFile(file.Path) == 0;
    if (triggers && emergencies)
        AcknowledgeFile(MSG_P2D_RULE_CONFIG_FILE_MD5, file.Md5);
    else
        kt_log_err("[%s-%s-%d] update RuleConfig failed, EventTrigger:%d, Emergency:%d", KT_HERE, triggers,
                   emergencies);
}
