#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "common/Message.h"
#include "common/records/Access.h"
#include "common/records/Reader.h"
#include "management/ClientRequests.h"
#include "platform/util/Singleton.h"

struct DCLIENT_REPORT_DOOR_RELAY_STATUS_T;
class OrderedDeliveries;
class UserSynchronisation;

/// Sends to the management client and returns 0 or -1. Any thread may call it.
int PostMsgToDclient(uint32_t id, uint32_t wParam, uint32_t lParam, const void* data, int length);

template <PlainRecord Record>
int PostMsgToDclient(uint32_t id, const Record& record) {
    return PostMsgToDclient(id, 0, 0, &record, sizeof record);
}

/// The door-status report that waits for its acknowledgement.
struct DOOR_STATUS_REPORT_INFO_T {
    bool retransmitted = false;
    int type = 0;  ///< A `DoorMonitorType`.
    std::string sequence;
};

/// The adapter to the management client, the process that talks to the platforms. It serves the client's messages
/// on the loop thread. The notices, alarms, emergency operations and status reports may be called from any thread.
class CDclientControl : public Singleton<CDclientControl> {
public:
    CDclientControl();
    ~CDclientControl();

    /// Returns -1 for a message of another class and for a device-information file that cannot be stored, else 0. The
    /// files that may be large are read on a worker, and the messages after one wait for it (see `OrderedDeliveries`).
    int OnDclientMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

    int GetServerConnectMode() const;  ///< A `ServerConnectMode`.
    int GetConnectServeMode() const;   ///< A `ConnectMode`.
    int GetDiscoveryMode() const;
    bool IsPhoneActionable() const;
    void SetRemoteCtrlEnabled(int enabled) { m_remoteCtrlEnabled = enabled; }
    void UpdateTimeZoneMD5();

    /// Asks for the next users that the platform has announced, or acknowledges its list. Loop thread only.
    void SendMsgToRequestUserInfo();
    /// At a factory reset, loop thread only: the platform's files that are not yet in force never come into force.
    void ForgetDeliveries();
    /// See `OrderedDeliveries::ContinueOnWorker`.
    void ContinueOnFileWorker(ClientFileStep step);

    // Notices for a local integration, sent only while `item::kJsonNotices` is 1. A null number sends nothing.
    void NotifyDeviceOutgoingCall(int callId, const char* number);
    void NotifyDeviceEndCall(int callId, const char* number);
    void NotifyDeviceIncomingCall(int callId, const char* number);
    void NotifyDeviceAcceptedCall(int callId, const char* number);
    void NotifyDeviceTriggerInput(int input, int state);  ///< Inputs count from 1.
    void NotifyDeviceTriggerRelay(int relay, int state);  ///< Relays count from 1.

    int OnMaintenanceAlarmReport(int code, int level, std::string_view text);
    int SendAccessInfo(uint32_t card, int bits);
    int AddOpenDoorHistory(std::string_view code, std::string_view name, std::string_view relays, OPEN_DOOR_TYPE_E kind,
                           std::string_view perId, bool opened);

    /// Asks the platform about a temporary key, in place of any check that is still running. `triggerId` is the OSDP
    /// channel, or the Wiegand index minus 10. Any thread may call it.
    int StartCheckTmpKey(std::string_view keyCode, int triggerId, READER_TYPE_T reader);
    /// Looks for the answer, once in each tick, and acts on it. Loop thread only.
    int CheckingTmpKey();
    void CheckSendLiftData(std::string_view unitApt, std::string_view floor, std::string_view elevatorAccess,
                           std::string_view perId);

    void SetReportDoorType(int type);  ///< A `DoorMonitorType`.
    /// Sends the door status unless it is the same as the last one.
    int ReportLatestDoorStatus();
    /// Sends the unacknowledged status again, but only once.
    int RetransmitDoorStatus();
    int SetDoorStatusReportInfo(std::string_view sequence, int type, bool retransmitted);
    DOOR_STATUS_REPORT_INFO_T GetDoorStatusReportInfo();
    void ReportDoorRelayStatus(const DCLIENT_REPORT_DOOR_RELAY_STATUS_T* status);

    /// An alarm with an event id is also kept until the platform has acknowledged it.
    int SendAlarm(std::string_view text, int customize, int code, int location, int zone, int inputIndex,
                  std::string_view eventId);
    int SendAlarm(std::string_view text, int customize, int code, int location, int zone,
                  std::string_view locationText);
    int SendEmergencyAlarmRestore(int code, int inputIndex, std::string_view eventId);

