#include "doors/InterlockControl.h"

#include <algorithm>
#include <random>

#include "access/AuthenticationControl.h"
#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/Limits.h"
#include "common/items/Management.h"
#include "common/items/Relays.h"
#include "common/messages/Management.h"
#include "doors/DoorLock.h"
#include "doors/InputControl.h"
#include "doors/MediaControl.h"
#include "doors/Periodic.h"
#include "doors/RelayControl.h"
#include "events/ActivityControl.h"
#include "events/DoorHistoryControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"

namespace {

constexpr Duration kAnswerTime = 5s;
constexpr Duration kCheckPeriod = 300ms;

/// Whoever knows a trace id can open a door, so its digits come from the system's random device.
std::string GetRand(size_t length) {
    std::random_device source;
    std::uniform_int_distribution<int> digit('0', '9');
    std::string digits(length, '0');
    std::ranges::generate(digits, [&] { return static_cast<char>(digit(source)); });
    return digits;
}

void Send(const DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T& request) {
    ipc_send(peer::kManagement, MSG_P2D_REQUEST_INTERLOCK, 0, 0, request);
}

/// The codes that belong to nobody are finished by the PIN keys, all others by authentication.
bool IsKeyPath(OPEN_DOOR_TYPE_E type) {
    return type == OPEN_DOOR_TYPE_E::PublicPin || type == OPEN_DOOR_TYPE_E::QrCode;
}

void ReportHttpActivity(int relay, ActivityResult result, AccessFailure failure) {
    GetActivityControlInstance()->OnActivityEvent({.type = ACTIVITY_EVENT_TYPE_E::Http,
                                                   .result = result,
                                                   .relays = std::to_string(relay + 1),
                                                   .failDetailCode = failure});
}

/// The anti-passback area of the user with this store id; -1 for nobody.
int AreaOf(int userId) {
    const UserList user = GetUserControl()->GetUserById(userId);
    return user ? user->Area : -1;
}

}  // namespace

void CInterlockControl::Init() {
    ReloadCfg();
    m_thread.Start("Interlock", [this] { OnRun(); });
}

void CInterlockControl::ReloadCfg() {
    const int mode = item::kConnectMode.Get();
    std::vector<std::string> relays;
    for (int relay = 0; relay < kDoorRelayCount; ++relay)
        relays.push_back(RelayName(relay));
    const bool asksThePlatform = mode == kConnectFerd || mode == kConnectUnknown;
    m_interlocked = asksThePlatform ? item::kServerInterlockRelays.NamedAmong(relays, ";") : 0;
}

bool CInterlockControl::IsRelayNeedInterlock(int relay) const {
    return IsRelayIndex(relay) && (m_interlocked & 1u << relay) != 0;
}

void CInterlockControl::CheckRelayIsOpenInterlock(USER_DATA_T* user, OPEN_DOOR_TYPE_E openType,
                                                  KeySelector /*selector*/, int channel, int apbMode, bool fromWiegand,
                                                  bool isTempKey, bool isPlate, READER_TYPE_T reader, int keyChannel,
                                                  std::string_view code) {
    if (!user)
        return;
    std::string relays(TextOf(user->ScheduleRelay));
    for (int relay = 0; relay < kDoorRelayCount; ++relay) {
        if (IsRelayNeedInterlock(relay) && std::erase(relays, RelayDigit(relay)) > 0)
            CheckInterlockByServer(relay, {relay, UserControl::DeepCopyUserData(user), openType, channel, apbMode,
                                           fromWiegand, isTempKey, isPlate, reader, keyChannel, std::string(code)});
    }
    CopyText(user->ScheduleRelay, relays);
}

void CInterlockControl::CheckInterlockByServer(int relay, Credential credential) {
    CopyText(credential.user->ScheduleRelay, std::string(1, RelayDigit(relay)));
    const auto request = Ask(relay, std::move(credential));
    kt_log_debug("[%s-%d]: szTraceID=%s szRelay=%s szSecurityRelay=%s", __func__, __LINE__, request.szTraceID,
                 request.szRelay, request.szSecurityRelay);
}

int CInterlockControl::CheckAPIRelayTrigInterlock(int relay, int order, int timing) {
    return AskIfNeeded("api", relay, ApiOrder{order, timing});
}

int CInterlockControl::CheckInputRelayTrigInterlock(int relay, int input) {
    return AskIfNeeded("input", relay, InputOpening{relay, input});
}

int CInterlockControl::CheckDtmfRelayTrigInterlock(const DtmfOpening& opening) {
    return AskIfNeeded("dtmf", opening.relay, opening);
}

