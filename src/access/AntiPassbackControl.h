#pragma once

#include <atomic>
#include <functional>
#include <string_view>

#include "access/PendingRequests.h"
#include "common/records/Access.h"
#include "common/records/Reader.h"
#include "common/records/ServerChecks.h"
#include "platform/config/Users.h"
#include "platform/util/Singleton.h"

/// Lets the management platform decide whether a person may pass a door. A request is sent again after five seconds
/// without an answer, and refused after five more: the door fails closed. Any thread may call it.
class CAntiPassbackControl : public Singleton<CAntiPassbackControl> {
public:
    /// They run without any lock held, on the thread that brings the answer or on the worker. The user's
    /// `ScheduleRelay` is the one relay that was asked about.
    using Granted = std::function<void(USER_DATA_T& user, int wiegand, bool tempKey, bool plate, READER_TYPE_T reader,
                                       OPEN_DOOR_TYPE_E type)>;
    using Refused = std::function<void(USER_DATA_T& user, bool tempKey, bool plate, READER_TYPE_T reader,
                                       std::string_view relays, OPEN_DOOR_TYPE_E type)>;

    void Init();
    void ReloadCfg();
    bool CheckAntiPassbackIsOpen() const { return m_active; }

    void SetICKeyCallbackFunction(Granted granted, Refused refused);
    void SetPrivateKeyCallbackFunction(Granted granted, Refused refused);

    /// Asks about one relay, and sets the user's `CheckResult` to the access mode. `kind` is the credential as the door
    /// history would name it. Returns 0, or -1 while the feature is off.
    int CheckAntiPassbackByServer(USER_DATA_T& user, std::string_view relay, int accessMode, OPEN_DOOR_TYPE_E kind,
                                  KeySelector selector, READER_TYPE_T reader, int wiegand, OPEN_DOOR_TYPE_E type);

    /// Returns 0, or -1 when nothing waits for this answer.
    int AntiPassbackVerifyRes(const DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T* answer);

private:
    struct DCLIENT_REQUEST_ANTIPASSBACK_BACKUP_T {
        DCLIENT_REQUEST_ANTIPASSBACK_OPEN_DOOR_T record;
        UserList user;
        KeySelector selector;
        OPEN_DOOR_TYPE_E type;
        READER_TYPE_T reader;
        int wiegand;
        bool resent = false;
    };
    using Request = DCLIENT_REQUEST_ANTIPASSBACK_BACKUP_T;

    struct Callbacks {
        Granted granted;
        Refused refused;
    };

    void OnRun();
    void Finish(Request& request, bool granted, bool tempKey);
    Callbacks CallbacksFor(KeySelector selector);

    std::atomic<bool> m_active = false;
    CLock m_callbackLock;
    Callbacks m_cardCallbacks;
    Callbacks m_pinCallbacks;
    PendingRequests<Request> m_pending;
    Worker m_thread;
};
