#pragma once

#include <atomic>
#include <string_view>

#include "access/PendingRequests.h"
#include "common/records/Reader.h"
#include "common/records/ServerChecks.h"
#include "platform/config/Users.h"
#include "platform/util/Singleton.h"

enum class PARKING_RESTRICTION_RESULT { Success = 0, Failed = 1, Pending = 2, Offline = 3 };

/// Asks the cloud whether a car of one of its users may park. Without an answer in five seconds the car is let in:
/// the barrier fails open. Any thread may call it.
class CParkingRestrictionControl : public Singleton<CParkingRestrictionControl> {
public:
    void Init();
    void ReloadCfg();

    /// On `Pending` the answer or the time-out finishes the credential. On any other result the caller goes on.
    PARKING_RESTRICTION_RESULT OnCheckParkingRestrict(const USER_DATA_T& user, std::string_view plate,
                                                      READER_TYPE_T reader);

    /// Returns 0, or 1 when nothing waits for this answer.
    int OnRequestAck(const DCLIENT_CHECK_LICENSE_PLATE_ACK_T* ack);

private:
    struct CParkingRestrictionRequest {
        DCLIENT_REQUEST_LICENSEPLATE_OPEN_DOOR_T record;
        UserList user;
        READER_TYPE_T reader;
    };

    void RequestParking(const USER_DATA_T& user, std::string_view plate, READER_TYPE_T reader);
    /// Asks the server interlock for each of the car's relays that needs it, to open on its consent, and leaves the
    /// others to the caller. True when none is left.
    static bool HandOverInterlockedRelays(const CParkingRestrictionRequest& request);
    static void NotifyResult(const CParkingRestrictionRequest& request, PARKING_RESTRICTION_RESULT result, int reason);
    void OnRun();

    std::atomic<bool> m_enabled = false;
    std::atomic<bool> m_online = false;
    PendingRequests<CParkingRestrictionRequest> m_pending;
    Worker m_thread;
};