int CInterlockControl::CheckHTTPRelayOpenDoorInterlock(int relay, std::string_view name, std::string_view perId,
                                                       std::string_view code, OPEN_DOOR_TYPE_E historyKind, int apbMode,
                                                       int userId, int currentArea) {
    HttpOpening opening{
        .relay = relay, .historyKind = historyKind, .apbMode = apbMode, .userId = userId, .currentArea = currentArea};
    CopyText(opening.name, name);
    CopyText(opening.perId, perId);
    CopyText(opening.code, code);
    return AskIfNeeded("http", relay, opening);
}

int CInterlockControl::CheckRelayOpenInterlock(int relay, std::function<void(bool allowed)> finish) {
    return AskIfNeeded("own", relay, OwnOpening{std::move(finish)});
}

int CInterlockControl::AskIfNeeded(const char* kind, int relay, Opening opening) {
    if (!IsRelayNeedInterlock(relay))
        return -1;
    const auto request = Ask(relay, std::move(opening));
    kt_log_debug("[%s-%d]: %s relay interlock szTraceID=%s szRelay=%s", __func__, __LINE__, kind, request.szTraceID,
                 request.szRelay);
    return 0;
}

DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T CInterlockControl::Ask(int relay, Opening opening) {
    DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T request{};
    request.szRelay[0] = RelayDigit(relay);
    CopyText(request.szTraceID, GetRand(sizeof request.szTraceID - 1));
    {
        const DoorLock guard(m_queueLock);
        m_backups.push_back({request, std::move(opening), Clock::Uptime()});
    }
    Send(request);
    return request;
}

int CInterlockControl::InterlockVerifyRes(const DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T* ack) {
    if (!ack) {
        kt_log_err("[%s-%d]: pRemoteControlMsg is NULL!", __func__, __LINE__);
        return -1;
    }
    const std::string traceId(TextOf(ack->szTraceID));
    kt_log_debug("[%s-%d]: interlock ack traceID=%s result=%d", __func__, __LINE__, traceId.c_str(), ack->nResult);
    const std::optional<Backup> backup = TakeInterlockByTraceID(traceId);
    if (!backup) {
        kt_log_err("[%s-%d]: maybe interlock response timeout and already delete access data", __func__, __LINE__);
        return -1;
    }
    Finish(*backup, ack->nResult == 0);
    return 0;
}

std::optional<CInterlockControl::Backup> CInterlockControl::TakeInterlockByTraceID(std::string_view traceId) {
    const DoorLock guard(m_queueLock);
    const auto found =
        std::ranges::find(m_backups, traceId, [](const Backup& backup) { return TextOf(backup.request.szTraceID); });
    if (found == m_backups.end())
        return std::nullopt;
    Backup backup = std::move(*found);
    m_backups.erase(found);
    return backup;
}

void CInterlockControl::OnRun() {
    RunEvery(kCheckPeriod, [this] {
        for (const Backup& backup : ResendAndTakeExpired())
            Finish(backup, false);
    });
}

std::deque<CInterlockControl::Backup> CInterlockControl::ResendAndTakeExpired() {
    const DoorLock guard(m_queueLock);
    const Duration now = Clock::Uptime();
    std::deque<Backup> expired;
    for (Backup& backup : std::exchange(m_backups, {})) {
        if (now - backup.sentAt >= kAnswerTime && !std::exchange(backup.resent, true)) {
            Send(backup.request);
            backup.sentAt = now;
        }
        (now - backup.sentAt < kAnswerTime ? m_backups : expired).push_back(std::move(backup));
    }
    return expired;
}

void CInterlockControl::Finish(const Backup& backup, bool allowed) {
    std::visit([allowed](const auto& opening) { allowed ? NotifyAuthSucc(opening) : NotifyAuthFailed(opening); },
               backup.opening);
}

// The door may have been locked down while the platform decided. The local interlock is asked again by what follows.
void CInterlockControl::NotifyAuthSucc(const Credential& credential) {
    if (credential.user->LockDownByPass != 1 && GetRelayControl()->IsRelayLockDown(credential.relay))
        return NotifyAuthFailed(credential, AccessFailure::LockDown);
    if (IsKeyPath(credential.openType))
        GetPrivateKeyControl()->OnCheckSucc(*credential.user, credential.keyChannel, credential.isTempKey,
                                            credential.isPlate, credential.reader, {}, OPEN_DOOR_TYPE_E::None);
    else
        GetAuthenticationControl()->OnConsentedPass(credential.user.get(), credential.openType, credential.channel,
                                                    credential.apbMode, credential.fromWiegand, credential.reader,
                                                    credential.code);
}