    // These act on this device's doors and acknowledge. They return 0 when they have carried the request out, and -1
    // when it was refused or took no door. Filtering repeated events is the caller's job.
    int HandleEmergencyKeepOpenDoor(int requestType, std::string_view initiator, std::string_view initiatorUuid,
                                    std::string_view msgUuid, std::string_view relays, std::string_view securityRelays,
                                    int holdOpenMinutes, std::string_view eventId, int isLocalDevTrigger);
    int HandleEmergencyCloseDoor(int requestType, std::string_view initiator, std::string_view initiatorUuid,
                                 std::string_view msgUuid, std::string_view relays, std::string_view securityRelays,
                                 std::string_view eventId, int isLocalDevTrigger);
    /// Takes the listed doors for a lockdown or its end, and returns -1 when none is a door. A lockdown shuts them at
    /// once; storing, reporting, an end and the answer are left to `AcknowledgeLockdownDoor`.
    int HandleLockdownDoor(std::string_view mode, std::string_view relays);
    /// Stores a lockdown or its end that was carried out, reports it once it is stored and undoes it when the store
    /// refuses it, then acknowledges with the doors where the mode is in force as the store holds them. The caller
    /// has let go of the lock under which requests are carried out: an import may hold the store for seconds, and
    /// the next request's doors must not wait for it.
    void AcknowledgeLockdownDoor(std::string_view mode, std::string_view initiator, std::string_view initiatorUuid,
                                 std::string_view msgUuid, std::string_view eventId, std::string_view relays,
                                 std::string_view securityRelays, int isLocalDevTrigger, bool carriedOut);

    // These ask the same of another device. They return -1 without a target address.
    int SendLanEmergencyKeepOpenDoor(std::string_view targetIp, std::string_view relays,
                                     std::string_view securityRelays, std::string_view eventId, int isLocalDevTrigger,
                                     std::string_view initiator, std::string_view initiatorUuid,
                                     std::string_view msgUuid, std::string_view targetMac, int requestType,
                                     int holdOpenMinutes);
    int SendLanEmergencyCloseDoor(std::string_view targetIp, std::string_view relays, std::string_view securityRelays,
                                  std::string_view eventId, int isLocalDevTrigger, std::string_view initiator,
                                  std::string_view initiatorUuid, std::string_view msgUuid, std::string_view targetMac,
                                  int requestType);
    int SendLanLockdownDoor(std::string_view targetIp, std::string_view relays, std::string_view securityRelays,
                            std::string_view eventId, int isLocalDevTrigger, std::string_view initiator,
                            std::string_view initiatorUuid, std::string_view msgUuid, std::string_view targetMac,
                            std::string_view mode);

    /// The next report number, cut to this many decimal digits. 0 unless `digits` is from 1 to 63.
    uint32_t GetSequenceNum(int digits);
    /// The next six-digit number of a second counter.
    int GetSquenceNum();

    static constexpr int kOfflineLogTextSize = 128;
    /// Packs the records that wait for retransmission and hands them to the uploader. It blocks while it packs.
    /// Both buffers hold `kOfflineLogTextSize` bytes.
    int UploadReTransLog(char* pFileMd5, char* pFileName);
    void SetReTransLogStatus(int status) { m_reTransLogStatus = status; }
    int ReportCameraMessage(uint32_t wParam, uint32_t lParam, const void* data, int length);

    UserSynchronisation& Users() { return *m_users; }

private:
    /// Returns whether the status differs from the one noted before.
    bool NoteDoorStatus(int type, const std::string& status);

    const std::unique_ptr<UserSynchronisation> m_users;
    std::atomic<int> m_remoteCtrlEnabled = 0;
    std::atomic<int> m_reTransLogStatus = 0;
    std::atomic<unsigned> m_sixDigitNumbersDrawn = 0;

    CLock m_tmpKeyLock;
    std::string m_tmpKeyCode;
    int m_tmpKeyPolls = 0;

    std::atomic<int> m_doorMonitorType = 0;
    CLock m_doorStatusLock;
    int m_lastDoorMonitorType = 0;
    std::string m_lastDoorStatus;
    DOOR_STATUS_REPORT_INFO_T m_doorStatusReport;
    const std::unique_ptr<OrderedDeliveries> m_deliveries;
};
