/*
 * Holds back the plate of a cloud user until the management process has answered whether the car
 * may park. The question waits in `m_pending` under a random trace ID, together with a copy of the
 * user. Either `OnRequestAck` or the worker thread takes it out again, and both finish it through
 * `NotifyResult`. A refusal ends in a failed authentication; a consent or a time-out goes on to
 * the server interlock and the doors. `Init` has to run first, as the worker is what ends
 * questions without an answer.
 */
#include "access/ParkingRestrictionControl.h"

#include "access/AuthenticationControl.h"
#include "access/Credentials.h"
#include "access/UserControl.h"
#include "common/items/Access.h"
#include "common/items/Management.h"
#include "common/messages/Management.h"
#include "doors/InterlockControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"

namespace {

using Result = PARKING_RESTRICTION_RESULT;

constexpr int kParkingQuestion = 1;

}  // namespace

void CParkingRestrictionControl::Init() {
    ReloadCfg();
    m_thread.Start("Parking", [this] { OnRun(); });
}

void CParkingRestrictionControl::ReloadCfg() {
    m_enabled = item::kParkingRestriction.IsOn();
    const int mode = item::kConnectMode.Get();
    // An unknown connection counts as online, so the question is still asked and, if nobody
    // answers, the time-out lets the car in.
    m_online = mode == kConnectCloud || mode == kConnectUnknown;
}

PARKING_RESTRICTION_RESULT CParkingRestrictionControl::OnCheckParkingRestrict(const USER_DATA_T& user,
                                                                              std::string_view plate,
                                                                              READER_TYPE_T reader) {
    // Tested before the connection, so users from other sources pass at once, online or not.
    if (user.SourceType != source::kCloud || !m_enabled)
        return Result::Success;
    if (!m_online)
        return Result::Offline;
    RequestParking(user, plate, reader);
    return Result::Pending;
}

void CParkingRestrictionControl::RequestParking(const USER_DATA_T& user, std::string_view plate, READER_TYPE_T reader) {
    DCLIENT_REQUEST_LICENSEPLATE_OPEN_DOOR_T record{.nType = kParkingQuestion};
    // The ID must be set before the record is stored, since the answer is matched by it.
    GetRand(record.szTraceID);
    CopyText(record.szLicensePlate, plate);
    // Stored before the question is sent, so that even an immediate answer finds its request.
    m_pending.Add({record, UserControl::DeepCopyUserData(&user), reader});
    ipc_send(peer::kManagement, MSG_P2D_REQUEST_LICENSEPLATE_OPEN_DOOR, 0, 0, record);
}

int CParkingRestrictionControl::OnRequestAck(const DCLIENT_CHECK_LICENSE_PLATE_ACK_T* ack) {
    // Taking the request removes it, so a repeated answer, or one that comes after the time-out,
    // finds nothing and returns 1.
    const auto request = ack ? m_pending.Take(TextOf(ack->szTraceID)) : std::nullopt;
    if (!request)
        return 1;
    NotifyResult(*request, ack->nResult != 0 ? Result::Success : Result::Failed, ack->nReason);
    return 0;
}

void CParkingRestrictionControl::OnRun() {
    while (const auto request = m_pending.TakeOverdue())
        NotifyResult(*request, Result::Offline, 0);
}

void CParkingRestrictionControl::NotifyResult(const CParkingRestrictionRequest& request,
                                              PARKING_RESTRICTION_RESULT result, int reason) {
    const char* plate = request.record.szLicensePlate;
    if (result == Result::Failed) {
        kt_log_info("[%s-%d] Parking restriction failed (no parking), deny access. License: %s, Reason: %d", __func__,
                    __LINE__, plate, reason);
        return GetAuthenticationControl()->OnAuthenticationFailed(
            request.user.get(), OPEN_DOOR_TYPE_E::LicensePlate, kNoChannel, 0, request.reader, false,
            FailureReport::ReaderDoors, AccessFailure::ParkingRestriction, 0, plate);
    }
    if (result == Result::Success)
        kt_log_info("[%s-%d] Parking restriction success, open door. License: %s", __func__, __LINE__, plate);
    else
        kt_log_info("[%s-%d] Parking restriction offline, allow access. License: %s", __func__, __LINE__, plate);
    // The interlock may have taken some relays off the user's list; `OnConsentedPass` then gets
    // the same user with the rest.
    if (!HandOverInterlockedRelays(request))
        GetAuthenticationControl()->OnConsentedPass(request.user.get(), OPEN_DOOR_TYPE_E::LicensePlate, kNoChannel, 0,
                                                    true, request.reader, plate);
}

// The car may park, and the server interlock has still to let the door open.
bool CParkingRestrictionControl::HandOverInterlockedRelays(const CParkingRestrictionRequest& request) {
    CInterlockControl* interlock = CInterlockControl::GetInstance();
    USER_DATA_T& user = *request.user;
    const size_t count = TextOf(user.ScheduleRelay).size();
    // An empty list must return false here, or the last line would report it as fully handed over
    // and the pass would end without a result.
    if (count == 0 || !interlock->CheckInterlockIsOpen())
        return false;
    // A door locked down while the server decided is refused, not asked for.
    const std::string locked = GetAuthenticationControl()->TakeLockedDownRelays(user);
    interlock->CheckRelayIsOpenInterlock(&user, OPEN_DOOR_TYPE_E::LicensePlate, KeySelector::LicensePlate, kNoChannel,
                                         0, true, false, true, request.reader, kNoChannel,
                                         request.record.szLicensePlate);
    // With "12" and 2 locked down, relay 1 may be handed over, but "2" returns to the list. The
    // result is then false, and the caller goes on with it.
    CopyText(user.ScheduleRelay, std::string(TextOf(user.ScheduleRelay)) + locked);
    return TextOf(user.ScheduleRelay).empty();
}
