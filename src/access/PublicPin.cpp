// The public PIN belongs to nobody, so no schedule, holiday or second factor applies to it.

#include <array>

#include "access/Credentials.h"
#include "access/DoorPass.h"
#include "access/ICKeyControl.h"
#include "common/Message.h"
#include "common/messages/Door.h"
#include "doors/InterlockControl.h"
#include "doors/MediaControl.h"
#include "doors/RelayControl.h"
#include "doors/WebRelayControl.h"
#include "events/ActivityControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/WiegandControl.h"

namespace {

/// One entry of the public PIN, and what became of each relay.
class PublicPinEntry {
public:
    PublicPinEntry(std::string_view code, int wiegand, int osdp, READER_TYPE_T reader)
        : m_wiegand(wiegand), m_channel(ChannelOf(wiegand, osdp)), m_reader(reader) {
        CopyText(m_pin.Code, code);
    }

    const std::string& Opened() const { return m_opened; }

    void OpenDoors() {
        std::array<bool, kRelayCount> enabled{};
        GetWiegandControl()->GetWiegandRelayEnable(m_wiegand, enabled.data(), kRelayCount);
        const std::string permitted = TakingPins(
            SelectRelays(WithoutOtherReadersRelays(kAllRelays, m_wiegand), [&](int relay) { return enabled[relay]; }));
        const std::string doors = m_wiegand == kNoChannel ? DoorsOfReader(m_reader) : std::string(kAllRelays);
        m_hasNoDoor = doors.empty() || (permitted.empty() && m_forbidden.empty()) ||
                      (!permitted.empty() && permitted.front() >= RelayDigit(kDoorRelayCount));

        for (const char digit : permitted) {
            if (Contains(doors, digit))
                TryRelay(digit - RelayDigit(0));
        }
        if (!m_lockedDown.empty())
            ReportLockDown();
    }

    void Record(const ICKeyControl& keys) {
        const std::string masked = Masked(TextOf(m_pin.Code));
        if (m_hasNoDoor && !Granted())
            return RecordInvalid(keys, masked);
        if (OnlyShut()) {
            kt_log_err("OPENDOOR_LOG:Type:PublicKey KeyCode:%s Relay:%s Status:Closed", masked.c_str(), m_shut.c_str());
            return;  // Shutting a bistable door lets nobody in, and is not recorded.
        }
        kt_log_err("OPENDOOR_LOG:Type:PublicKey KeyCode:%s Relay:%s Status:%s", masked.c_str(), m_opened.c_str(),
                   Granted() ? "Success" : "Fail");
        if (m_opened.empty() && m_awaitsServer)
            return;  // The interlock's answer records it.
        keys.AddICKeyHistory(User(m_opened), m_wiegand, Granted(), false, m_reader, false, OPEN_DOOR_TYPE_E::None);
        ShowVerdictOnWiegand(m_wiegand, Granted());
        if (Granted())
            Report(ActivityResult::Success, m_opened, AccessFailure::None);
        else if (!m_interlocked.empty())
            Report(ActivityResult::Refused, m_interlocked, AccessFailure::RelayInterlock);
        else if (!m_forbidden.empty())
            Report(ActivityResult::Refused, m_forbidden, AccessFailure::ForbiddenUnlockType);
        else if (!m_refused.empty())
            Report(ActivityResult::Refused, m_refused, m_refusal);
    }

private:
    /// The doors among `relays` that take a PIN, as they would for a user's own; the others are kept as forbidden.
    std::string TakingPins(std::string_view relays) {
        char taking[kRelayCount + 1]{};
        char forbidden[kRelayCount + 1]{};
        CopyText(taking, relays);
        GetRelayControl()->OnCheckRelayUnlockType(taking, sizeof taking, forbidden, sizeof forbidden,
                                                  ACTIVITY_EVENT_TYPE_E::LocalKey, {}, source::kLocal);
        m_forbidden = TextOf(forbidden);
        return std::string(TextOf(taking));
    }

    bool Granted() const { return !m_opened.empty() || m_awaitsServer; }
    bool OnlyShut() const {
        return !m_shut.empty() && !Granted() && m_lockedDown.empty() && m_interlocked.empty() && m_forbidden.empty() &&
               m_refused.empty();
    }

