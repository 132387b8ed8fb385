#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "access/Credentials.h"
#include "common/Lock.h"
#include "common/records/Access.h"
#include "common/records/DoorHistory.h"
#include "common/records/Reader.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/Users.h"
#include "platform/util/Clock.h"
#include "platform/util/JobThread.h"

struct DoorPass;

/// Checks the codes of one kind: there is one instance for cards and one for PINs. It finds a code's user, handles
/// the PINs that belong to nobody, and finishes the credentials whose verdict comes later from a server.
/// Any thread may call it.
///
/// `wiegand` is a Wiegand index and `osdp` an OSDP channel; the one that does not apply is `kNoChannel`.
class ICKeyControl {
public:
    // What `IsExisted` gives in place of a user's id.
    static constexpr int kUnknownCode = -1;
    static constexpr int kPending = -3;  ///< The first part of an apartment PIN, or a temporary key being checked.
    static constexpr int kHandled = -4;  ///< The public PIN, which needs nothing more.

    explicit ICKeyControl(KeySelector kind) : m_kind(kind) {}

    void Init();
    void ReloadCfg();
    /// Rebuilds the map of readers to doors, and keeps the readers' own settings consistent with it.
    static void ReloadVirtualDoorCfg();
    /// Only the map, from the settings as they are now: for a reader port that has rewritten its slots. Any thread may
    /// call it, also while it holds a port's lock. True while the doors' reader lists are in force.
    static bool RebuildDoorMap();

    /// For a PIN, `typed` tells when its keys began and its Enter was typed; the card instance has no use for it.
    int IsExisted(std::string_view code, int wiegand, int osdp, READER_TYPE_T reader, PinTimes typed = PinTimes::Now());
    /// When the code is the public PIN, has the loop open the reader's doors and record what they did, and returns
    /// true.
    bool CheckPublicKey(std::string_view code, int wiegand, int osdp, READER_TYPE_T reader);
    void ClearAPTDoorKey();

    /// The last code that was looked up on a channel.
    std::string GetCurCode(int channel) const;
    void ResetCurCode(int channel);

    static READER_TYPE_T GetReaderTypeByType(int channel, bool fromWiegand);
    /// The lift floor in a unit text ("3-1204" is on floor 12), or 0.
    static int ParseUnitApt(std::string_view unit);

    // The older card list. The changes return the store's result.
    bool IsTimeMatch(const DOOR_KEY_T& key) const;
    static DoorKeyList TraversalDoorKeyList(std::string_view code);
    /// The card opens, at any time, the doors of the reader on which it was enrolled; relay 1 when there are none.
    static int OnAddICKeyByAdminCard(std::string_view code, std::optional<READER_TYPE_T> reader = std::nullopt);
    static int OnDelICKey(std::string_view code);
    static int OnDelAllICKey();
    /// Starts replacing the card list by the web server's file, after any import that is under way.
    void ImportCard();
    /// At start: starts it again when a power cut left the file, unless its import was cut off twice; then the file is
    /// removed and the import reported as failed.
    void TakeUpImport();
    /// Waits until the card imports started so far are over. False on time-out and when asked to stop.
    bool WaitUntilImported(Duration timeout) { return m_imports.WaitUntilDone(timeout); }
    /// Imports that file in one piece, on the calling thread.

    // The end of a check that a server took part in.

    /// Hands the relays in the user's `ScheduleRelay` that may open now to the loop, which opens them and records the
    /// outcome. `refused` are relays that the interlock has already refused.
    void OnCheckSucc(USER_DATA_T& user, int wiegand, bool tempKey, bool plate, READER_TYPE_T reader,
                     std::string_view refused, OPEN_DOOR_TYPE_E type);
    /// On the loop: opens the doors of a pass that `OnCheckSucc` posted, and records what they did.
    void OnPassAtTheDoors(DoorPass& pass) const;
    /// The same for the public PIN.
    void OnPublicPinAtTheDoors(DoorPass& pass) const;
    /// Reports a refusal; as an activity only `withRelays`, where no relays stands for all of the reader's doors.
    void OnFailed(const USER_DATA_T& user, bool tempKey, bool plate, READER_TYPE_T reader, std::string_view relays,
                  bool withRelays, AccessFailure reason, OPEN_DOOR_TYPE_E type) const;
    void AddICKeyHistory(const USER_DATA_T& user, int wiegand, bool opened, bool plate, READER_TYPE_T reader,
                         bool tempKey, OPEN_DOOR_TYPE_E type) const;
    void AddICKeyFailedHistory(const USER_DATA_T& user, int wiegand, bool plate, READER_TYPE_T reader,
                               AccessFailure reason, int unlockKind, OPEN_DOOR_TYPE_E type) const;
    /// Asks the server about each of the user's relays that is under its anti-passback, and leaves the others in
    /// `ScheduleRelay` for the caller to open.
    void OnCheckRelayIsOpenAntiPassback(USER_DATA_T* user, bool plate, READER_TYPE_T reader, int wiegand,
                                        OPEN_DOOR_TYPE_E type) const;
    void CheckSendLiftData(const USER_DATA_T* user) const;

private:
    struct ImportRequest {};

