#include "access/AuthenticationControl.h"
#include "access/DoorPass.h"
#include "access/UserControl.h"
#include "common/records/DoorHistory.h"
#include "common/records/Relay.h"
#include "core/DoorControl.h"
#include "doors/RelayControl.h"
#include "events/DoorHistoryControl.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"
#include "readers/RFCardControl.h"
#include "readers/ReaderPorts.h"

namespace {

/// A card that has not been reported for this long has left the reader.
constexpr int kCardGoneTicks = 8;

void WatchForRemoval(int reader) {
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_CARD_KEEP_ACTIVE + reader, kCardGoneTicks);
}

DoorsTried HoldRelays(std::string_view relays, bool lockdownBypass) {
    DoorsTried tried;
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (ListsRelay(relays, relay))
            tried.Note(RelayDigit(relay), GetRelayControl()->KeepActiveControl(relay, true, lockdownBypass));
    }
    return tried;
}

bool MayPassLockDown(int userId) {
    const UserList user = GetUserControl()->GetUserById(userId);
    return user && user->LockDownByPass == 1;
}

}  // namespace

DoorsTried CRFCardControl::CardKeepActiveAuthCallback(int reader, std::string_view card, int user,
                                                      std::string_view relays, bool ok) {
    return ok ? GetInstance()->OnCardKeepActiveAuthSucc(reader, card, user, relays) : DoorsTried{};
}

// The card is held to the credential rule at each report, away from the lock, which a decision's hold takes after the
// lock of its area: a card that may no longer hold its doors lets them shut, and its report is decided as new.
bool CRFCardControl::OnCardKeepActiveDetect(int reader, std::string_view card) {
    std::optional<HeldCard> held;
    if (IsReaderPort(reader)) {
        const AutoLock lock(m_keepActiveLock);
        held = m_heldCards[reader];
    }
    if (!held || held->card != card)
        return false;
    const bool mayHold = GetAuthenticationControl()->MayRestingCardHold(reader, card, held->user, held->relays);
    const AutoLock lock(m_keepActiveLock);
    if (!m_heldCards[reader] || m_heldCards[reader]->card != card)
        return false;
    if (!mayHold) {
        kt_log_info("[%s-%s-%d] KeepActive card may no longer hold its doors, reader id:%d\n", KT_HERE, reader);
        EndHold(reader);
        return false;
    }
    WatchForRemoval(reader);
    return true;
}

DoorsTried CRFCardControl::OnCardKeepActiveAuthSucc(int reader, std::string_view card, int user,
                                                    std::string_view relays) {
    if (!IsReaderPort(reader))
        return {.refused = std::string(relays)};
    const AutoLock lock(m_keepActiveLock);
    std::optional<HeldCard>& held = m_heldCards[reader];
    if (held && held->card == card)
        return {.opened = held->relays};
    if (held) {
        EndHold(reader);
        kt_log_info("[%s-%s-%d] KeepActive card changed, reader id:%d, new card:%s\n", KT_HERE, reader,
                    std::string(card).c_str());
    } else {
        kt_log_info("[%s-%s-%d] KeepActive first auth, reader id:%d, card:%s, relay:%s\n", KT_HERE, reader,
                    std::string(card).c_str(), std::string(relays).c_str());
    }
    // A card that holds no door has nothing to end when it leaves.
    const DoorsTried tried = HoldRelays(relays, MayPassLockDown(user));
    if (!tried.NoneOpened()) {
        held = HeldCard{std::string(card), tried.opened, user, kt_get_uptime_seconds()};
        WatchForRemoval(reader);
    }
    return tried;
}

void CRFCardControl::OnCardKeepActiveRemoved(int reader) {
    const AutoLock lock(m_keepActiveLock);
    if (IsReaderPort(reader) && m_heldCards[reader])
        EndHold(reader);
}

// Several readers may hold one relay: the last hold to end releases it.
void CRFCardControl::EndHold(int reader) {
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (ListsRelay(m_heldCards[reader]->relays, relay) && !IsHeldByAnotherReader(reader, relay))
            GetRelayControl()->KeepActiveControl(relay, false);
    }
    CDoorControl::GetInstance()->KillTimer(TIMER_ID_CARD_KEEP_ACTIVE + reader);
    RecordCardRemovedLog(reader, *m_heldCards[reader]);
    m_heldCards[reader].reset();
}

bool CRFCardControl::IsHeldByAnotherReader(int reader, int relay) const {
    for (int other = 0; other < kReaderPortCount; ++other) {
        if (other != reader && m_heldCards[other] && ListsRelay(m_heldCards[other]->relays, relay))
            return true;
    }
    return false;
}

void CRFCardControl::RecordCardRemovedLog(int reader, const HeldCard& held) {
    const int seconds = kt_get_uptime_seconds() - held.firstSeen;
    kt_log_info("[%s-%s-%d] KeepActive removed, reader id:%d, duration:%ds\n", KT_HERE, reader, seconds);

    const UserList user = GetUserControl()->GetUserById(held.user);
    DOOR_HISTORY_DATA_T entry =
        NewDoorHistory(OPEN_DOOR_TYPE_E::KeepActiveRemoved, true, user ? TextOf(user->Name) : "", held.card);
    entry.Reader = WiegandReader(reader);
    entry.Duration = seconds;
    CopyText(entry.PerID, user ? TextOf(user->PerID) : "");
    CopyText(entry.Relays, held.relays);
    GetDoorHistoryControl()->Add(entry);
}