void CInterlockControl::NotifyAuthFailed(const Credential& credential, AccessFailure failure) {
    USER_DATA_T& user = *credential.user;
    const bool byServer = failure == AccessFailure::RelayInterlock;
    if (IsKeyPath(credential.openType)) {
        const ICKeyControl& keys = *GetPrivateKeyControl();
        if (byServer)
            user.CheckResult = kRefusedByServerInterlock;
        else
            GetMediaControl()->PlayLockDownAlarm(true);
        keys.OnFailed(user, credential.isTempKey, credential.isPlate, credential.reader, user.ScheduleRelay, true,
                      failure, OPEN_DOOR_TYPE_E::None);
        keys.AddICKeyFailedHistory(user, credential.keyChannel, credential.isPlate, credential.reader, failure, 0,
                                   OPEN_DOOR_TYPE_E::None);
        return;
    }
    CopyText(user.RefusedRelay, user.ScheduleRelay);
    GetAuthenticationControl()->OnAuthenticationFailed(
        &user, credential.openType, credential.channel, byServer ? kRefusedByServerInterlock : credential.apbMode,
        credential.reader, !byServer, FailureReport::ServerInterlock, failure, 0, credential.code);
}

void CInterlockControl::NotifyAuthSucc(const ApiOrder& api) {
    GetRelayControl()->TrigByAPI(api.order, api.timing, ApiOrderSource::Approved);
}

void CInterlockControl::NotifyAuthFailed(const ApiOrder& api) {
    GetRelayControl()->TrigByAPI(api.order, api.timing, ApiOrderSource::Refused);
}

// The platform's consent comes later, by which time another door may have opened, or this one been locked down: both
// are asked again.
void CInterlockControl::NotifyAuthSucc(const InputOpening& opening) {
    if (GetRelayControl()->CheckRelayInterlock(opening.relay))
        GetInputControl()->OnInputRelayInterlocked(opening.relay, opening.input, false);
    else
        GetInputControl()->TrigRelay(opening.relay, opening.input);
}

void CInterlockControl::NotifyAuthFailed(const InputOpening& opening) {
    GetInputControl()->OnInputRelayInterlocked(opening.relay, opening.input, true);
}

void CInterlockControl::NotifyAuthSucc(const HttpOpening& opening) {
    OpenForHttp(opening);
}

void CInterlockControl::OpenForHttp(const HttpOpening& opening) {
    const AutoLock area(GetAuthenticationControl()->AreaLock());
    const bool movesUser = opening.apbMode != 0 && opening.userId > 0;
    RelayOutcome outcome;
    if (GetRelayControl()->IsRelayLockDown(opening.relay)) {
        outcome.reason = AccessFailure::LockDown;
    } else if (GetRelayControl()->CheckRelayInterlock(opening.relay)) {
        outcome.reason = AccessFailure::RelayInterlock;
    } else if (movesUser && AreaOf(opening.userId) != opening.currentArea) {
        outcome.reason = AccessFailure::NotFound;  // As for a request in the wrong area.
    } else {
        outcome = GetRelayControl()->Trig(opening.relay, OpenDoorMode::Inside, true);
    }
    // Shutting a bistable door lets nobody in, and is not recorded.
    if (outcome.change == RelayOutcome::Change::Shut)
        return;
    if (outcome.Opened() && movesUser)
        cfg_set_area_by_id(opening.userId, opening.currentArea == 0);
    AddInterlockDoorHistory(opening, outcome.Opened() ? opening.apbMode : 0, outcome);
    ReportHttpActivity(opening.relay, ActivityResultOf(outcome), outcome.reason);
}

void CInterlockControl::NotifyAuthFailed(const HttpOpening& opening) {
    AddInterlockDoorHistory(opening, kRefusedByServerInterlock, {.reason = AccessFailure::RelayInterlock});
    ReportHttpActivity(opening.relay, ActivityResult::Refused, AccessFailure::RelayInterlock);
}

void CInterlockControl::AddInterlockDoorHistory(const HttpOpening& opening, int reason, const RelayOutcome& outcome) {
    DOOR_HISTORY_DATA_T entry = NewDoorHistory(opening.historyKind, outcome.Opened(), opening.name, opening.code);
    entry.AntiPassback = reason;
    entry.Failure = outcome.reason;
    entry.Relays[0] = RelayDigit(opening.relay);
    CopyText(entry.PerID, opening.perId);
    GetDoorHistoryControl()->Add(entry);
}

void CInterlockControl::NotifyAuthSucc(const DtmfOpening& opening) {
    GetRelayControl()->OpenByDtmfConsent(opening, true);
}

void CInterlockControl::NotifyAuthFailed(const DtmfOpening& opening) {
    GetRelayControl()->OpenByDtmfConsent(opening, false);
}