    void TryRelay(int relay) {
        const bool needsServer = CInterlockControl::GetInstance()->IsRelayNeedInterlock(relay);
        if (!IsDoor(relay))
            return;
        if (GetRelayControl()->IsRelayLockDown(relay)) {
            m_lockedDown += RelayDigit(relay);
        } else if (needsServer) {
            AskServerInterlock(relay);
        } else if (GetRelayControl()->CheckRelayInterlock(relay)) {
            m_interlocked += RelayDigit(relay);
        } else {
            Note(relay, TryDoor(relay, USER_DATA_T{}, GetWebRelayControl()->FiresOnOpening()));
        }
    }

    void Note(int relay, const RelayOutcome& outcome) {
        const char digit = RelayDigit(relay);
        if (outcome.Opened()) {
            m_opened += digit;
        } else if (outcome.change == RelayOutcome::Change::Shut) {
            m_shut += digit;
        } else if (outcome.reason == AccessFailure::LockDown) {
            m_lockedDown += digit;
        } else if (outcome.reason == AccessFailure::RelayInterlock) {
            m_interlocked += digit;
        } else {
            if (m_refused.empty())
                m_refusal = outcome.reason;
            m_refused += digit;
        }
    }

    void AskServerInterlock(int relay) {
        USER_DATA_T user = User(std::string(1, RelayDigit(relay)));
        CInterlockControl::GetInstance()->CheckRelayIsOpenInterlock(
            &user, OPEN_DOOR_TYPE_E::PublicPin, KeySelector::Pin, m_channel, 0, m_wiegand != kNoChannel, false, false,
            m_reader, m_wiegand, TextOf(m_pin.Code));
        m_awaitsServer = true;
    }

    void ReportLockDown() const {
        if (!Granted())
            GetMediaControl()->PlayLockDownAlarm(true);
        Report(ActivityResult::LockedDown, m_lockedDown, AccessFailure::LockDown);
    }

    void RecordInvalid(const ICKeyControl& keys, const std::string& masked) {
        kt_log_err("OPENDOOR_LOG:Type:%s KeyCode:%s Status:Invalid Relay Number!", "Public Key", masked.c_str());
        Report(ActivityResult::Refused, "", AccessFailure::NotInSchedule);
        keys.AddICKeyFailedHistory(User(""), m_wiegand, false, m_reader, AccessFailure::NotInSchedule, 0,
                                   OPEN_DOOR_TYPE_E::None);
        ShowVerdictOnWiegand(m_wiegand, false);
    }

    void Report(ActivityResult result, std::string_view relays, AccessFailure reason) const {
        GetActivityControlInstance()->OnActivityEvent({.type = ACTIVITY_EVENT_TYPE_E::LocalKey,
                                                       .result = result,
                                                       .initiator = TextOf(m_pin.Code),
                                                       .relays = relays,
                                                       .reader = m_reader,
                                                       .failDetailCode = reason});
    }

    /// It points into this entry.
    USER_DATA_T User(std::string_view relays) {
        USER_DATA_T user{.pPrivateKey = &m_pin};
        CopyText(user.Name, kPublicPinUserName);
        CopyText(user.ScheduleRelay, relays);
        return user;
    }

    const int m_wiegand;
    const int m_channel;
    const READER_TYPE_T m_reader;
    NEW_DOOR_KEY_T m_pin{};
    bool m_hasNoDoor = false;
    bool m_awaitsServer = false;
    std::string m_opened;
    std::string m_lockedDown;
    std::string m_interlocked;
    std::string m_forbidden;
    std::string m_shut;     ///< Bistable doors that were open.
    std::string m_refused;  ///< By the relays for another reason, `m_refusal` the first's.
    AccessFailure m_refusal = AccessFailure::None;
};

}  // namespace

bool ICKeyControl::CheckPublicKey(std::string_view code, int wiegand, int osdp, READER_TYPE_T reader) {
    const Settings settings = CurrentSettings();
    if (settings.publicPin.empty() || code != settings.publicPin)
        return false;
    DoorPass pass = DoorPass::Of(PassRecorder::PublicPin, USER_DATA_T{});
    CopyText(pass.code, code);
    pass.wiegand = wiegand;
    pass.osdp = osdp;
    pass.reader = reader;
    PostToLoop(MSG_CTRL_DOORPHONE_OPEN_DOORS_OF_PASS, 0, 0, pass);
    return true;
}

void ICKeyControl::OnPublicPinAtTheDoors(DoorPass& pass) const {
    PublicPinEntry entry(TextOf(pass.code), pass.wiegand, pass.osdp, pass.reader);
    entry.OpenDoors();
    // A door that waits for the platform moves them on its consent, as the pass of any credential does.
    if (CurrentSettings().hasWebRelay && !entry.Opened().empty())
        GetWebRelayControl()->OpenRelay(0);
    entry.Record(*this);
}
