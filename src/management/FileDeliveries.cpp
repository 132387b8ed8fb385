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
#include "platform/config/Store.h"
#include "platform/config/XmlFields.h"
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
    KeyFileResult (*merge)(const KeyFileRead& file, std::optional<uint64_t> erasures);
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
bool MergeKeys(const KeyFileKind& kind, const char* path, KeyFileResult merged) {
    switch (merged) {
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

void OnKeyFile(const KeyFileKind& kind, const DCLIENT_FILE_NOTIFY_T& notice, std::optional<KeyFileResult> merged) {
    // A file that the device could not read at all withdraws nothing, whoever sent it.
    if (!merged) {
        RaiseAlarm(DCLIENT_MAINTENANCE_ALARM_T::kKeyFileFailed, Format("%s Parse failed!", kind.title));
        return;
    }
    if (!MergeKeys(kind, notice.Path, *merged))
        return;
    // The keys open doors once they are users: the file is acknowledged only then, and sent again otherwise.
    GetUserDataControl()->StartTransCloud([&kind, md5 = std::string(TextOf(notice.Md5))] {
        AcknowledgeFile(kind.answer, md5);
        kt_log_info("Save %s success, notify dclient update MD5", kind.savedName);
    });
}

/// A file's reading in two steps: `load` reads and parses it on the worker, and touches nothing of the loop's; `act`
/// takes the result on the loop thread. A default `Outcome` stands for a file that could not be read.
template <class Outcome, Outcome (*load)(const DCLIENT_FILE_NOTIFY_T& notice, uint64_t erasures),
          void (*act)(const DCLIENT_FILE_NOTIFY_T& notice, const Outcome& outcome)>
struct FileSteps {
    static ClientFileDone Read(const ClientMessage& message, uint64_t erasures) {
        const std::optional<DCLIENT_FILE_NOTIFY_T> notice = message.Read<DCLIENT_FILE_NOTIFY_T>();
        if (!notice)
            return [] {};
        return [notice = *notice, outcome = load(*notice, erasures)] { act(notice, outcome); };
    }
    static ClientFileDone Refuse(const ClientMessage& message, uint64_t /*erasures*/) {
        const std::optional<DCLIENT_FILE_NOTIFY_T> notice = message.Read<DCLIENT_FILE_NOTIFY_T>();
        if (!notice)
            return [] {};
        return [notice = *notice] { act(notice, Outcome()); };
    }
    static constexpr ClientFileReadings kReadings{Read, Refuse};
};

/// The store takes the keys in one transaction, so that a card shown meanwhile is decided on the old keys or the new.
template <const KeyFileKind& kind>
std::optional<KeyFileResult> LoadKeyFile(const DCLIENT_FILE_NOTIFY_T& notice, uint64_t erasures) {
    kt_log_info("Recv Dclient %s", kind.name);
    kt_log_info("Temp ZOLP %s Path %s", kind.name, notice.Path);
    return kind.merge(cfg_read_key_file(notice.Path), erasures);
}

template <const KeyFileKind& kind>
void ActOnKeyFile(const DCLIENT_FILE_NOTIFY_T& notice, const std::optional<KeyFileResult>& merged) {
    OnKeyFile(kind, notice, merged);
}

template <const KeyFileKind& kind>
using KeyFileSteps = FileSteps<std::optional<KeyFileResult>, LoadKeyFile<kind>, ActOnKeyFile<kind>>;

/// A file that is no JSON object, or none at all, is taken as nothing.
std::optional<JsonData> LoadJsonFile(const DCLIENT_FILE_NOTIFY_T& notice, uint64_t /*erasures*/) {
    return JsonData::ParseFile(notice.Path);
}

template <void (*act)(const DCLIENT_FILE_NOTIFY_T& notice, const std::optional<JsonData>& file)>
using JsonFileSteps = FileSteps<std::optional<JsonData>, LoadJsonFile, act>;

void LogCopy(bool copied, const char* target) {
    if (copied)
        kt_log_info("%s success, copy file to %s", kLogName, target);
    else
        kt_log_err("%s failed, copy file to %s", kLogName, target);
}

/// Whether the address book or the device information was stored.
using Stored = bool;

Stored LoadAddressFile(const DCLIENT_FILE_NOTIFY_T& notice, uint64_t erasures) {
    kt_log_info("Recv Dclient ZOLP Addr");
    kt_log_info("Temp ZOLP Addr Path %s", notice.Path);
    return cfg_save_zolp_addr_file(notice.Path, erasures) == 0;
}

void OnAddressFile(const DCLIENT_FILE_NOTIFY_T& notice, const Stored& saved) {
    LogCopy(saved, kZolpAddressFile);
    if (!saved)
        return;
    OnZolpListUpdate();
    AcknowledgeFile(MSG_P2D_ZOLP_ADDRESS_FILE_MD5, notice.Md5);
    kt_log_info("Recv Address success, notify dclient update MD5");
}

Stored LoadDeviceInfoFile(const DCLIENT_FILE_NOTIFY_T& notice, uint64_t erasures) {
    return cfg_save_devinfo_file(notice.Path, erasures) == 0;
}

void OnDeviceInfoFile(const DCLIENT_FILE_NOTIFY_T& notice, const Stored& saved) {
    if (!saved) {
        kt_log_err("%s: cfg_save_devinfo_file failed.", kLogName);
        RaiseAlarm(DCLIENT_MAINTENANCE_ALARM_T::kDeviceInfoFailed, "Cloud Contacts Parse failed!");
        return;
    }
    AcknowledgeFile(MSG_P2D_DEVICE_INFO_FILE_MD5, notice.Md5);
    kt_log_info("Recv devinfo file success, notify dclient update MD5");
    OnZolpListUpdate();
}

std::string TimeZonesMd5() {
    const std::optional<std::string> zones = ReadFile(kTimeZoneFile);
    return zones ? Md5Text(*zones) : "";
}

struct TimeZonesCopied {
    bool copied = false;
    std::string md5;  ///< Of the zones that the device holds now.
};

/// The zones are read by other processes, which the device leaves to judge them; but what is empty or cut off is no
/// list of zones, and leaves the one that the device holds.
TimeZonesCopied LoadTimeZoneFile(const DCLIENT_FILE_NOTIFY_T& notice, uint64_t erasures) {
    const std::optional<std::string> zones = ReadFile(notice.Path);
    bool copied = false;
    if (zones && IsWholeXmlDocument(*zones, notice.Path, nullptr))
        ConfigStore().UnlessErasedSince(erasures, [&] { copied = WriteFile(kTimeZoneFile, *zones); });
    return {copied, TimeZonesMd5()};
}

void OnTimeZoneFile(const DCLIENT_FILE_NOTIFY_T& /*notice*/, const TimeZonesCopied& zones) {
    LogCopy(zones.copied, kTimeZoneFile);
    // Zones that could not be read at all leave those that the device holds, and their MD5.
    if (zones.copied || !zones.md5.empty())
        item::kTimeZoneMd5.Set(zones.md5);
    SaveSection(section::kDoor);
    ipc_broadcast(Broadcast::ConfigChanged, section::kPhone);
}

struct RulesTaken {
    bool triggers = false;
    bool emergencies = false;
};

/// One file is one change: its trigger rules and its emergency rules are taken together, or neither is. Both take their
/// rules on any thread, under their own locks.
RulesTaken LoadRuleConfigFile(const DCLIENT_FILE_NOTIFY_T& notice, uint64_t erasures) {
    kt_log_info("[%s-%s-%d] process RuleConfig:%s", KT_HERE, notice.Path);
    const std::string text = ReadFile(notice.Path).value_or("");
    RulesTaken taken;
    const auto takeEmergencies = [&] {
        const PendingTriggerRules triggerRules{.file = text, .version = std::string(TextOf(notice.Md5))};
        return taken.emergencies =
                   GetEmergencyRuleConfigControl()->ImportFromText(text, notice.Path, erasures, triggerRules) == 0;
    };
    taken.triggers =
        GetEventTriggerRuleControl()->UpdateRuleConfigFromCloud(text, notice.Md5, erasures, takeEmergencies);
    taken.emergencies &= taken.triggers;
    return taken;
}

void OnRuleConfigFile(const DCLIENT_FILE_NOTIFY_T& notice, const RulesTaken& rules) {
    if (rules.triggers && rules.emergencies)
        AcknowledgeFile(MSG_P2D_RULE_CONFIG_FILE_MD5, notice.Md5);
    else
        kt_log_err("[%s-%s-%d] update RuleConfig failed, EventTrigger:%d, Emergency:%d", KT_HERE, rules.triggers,
                   rules.emergencies);
}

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

void CDclientControl::UpdateTimeZoneMD5() {
    item::kTimeZoneMd5.Set(TimeZonesMd5());
    SaveSection(section::kDoor);
}

const ClientFileReadings kPrivateKeyFileReadings = KeyFileSteps<kPinFile>::kReadings;
const ClientFileReadings kRfKeyFileReadings = KeyFileSteps<kCardFile>::kReadings;
const ClientFileReadings kAddressFileReadings = FileSteps<Stored, LoadAddressFile, OnAddressFile>::kReadings;
const ClientFileReadings kDeviceInfoFileReadings = FileSteps<Stored, LoadDeviceInfoFile, OnDeviceInfoFile>::kReadings;
const ClientFileReadings kTimeZoneFileReadings =
    FileSteps<TimeZonesCopied, LoadTimeZoneFile, OnTimeZoneFile>::kReadings;
const ClientFileReadings kRuleConfigFileReadings =
    FileSteps<RulesTaken, LoadRuleConfigFile, OnRuleConfigFile>::kReadings;
const ClientFileReadings kUserInfoFileReadings = JsonFileSteps<OnUserInfoFile>::kReadings;
const ClientFileReadings kUserMetaFileReadings = JsonFileSteps<OnUserMetaFile>::kReadings;
const ClientFileReadings kScheduleFileReadings = JsonFileSteps<OnScheduleFile>::kReadings;