    /// The first part of an apartment PIN, which waits on its own reader for as long as that keeps digits.
    struct ApartmentEntry {
        std::string firstPart;
        /// On the uptime: the end of the reader's PIN time-out after the first part. Its second part must begin
        /// before, and from there on each key came within the time-out of the one before.
        Duration lapsesAt{};
    };
    static constexpr size_t kMaxWaitingImports = 4;

    struct Settings {
        std::string publicPin;  ///< Empty while there is none.
        bool hasWebRelay = false;
        bool adminDisarm = false;
        std::array<int, kRelayCount> serverAntiPassback{};
    };

    bool IsForPins() const { return m_kind == KeySelector::Pin; }
    Settings CurrentSettings() const;
    void SetCurCode(int channel, std::string_view code);

    int OnCheckICKey(std::string_view code, int channel);
    int OnCheckPrivateKey(std::string_view code, int wiegand, int osdp, READER_TYPE_T reader, PinTimes typed);
    /// A first part lapses the reader's time-out after its Enter, however long it waited to be decided.
    int MatchPin(std::string_view code, const KeyList& keys, int wiegand, int osdp, Duration enteredAt);
    static int MatchSecondPart(std::string_view code, const KeyList& keys);
    /// The reader's first part, unless it lapsed before a PIN `typedSince` began; either way the reader has none
    /// afterwards.
    std::optional<std::string> TakeApartmentFirstPart(int wiegand, int osdp, Duration typedSince);
    /// Needs `m_lock` held, and a valid channel.
    std::optional<ApartmentEntry>& ApartmentEntryOf(int wiegand, int osdp);

    void OnAuthenticationSuccWrapper(USER_DATA_T& user, int wiegand, bool tempKey, bool plate, READER_TYPE_T reader,
                                     OPEN_DOOR_TYPE_E type);
    /// Asks the server interlock for each of the user's relays that needs it, to open on its consent, and leaves the
    /// others in `ScheduleRelay`. True when it asked.
    bool HandOverInterlockedRelays(USER_DATA_T& user, int wiegand, bool tempKey, bool plate, READER_TYPE_T reader,
                                   OPEN_DOOR_TYPE_E type);
    void RefuseLockedDown(const USER_DATA_T& user, int wiegand, bool tempKey, bool plate, READER_TYPE_T reader,
                          std::string_view locked, OPEN_DOOR_TYPE_E type) const;
    void OnAuthenticationFailedWrapper(USER_DATA_T& user, bool tempKey, bool plate, READER_TYPE_T reader,
                                       std::string_view relays, OPEN_DOOR_TYPE_E type) const;
    /// A card, plate, wallet pass or private PIN: what this instance makes of the flags.
    OPEN_DOOR_TYPE_E CredentialType(bool plate, OPEN_DOOR_TYPE_E type) const;
    DOOR_HISTORY_DATA_T NewHistory(const USER_DATA_T& user, bool opened, bool plate, READER_TYPE_T reader, bool tempKey,
                                   OPEN_DOOR_TYPE_E type) const;
    static void OnBatchImportCard();

    const KeySelector m_kind;
    mutable CLock m_lock;
    Settings m_settings;
    /// By channel: a Wiegand index and an OSDP channel may have the same number.
    std::array<std::optional<ApartmentEntry>, kReaderChannelCount> m_wiegandApartmentEntries;
    std::array<std::optional<ApartmentEntry>, kReaderChannelCount> m_osdpApartmentEntries;
    std::array<std::string, kReaderChannelCount> m_currentCodes;
    JobThread<ImportRequest> m_imports{kMaxWaitingImports};
};

ICKeyControl* GetICKeyControl();
ICKeyControl* GetPrivateKeyControl();
