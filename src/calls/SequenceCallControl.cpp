#include "calls/SequenceCallControl.h"

#include <utility>

#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "calls/CallSupport.h"
#include "calls/ZolpCallControl.h"
#include "common/items/Management.h"
#include "common/records/Dial.h"
#include "platform/util/Log.h"

namespace {

constexpr int kTicksBeforeFirstGroup = 2;
constexpr int kTicksBetweenGroups = kTicksPerSecond;
constexpr int kMaxNumbersOfMember = 32;

enum NumberKind { kSecondNumber = 1, kDirectNumber = 2, kPhoneNumber = 3 };

std::string_view NumberOfKind(const DEVICE_NODE_T& device, int kind) {
    switch (kind) {
    case kSecondNumber:
        return device.secondNumber;
    case kDirectNumber:
        return DirectNumberOf(device);
    case kPhoneNumber:
        return device.phoneNumber;
    default:
        return {};
    }
}

void Ring(const SEQUENCE_CALL_DATA_T& member, int account) {
    CCallControl* control = CCallControl::GetInstance();
    if (!Contains(member.number, ';')) {
        control->OnDialOut(account, 0, member.number, member.name, kCallFlagListed, kWithVideo);
        return;
    }
    DIAL_DATA request{.nAccount = account, .nVideoMode = kWithVideo};
    for (const std::string_view number : Split(member.number, ";"))
        AppendWhole(request.szDialNum, std::string(number) + ';');
    CopyText(request.DisplayName, member.name);
    control->OnMultiSipCallWithDisplayName(&request, kCallFlagListed, ";", kMaxNumbersOfMember);
}

/// False when a member has no number, which gives the group up.
bool Ring(const std::vector<SEQUENCE_CALL_DATA_T>& group) {
    GetCallLogicInstance()->HangUpAllCallExceptIncoming();
    int account = CCallLogic::FirstRegisteredAccount().value_or(kDirectIpAccount);
    for (const SEQUENCE_CALL_DATA_T& member : group) {
        if (member.number.empty())
            return false;
        if (member.account > 0)
            account = member.account - 1;
        Ring(member, account);
    }
    return true;
}

}  // namespace

bool SequenceCallControl::OnPushButton(const DIAL_DATA* request, int type) {
    kt_log_info("[%s-%d] SequenceCallControl OnPushButton Type = %d", __func__, __LINE__, type);
    if (!request) {
        kt_log_err("[%s-%d] CallData is Invalid!", __func__, __LINE__);
        return false;
    }
    m_callType = type;
    ReloadSequenceCallNumber(*request);
    m_isCalling = true;
    OnActivity();
    m_dialCountdown = kTicksBeforeFirstGroup;
    return !m_groups.empty();
}

void SequenceCallControl::OnTimer() {
    if (m_dialCountdown > 0 && --m_dialCountdown == 0)
        OnMakeCall();
}

void SequenceCallControl::OnInvite() {
    if (!std::exchange(m_isCalling, true))
        kt_log_err("SequenceCallControl OnInvite");
}

void SequenceCallControl::OnDialOutTimeout() {
    if (!m_isCalling)
        return;
    kt_log_err("SequenceCallControl OnDialOutTimeout, left is %zu", m_groups.size());
    if (m_groups.empty())
        End();
    else
        m_dialCountdown = kTicksBetweenGroups;
}

void SequenceCallControl::OnFailedCall() {
    kt_log_info("SequenceCallControl OnFailedCall");
    OnDialOutTimeout();
}

void SequenceCallControl::End() {
    m_isCalling = false;
    m_callType = kNoSequence;
    m_dialCountdown = 0;
    ClearAllSequenceCallNum();
}

void SequenceCallControl::OnMakeCall() {
    kt_log_info("[%s-%d] SequenceCallControl::OnMakeCall", __func__, __LINE__);
    while (!m_groups.empty()) {
        const CallGroup group = std::move(m_groups.front());
        m_groups.pop_front();
        if (Ring(group))
            return;
    }
    End();
}

void SequenceCallControl::OnActivity() const {
    calls::CaptureVisitor(m_activityText);
}

void SequenceCallControl::ClearAllSequenceCallNum() {
    m_groups.clear();
    m_activityText.clear();
}

void SequenceCallControl::ReloadSequenceCallNumber(const DIAL_DATA& request) {
    ClearAllSequenceCallNum();
    if (m_callType == kCloudContacts && item::kServerConnectMode.Get() == kServerCloud)
        ParseCloudContactList(TextOf(request.DisplayName));
}

int SequenceCallControl::ParseCloudContactList(std::string_view groupName) {
    const DEVICE_GROUP_T* residents = CZolpCallControl::GetInstance()->FindGroup(groupName);
    if (!residents)
        return -1;
    m_activityText = residents->number;
    CallGroups groups;
    for (const DEVICE_NODE_T& device : Linked(residents->devices))
        ParseSeqOfContact(device, groupName, groups);
    Queue(std::move(groups));
    return 0;
}

int SequenceCallControl::ParseCloudSingleCall(std::string_view deviceName) {
    const CZolpCallControl* book = CZolpCallControl::GetInstance();
    if (!book->GetZOLPDevInfoList())
        return -1;
    const DEVICE_NODE_T* device = book->FindDevice([&](const DEVICE_NODE_T& any) { return any.name == deviceName; });
    if (!device)
        return 0;
    CallGroups groups;
    if (device->sequence.empty() && device->furtherSequence.empty()) {
        m_activityText = DirectNumberOf(*device);
        groups[0].push_back({.name = device->name, .number = m_activityText});
    } else {
        m_activityText = device->sipNumber;
        ParseSeqOfContact(*device, deviceName, groups);
    }
    Queue(std::move(groups));
    return 0;
}

/// Each entry of the device's sequence reads "group-kind". A lone number is both.
void SequenceCallControl::ParseSeqOfContact(const DEVICE_NODE_T& device, std::string_view name, CallGroups& groups) {
    for (const std::string_view entry : Split(device.sequence, ";")) {
        const size_t dash = entry.find('-');
        const int group = ToInt(entry.substr(0, dash));
        const std::string_view number =
            NumberOfKind(device, dash == entry.npos ? group : ToInt(entry.substr(dash + 1)));
        if (group >= 1 && group <= std::ssize(groups) && !number.empty())
            groups[group - 1].push_back({.name = std::string(name), .number = std::string(number)});
    }
}

void SequenceCallControl::Queue(CallGroups groups) {
    for (CallGroup& group : groups) {
        if (!group.empty())
            m_groups.push_back(std::move(group));
    }
}
