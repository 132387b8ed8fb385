#include <algorithm>

#include "callfeatures/CallCompControl.h"
#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "calls/RobinCallControl.h"
#include "calls/SequenceCallControl.h"
#include "calls/ZolpCallControl.h"
#include "common/items/CallFeatures.h"
#include "common/items/Phone.h"
#include "common/items/Status.h"
#include "common/messages/Sip.h"
#include "doors/LedControl.h"
#include "management/DclientControl.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

using namespace calls;

namespace {

int Refuse(const char* reason, int result) {
    ShowNotice(reason);
    return result;
}

/// The call as the dial rules have it. It goes out on the direct-IP line when the number is an address; nothing when
/// that line is off.
std::optional<CALL_DATA> Draft(const OutgoingCall& request) {
    CALL_DATA call{.cid = request.callId, .account = request.account, .video_mode = request.videoMode};
    std::string number = CCallLogic::ProcessDialRule(request.account, request.number);
    CopyText(call.remote_username, number);
    CZolpCallControl::GetInstance()->ReplaceCallDataForDialOut(&call);
    const bool isAddress = CCallLogic::IsIPAddrFormat(number);
    if (isAddress && !item::kDirectIpEnable.IsOn())
        return std::nullopt;
    CopyText(call.remote_username, number);
    call.account = isAddress ? kDirectIpAccount : request.account;
    return call;
}

/// A node address of the address book becomes its device's SIP number, or else its IP address.
void ResolveNodeAddress(const OutgoingCall& request, CALL_DATA& call) {
    CZolpCallControl& book = *CZolpCallControl::GetInstance();
    const ZOLP_ADDR device = book.GetZolpAddr(request.number).value_or(ZOLP_ADDR{});
    kt_log_debug("%s Print out After ZOLP szDialAddr %s, szDialSip %s", "OnDialOut", device.ipAddress.c_str(),
                 device.sipNumber.c_str());
    if (!device.sipNumber.empty() && CCallLogic::IsRegistered(request.account)) {
        kt_log_debug("%s, ZOLP Dial out with sip account", "OnDialOut");
        CopyText(call.remote_username, device.sipNumber);
        book.SetRoundCall(call.cid, device.ipAddress);
    } else if (!device.ipAddress.empty()) {
        kt_log_debug("%s, ZOLP Dial out with ip address", "OnDialOut");
        CopyText(call.remote_username, device.ipAddress);
        CopyText(call.remote_displayname, device.nodeAddress);
        call.account = kDirectIpAccount;
    }
}

void Place(OutgoingCall request, CALL_DATA& call) {
    call.transfer_cid = request.transferCid;
    if (item::kCallCompletionEnable.IsOn())
        CCallCompControl::GetInstance()->CheckCallCompSub(&call);
    ChooseVoiceMode(request.flags);
    CDclientControl::GetInstance()->NotifyDeviceOutgoingCall(call.cid, std::string(request.number).c_str());

    request.callId = call.cid;
    request.account = call.account;
    request.number = TextOf(call.remote_username);
    request.displayName = TextOf(call.remote_displayname);
    GetCallLogicInstance()->MakeCall(request);
    if (!(request.flags & kCallFlagListed))
        return;
    if (TopScreen() != DLG_ID_SENDING)
        GetUIManage()->OpenSend(call.cid);
    GetLedControl()->SetSendLed();
    UpdateStatus();
}

int CheckAndPlace(const OutgoingCall& request) {
    std::optional<CALL_DATA> call = Draft(request);
    if (!call)
        return Refuse("DirectIP is not enabled", -1);
    if (!IsSipAccount(call->account) && call->account != kDirectIpAccount)
        return Refuse("Not Available", -1);
    if (item::kNetworkState.Get() == kNetworkDown)
        return Refuse("Network unavil", 0);
    if (call->cid == 0)
        call->cid = GetCallLogicInstance()->NewCallId();
    ResolveNodeAddress(request, *call);
    if (request.displayName.empty())
        NameFromPhoneBook(*call);
    else
        CopyText(call->remote_displayname, request.displayName);
    if (IsSipAccount(call->account) && !CCallLogic::IsRegistered(call->account))
        return Refuse("Account unavailable", 0);
    Place(request, *call);
    return 0;
}

bool IsAddressPart(std::string_view part) {
    constexpr size_t kMostDigits = 4;
    return IsDigits(part) && part.size() <= kMostDigits && ToInt(part) <= UINT8_MAX;
}

}  // namespace

