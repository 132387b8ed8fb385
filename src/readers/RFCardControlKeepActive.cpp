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

void HoldRelays(std::string_view relays, bool lockdownBypass) {
    for (int relay = 0; relay < kRelayCount; ++relay) {
        if (ListsRelay(relays, relay))
            GetRelayControl()->KeepActiveControl(relay, true, lockdownBypass);
    }
}

bool MayPassLockDown(int userId) {
    const UserList user = GetUserControl()->GetUserById(userId);
    return user && user->LockDownByPass == 1;
}

}  // namespace

void CRFCardControl::CardKeepActiveAuthCallback(int reader, std::string_view card, int user, std::string_view relays,
                                                bool ok) {
    if (ok)
        GetInstance()->OnCardKeepActiveAuthSucc(reader, card, user, relays);
}

bool CRFCardControl::OnCardKeepActiveDetect(int reader, std::string_view card) {
    const AutoLock lock(m_keepActiveLock);
    if (!IsReaderPort(reader) || !m_heldCards[reader] || m_heldCards[reader]->card != card)
        return false;
    WatchForRemoval(reader);
    return true;
}

void CRFCardControl::OnCardKeepActiveAuthSucc(int reader, std::string_view card, int user, std::string_view relays) {
    if (!IsReaderPort(reader))
        return;
    const AutoLock lock(m_keepActiveLock);
    std::optional<HeldCard>& held = m_heldCards[reader];
    if (held && held->card == card)
        return;
    const HeldCard arrived{std::string(card), std::string(relays), user, kt_get_uptime_seconds()};
    if (held) {
        EndHold(reader);
        kt_log_info("[%s-%s-%d] KeepActive card changed, reader id:%d, new card:%s\n", KT_HERE, reader,
                    arrived.card.c_str());
    } else {
        kt_log_info("[%s-%s-%d] KeepActive first auth, reader id:%d, card:%s, relay:%s\n", KT_HERE, reader,
                    arrived.card.c_str(), arrived.relays.c_str());
    }
    held = arrived;
    HoldRelays(relays, MayPassLockDown(user));
    WatchForRemoval(reader);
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
