#include <algorithm>

#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/ZolpCallControl.h"
#include "common/items/CallFeatures.h"
#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "common/items/Phone.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/messages/Peers.h"
#include "management/DclientControl.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"

using namespace calls;

namespace {

constexpr int kMostSpeedDialNumbers = 32;
constexpr int kCaptureBySpeedDial = 3;
constexpr int kVoiceOfPaging = 2;
/// An indoor unit that serves the door directly is its gateway, with this address.
constexpr std::string_view kIndoorGateway = "10.0.0.1";

/// What a speed-dial key does to a call on its own account.
enum BlfCallType { kBlindTransfer = 1, kAttendedTransfer = 2 };

std::vector<std::string> FirstNumbers(std::string_view list, std::string_view separators, int most) {
    const std::vector<std::string_view> all = Split(list, separators);
    return {all.begin(), all.begin() + std::min<ptrdiff_t>(std::ssize(all), std::max(most, 1))};
}

void RequestSpeedDialSnapshots() {
    if (item::kCallSnapshotByFtp.Get() == 1)
        ipc_send(peer::kCamera, MSG_P2CAMERA_FTP_SNAPSHOT, 0, 0);
    if (item::kCallSnapshotByMail.Get() == 1)
        ipc_send(peer::kCamera, MSG_P2CAMERA_EMAIL_SNAPSHOT, 0, 0);
}

VOICE_PARAMS_T PagingVoice(std::string_view address) {
    const int codec = item::kMulticastCodec.Get();
    VOICE_PARAMS_T voice{.codec = {codec, codec}, .mode = kVoiceOfPaging};
    CCallControl::SplitIpAndPort(address, voice.remote_address, sizeof voice.remote_address, voice.remote_port);
    return voice;
}

void StartPaging(CCallControl& control, std::string_view address, uint32_t flags) {
    CCallLogic& logic = *GetCallLogicInstance();
    CALL_DATA call{.account = kDirectIpAccount,
                   .status = kCallTalking,
                   .history_type = static_cast<int32_t>(flags),
                   .protocol = kProtocolNetcast};
    CopyText(call.remote_username, address);
    logic.HoldAllCall();
    call.cid = logic.NewCallId();
    logic.OnDialMulticalCall(call);
    ChooseVoiceMode(flags);
    if (flags & kCallFlagListed)
        ShowTalking(call.cid);
    call.voice_params = PagingVoice(address);
    control.OnEstablishedCall(call.cid, &call);
}

std::string FirstIndoorNumber() {
    const DEVICE_NODE_T* unit = CZolpCallControl::GetInstance()->FindDevice(
        [](const DEVICE_NODE_T& device) { return device.type == device_type::kIndoorMonitor; });
    std::string number = unit ? DirectNumberOf(*unit) : "";
    kt_log_debug("%s: first indoor number is %s.", "CallLocalNumber", number.c_str());
    return number;
}

}  // namespace

int CCallControl::OnMultiSipCall(int account, std::string_view numbers, uint32_t flags, int videoMode,
                                 std::string_view separators, int most) {
    bool isFirst = true;
    for (const std::string& number : FirstNumbers(numbers, separators, most)) {
        if (!std::exchange(isFirst, false))
            Worker::Sleep(100ms);
        kt_log_debug("[%s-%d] dial num list: %s", __func__, __LINE__, number.c_str());
        DialOut(Contains(number, '@') ? kDirectIpAccount : account, number, flags, videoMode);
    }
    return 0;
}

int CCallControl::OnMultiSipCallWithDisplayName(const DIAL_DATA* dial, uint32_t /*flags*/, std::string_view separators,
                                                int most) {
    if (!dial) {
        kt_log_err("%s-%d bad paramter", __func__, __LINE__);
        return -1;
    }
    kt_log_debug("%s-%d Mulitple Call list %s", __func__, __LINE__, dial->szDialNum);
    for (const std::string& number : FirstNumbers(TextOf(dial->szDialNum), separators, most)) {
        kt_log_debug("[%s-%d] dial num list: %s, nVideoMode=%d", __func__, __LINE__, number.c_str(), dial->nVideoMode);
        OnDialOut(dial, number, kCallFlagListed);
    }
    return 0;
}

int CCallControl::OnSpeedDial(int account, int currentCallId, const char* number) {
    RequestSpeedDialSnapshots();
    CallCaptureActivity(OrEmpty(number), kCaptureBySpeedDial, currentCallId);
    Raise(ACTION_URL_MAKECALL, currentCallId);
    if (!number) {
        kt_log_err("%s::failed, dial num is empty", __func__);
        return -1;
    }
    if (const int running = Logic().GetCallIDByAidNumCode(account, number, ""); running > 0) {
        kt_log_info("%s %d Cancel CallID %d aid=%d dialnum=%s", __func__, __LINE__, running, account, number);
        OnCancel(running);
        return 0;
    }
    Logic().HoldAllCall();
    const CALL_DATA* current = GetCallDataByID(currentCallId);
    const int type = current && current->account == account && *number != '\0' ? item::kBlfCallType.Get() : 0;
    if (type == kBlindTransfer)
        Logic().Transfer(currentCallId, 0, number);
    else if (type == kAttendedTransfer)
        OnDialOut(account, currentCallId, number, {}, kCallFlagListed, 0);
    else
        OnMultiSipCall(account, number, kCallFlagListed, kWithVideo, ";", kMostSpeedDialNumbers);
    return 0;
}

int CCallControl::MultiCastPagingDialout(const char* address, std::string_view /*name*/, int /*key*/, uint32_t flags) {
    if (!address) {
        kt_log_err("%s: point is null", __func__);
        return -1;
    }
    if (const int running = Logic().GetCallIDByMultiCastNum(address); running > 0) {
        kt_log_info("MultiCastPagingDialout::MultiCastPagingDialout Cancel CallID %d", running);
        OnCancel(running);
    } else if (!Logic().IsExistMulticastDialOut()) {
        StartPaging(*this, address, flags);
    }
    return 0;
}

int CCallControl::CallLocalNumber() {
    if (item::kPhoneState.Get() >= kPhoneInCall ||
        CDclientControl::GetInstance()->GetServerConnectMode() != kServerNone)
        return -1;
    const std::string gateway = item::kCurrentGateway.Get();
    kt_log_debug("%s: gateway is %s.", __func__, gateway.c_str());
    const std::string number = gateway == kIndoorGateway ? gateway : FirstIndoorNumber();
    if (number.empty())
        return -1;
    PostToLoop(MSG_CTRL_MAKE_MULTICALL, 0, 0, number.c_str(), static_cast<int>(number.size()) + 1);
    return 0;
}
