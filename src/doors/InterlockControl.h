#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/Lock.h"
#include "common/records/Access.h"
#include "common/records/DoorHistory.h"
#include "common/records/Interlock.h"
#include "common/records/Reader.h"
#include "doors/RelayControl.h"
#include "platform/config/Users.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// The server interlock: doors A to D can be made to wait for the consent of the management platform, which knows
/// all doors of the site. A request that is not answered is sent once more, and then counts as refused.
/// Any thread may call it. The `Check...` requests return 0 when sent, and -1 when the relay needs none.
class CInterlockControl : public Singleton<CInterlockControl> {
public:
    /// A door that an HTTP request may open. It is posted to the loop, so it has no pointers; it never comes from
    /// another process.
    struct HttpOpening {
        int32_t relay;
        char name[sizeof(DOOR_HISTORY_DATA_T::Name)];
        char perId[sizeof(DOOR_HISTORY_DATA_T::PerID)];
        char code[sizeof(DOOR_HISTORY_DATA_T::Code)];  ///< A PIN is masked.
        OPEN_DOOR_TYPE_E historyKind;
        int32_t apbMode;  ///< With one, the opening moves the user with the store id `userId` out of `currentArea`.
        int32_t userId;
        int32_t currentArea;
    };
    /// On the loop: opens the door unless it has been locked down or interlocked, or the user has changed sides,
    /// meanwhile, and records what the relay did.
    static void OpenForHttp(const HttpOpening& opening);

    void Init();
    void ReloadCfg();

    bool CheckInterlockIsOpen() const { return m_interlocked != 0; }
    bool IsRelayNeedInterlock(int relay) const;

    /// Takes the interlocked relays off the user's relay list and asks for each. The caller opens the rest.
    void CheckRelayIsOpenInterlock(USER_DATA_T* user, OPEN_DOOR_TYPE_E openType, KeySelector selector, int channel,
                                   int apbMode, bool fromWiegand, bool isTempKey, bool isPlate, READER_TYPE_T reader,
                                   int keyChannel, std::string_view code);
    int CheckAPIRelayTrigInterlock(int relay, int order, int timing);
    int CheckInputRelayTrigInterlock(int relay, int input);
    int CheckDtmfRelayTrigInterlock(const CRelayControl::DtmfOpening& opening);
    /// With an anti-passback mode, the opening moves the user with this store id out of `currentArea`.
    int CheckHTTPRelayOpenDoorInterlock(int relay, std::string_view name, std::string_view perId, std::string_view code,
                                        OPEN_DOOR_TYPE_E historyKind, int apbMode, int userId, int currentArea);

    /// A way in that keeps its own records asks for this relay; `finish` is called with the platform's verdict, on the
    /// control thread or the interlock's own, and checks again whatever may have changed while it waited.
    int CheckRelayOpenInterlock(int relay, std::function<void(bool allowed)> finish);

    /// The platform's answer. Returns 0, or -1 when no request waits for it.
    int InterlockVerifyRes(const DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T* ack);

private:
    // What it takes to finish each kind of opening.
    struct Credential {
        int relay;
        UserList user;  ///< Lists only that relay.
        OPEN_DOOR_TYPE_E openType;
        int channel;
        int apbMode;
        bool fromWiegand;
        bool isTempKey;
        bool isPlate;
        READER_TYPE_T reader;
        int keyChannel;
        std::string code;
    };
    struct ApiOrder {
        int order;
        int timing;
    };
    struct InputOpening {
        int relay;
        int input;
    };
    using DtmfOpening = CRelayControl::DtmfOpening;
    struct OwnOpening {
        std::function<void(bool allowed)> finish;
    };
    using Opening = std::variant<Credential, ApiOrder, InputOpening, HttpOpening, DtmfOpening, OwnOpening>;

    struct DCLIENT_REQUEST_INTERLOCK_BACKUP_T {
        DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T request;
        Opening opening;
        Duration sentAt;
        bool resent = false;
    };
    using Backup = DCLIENT_REQUEST_INTERLOCK_BACKUP_T;

    /// Returns the request as it was sent.
    DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T Ask(int relay, Opening opening);
    int AskIfNeeded(const char* kind, int relay, Opening opening);
    void CheckInterlockByServer(int relay, Credential credential);
    std::optional<Backup> TakeInterlockByTraceID(std::string_view traceId);
    std::deque<Backup> ResendAndTakeExpired();
    void OnRun();

    static void Finish(const Backup& backup, bool allowed);
    static void NotifyAuthSucc(const Credential& credential);
    static void NotifyAuthSucc(const ApiOrder& api);
    static void NotifyAuthSucc(const InputOpening& opening);
    static void NotifyAuthSucc(const HttpOpening& opening);
    static void NotifyAuthSucc(const DtmfOpening& opening);
    static void NotifyAuthFailed(const Credential& credential, AccessFailure failure = AccessFailure::RelayInterlock);
    static void NotifyAuthFailed(const ApiOrder& api);
    static void NotifyAuthFailed(const InputOpening& opening);
    static void NotifyAuthFailed(const HttpOpening& opening);
    static void NotifyAuthFailed(const DtmfOpening& opening);
    static void NotifyAuthSucc(const OwnOpening& opening) { opening.finish(true); }
    static void NotifyAuthFailed(const OwnOpening& opening) { opening.finish(false); }
    static void AddInterlockDoorHistory(const HttpOpening& opening, int reason, const RelayOutcome& outcome);

    std::atomic<unsigned> m_interlocked = 0;  ///< A bit for each relay.
    CLock m_queueLock;                        ///< Never held while an opening is finished.
    std::deque<Backup> m_backups;
    Worker m_thread;
};