int CCallControl::OnDialOut(const OutgoingCall& asked) {
    OutgoingCall request = asked;
    if (request.transferCid == 0 && TopScreen() == DLG_ID_DIAL)
        request.transferCid = GetUIManage()->GetTransCallID();
    if (request.number.empty())
        return Refuse("Number is empty!", -1);

    // The caller's texts may lie in what is reloaded or overwritten from here on.
    const std::string number(asked.number), name(asked.displayName), fallback(asked.fallbackNumber);
    request.number = number;
    request.displayName = name;
    request.fallbackNumber = fallback;
    kt_log_err("SIP_LOG:AccoutID:%d, CallID:%d, DialNum:%s, DisplayName:%s", request.account, request.callId,
               number.c_str(), name.c_str());
    GetRobinCallControl()->OnInvite();
    GetSequenceCallControl()->OnInvite();
    m_lastDial.nAccount = request.account;
    CopyText(m_lastDial.szDialNum, number);
    return CheckAndPlace(request);
}

int CCallControl::OnDialOut(const DIAL_DATA* dial, std::string_view number, uint32_t flags) {
    if (!dial)
        return -1;
    return OnDialOut({.account = dial->nAccount,
                      .number = number,
                      .displayName = TextOf(dial->DisplayName),
                      .flags = flags,
                      .videoMode = dial->nVideoMode,
                      .callLoop = dial->nCallLoop,
                      .fallbackNumber = TextOf(dial->szFallbackNum),
                      .nameLookup = dial->nNameLookup});
}

int CCallControl::OnDialOut(int account, int transferCid, std::string_view number, std::string_view displayName,
                            uint32_t flags, int videoMode) {
    return OnDialOut({.transferCid = transferCid,
                      .account = account,
                      .number = number,
                      .displayName = displayName,
                      .flags = flags,
                      .videoMode = videoMode});
}

int CCallControl::DialOut(int account, std::string_view number, uint32_t flags, int videoMode) {
    return OnDialOut(account, 0, number, {}, flags, videoMode);
}

int CCallControl::OnRemoteMakeCall(int account, std::string_view number) {
    if (Logic().GetCallCount() > 0)
        Logic().HoldAllCall();
    return DialOut(account, number, kCallFlagListed, kWithVideo);
}

int CCallControl::OnTrying(int callId, const CALL_DATA* report) {
    if (!report)
        return -1;
    m_rtpFlag = 0;
    CALL_DATA* call = ExpectCall(callId);
    if (!call)
        return -1;
    Logic().UpdateTrying(*report);
    NameFromPhoneBook(*call);
    return 0;
}

int CCallControl::OnRingback(int callId, int ringType, const CALL_DATA* report) {
    kt_log_debug("%s: nRingType = %d", __func__, ringType);
    if (!report) {
        kt_log_err("%s: failed, pCallData is NULL.", __func__);
        return -1;
    }
    CALL_DATA* call = ExpectCall(callId);
    if (!call)
        return -1;
    Logic().StartTalking(false, callId);
    Logic().PlayTone(false);
    if (call->status == kCallHeld) {
        kt_log_warn("Can't play backring in hold status.");
        return 0;
    }
    Logic().SetToneVolume(CCallLogic::kStoredVolume);
    if (ringType == kRingTypeEarlyMedia) {
        // The visitor hears the called party already, and may type a door code before the answer.
        m_nCurCallId = callId;
        call->voice_params = report->voice_params;
        Logic().StartTalking(true, callId);
    } else {
        Logic().PlayTone(true, kRingbackTone);
    }
    Logic().UpdateRingback(*report);
    NameFromPhoneBook(*call);
    return 0;
}

void CCallControl::SplitIpAndPort(std::string_view text, char* ip, size_t size, int& port) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return;
    if (!CopyText(ip, size, text.substr(0, colon)))
        kt_log_err("ip addr is not formal");
    port = ToInt(text.substr(colon + 1));
}

bool CCallControl::CheckIpFormat(std::string_view text) {
    const std::vector<std::string_view> parts = SplitKeepingEmpty(text, '.');
    return parts.size() == 4 && std::ranges::all_of(parts, IsAddressPart);
}

bool CCallControl::IsValidIpAddr(std::string_view text) {
    return CheckIpFormat(text) && text != "0.0.0.0" && text != "0.0.0.1";
}
