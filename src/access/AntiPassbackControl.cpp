#include "access/AntiPassbackControl.h"

#include <utility>

#include "access/Credentials.h"
#include "access/UserControl.h"
#include "common/items/Access.h"
#include "common/items/Management.h"
#include "common/messages/Management.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"

namespace {

using Record = DCLIENT_REQUEST_ANTIPASSBACK_OPEN_DOOR_T;

int GetAntiPassbackOpenDoorType(OPEN_DOOR_TYPE_E kind) {
    constexpr std::pair<OPEN_DOOR_TYPE_E, ACTIVITY_EVENT_TYPE_E> kActivities[] = {
        {OPEN_DOOR_TYPE_E::Card, ACTIVITY_EVENT_TYPE_E::Rfcard},
        {OPEN_DOOR_TYPE_E::PrivatePin, ACTIVITY_EVENT_TYPE_E::LocalKey},
        {OPEN_DOOR_TYPE_E::TempKeyPin, ACTIVITY_EVENT_TYPE_E::TempKey},
        {OPEN_DOOR_TYPE_E::LicensePlate, ACTIVITY_EVENT_TYPE_E::LicensePlate},
        {OPEN_DOOR_TYPE_E::CardThenPin, ACTIVITY_EVENT_TYPE_E::CardAndPin},
        {OPEN_DOOR_TYPE_E::PinThenCard, ACTIVITY_EVENT_TYPE_E::PinAndCard},
        {OPEN_DOOR_TYPE_E::Wallet, ACTIVITY_EVENT_TYPE_E::AppleWallet},
    };
    for (const auto& [historyKind, activity] : kActivities) {
        if (historyKind == kind)
            return static_cast<int>(activity);
    }
    return 0;
}

bool IsTempKey(const USER_DATA_T& user) {
    return TextOf(user.Name) == kTempKeyUserName;
}

Record NewRecord(const USER_DATA_T& user, std::string_view relay, int accessMode, OPEN_DOOR_TYPE_E kind) {
    Record record{.nAccessMode = accessMode, .nType = GetAntiPassbackOpenDoorType(kind)};
    CopyText(record.szRelay, relay);
    CopyText(record.szPersonnelID, IsTempKey(user) ? FirstCode(user, CredentialKind::Pin) : user.PerID);
    GetRand(record.szTraceID);

    const std::string person = IsTempKey(user) ? Masked(record.szPersonnelID) : record.szPersonnelID;
    kt_log_debug("[%s-%d]: szTraceID=%s nAccessMode=%d szPersonnelID=%s nType=%d szRelay=%s szSecurityRelay=%s",
                 __func__, __LINE__, record.szTraceID, record.nAccessMode, person.c_str(), record.nType, record.szRelay,
                 record.szSecurityRelay);
    return record;
}

void Send(const Record& record) {
    ipc_send(peer::kManagement, MSG_P2D_REQUEST_ANTIPASSBACK, 0, 0, record);
}

}  // namespace

void CAntiPassbackControl::Init() {
    ReloadCfg();
    m_thread.Start("AntiPassback", [this] { OnRun(); });
}

void CAntiPassbackControl::ReloadCfg() {
    const int mode = item::kConnectMode.Get();
    const std::string relays =
        SelectRelays(kAllRelays, [](int relay) { return item::kServerAntiPassback[relay].IsOn(); });
    m_active = (mode == kConnectFerd || mode == kConnectCloud || mode == kConnectUnknown) && !relays.empty();
}

void CAntiPassbackControl::SetICKeyCallbackFunction(Granted granted, Refused refused) {
    const AutoLock lock(m_callbackLock);
    m_cardCallbacks = {std::move(granted), std::move(refused)};
}

void CAntiPassbackControl::SetPrivateKeyCallbackFunction(Granted granted, Refused refused) {
    const AutoLock lock(m_callbackLock);
    m_pinCallbacks = {std::move(granted), std::move(refused)};
}

CAntiPassbackControl::Callbacks CAntiPassbackControl::CallbacksFor(KeySelector selector) {
    const AutoLock lock(m_callbackLock);
    return selector == KeySelector::Pin ? m_pinCallbacks : m_cardCallbacks;
}

int CAntiPassbackControl::CheckAntiPassbackByServer(USER_DATA_T& user, std::string_view relay, int accessMode,
                                                    OPEN_DOOR_TYPE_E kind, KeySelector selector, READER_TYPE_T reader,
                                                    int wiegand, OPEN_DOOR_TYPE_E type) {
    if (!m_active) {
        kt_log_err("[%s-%d]: not support cloud antipassback function", __func__, __LINE__);
        return -1;
    }
    user.CheckResult = accessMode;
    const Record record = NewRecord(user, relay, accessMode, kind);
    m_pending.Add({record, UserControl::DeepCopyUserData(&user), selector, type, reader, wiegand});
    Send(record);
    return 0;
}

int CAntiPassbackControl::AntiPassbackVerifyRes(const DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T* answer) {
    if (!answer) {
        kt_log_err("[%s-%d]: pAntiResMsg is NULL!", __func__, __LINE__);
        return -1;
    }
    std::optional<Request> request = m_pending.Take(TextOf(answer->szTraceID));
    if (!request) {
        kt_log_err("[%s-%d]: maybe anti response timeout and already delete anti access data", __func__, __LINE__);
        return -1;
    }
    request->user->CheckResult = static_cast<int32_t>(answer->nAccessMode);
    Finish(*request, answer->nResult == 0, IsTempKey(*request->user));
    return 0;
}

void CAntiPassbackControl::OnRun() {
    const auto resendOnce = [](Request& request) {
        if (std::exchange(request.resent, true))
            return false;
        Send(request.record);
        return true;
    };
    while (std::optional<Request> request = m_pending.TakeOverdue(resendOnce))
        Finish(*request, false, false);
}

void CAntiPassbackControl::Finish(Request& request, bool granted, bool tempKey) {
    const Callbacks callbacks = CallbacksFor(request.selector);
    const bool plate = request.selector == KeySelector::LicensePlate;
    USER_DATA_T& user = *request.user;
    if (granted && callbacks.granted)
        callbacks.granted(user, request.wiegand, tempKey, plate, request.reader, request.type);
    else if (!granted && callbacks.refused)
        callbacks.refused(user, tempKey, plate, request.reader, std::string(TextOf(user.ScheduleRelay)), request.type);
}
