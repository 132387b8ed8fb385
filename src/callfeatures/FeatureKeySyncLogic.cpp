#include "callfeatures/FeatureKeySyncLogic.h"

#include <string>
#include <utility>

#include "calls/SipLink.h"
#include "common/items/CallFeatures.h"
#include "common/items/CallStates.h"
#include "common/messages/SipRequests.h"
#include "platform/util/Log.h"
#include "settings/Feature.h"

namespace {

using Record = SIP_FEATUEE_KEY_CFG_T;

constexpr uint32_t kEndSynchronisation = 1;

bool CheckAccount(int account, const char* operation = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    if (!IsSipAccount(account))
        kt_log_err("%s %d failed of nAccountID=%d", operation, line, account);
    return IsSipAccount(account);
}

bool CheckPart(int account, int part, const char* operation = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    if (!CheckAccount(account, operation, line))
        return false;
    const bool isPart = part >= kPartDnd && part < kFeaturePartCount;
    if (!isPart)
        kt_log_err("%s %d failed of nType=%d", operation, line, part);
    return isPart;
}

void CopyPart(int part, const Record& from, Record& to) {
    to.carries[part] = from.carries[part];
    if (part == kPartDnd)
        to.dnd = from.dnd;
    else
        to.ForwardOf(part) = from.ForwardOf(part);
}

void StoreForward(int account, const item::ForwardItems& items, const Record::Forward& forward) {
    const auto [enable, target, onCode, offCode] = items.account;
    TextItem{account, enable}.Set(TextOf(forward.enable));
    TextItem{account, target}.Set(TextOf(forward.target));
}

/// The settings take the values as acted on, so that they do not go back to the server as a change.
void StorePart(int account, int part, const Record& record) {
    CFeature& features = *CFeature::GetInstance();
    switch (part) {
    case kPartDnd:
        TextItem{account, item::kAccountDndEnable.key}.Set(TextOf(record.dnd.enable));
        features.UpdateDndFeature(account);
        break;
    case kPartAlwaysForward:
        StoreForward(account, item::kAlwaysForward, record.ForwardOf(part));
        features.UpdateAlwaysForward(account);
        break;
    case kPartBusyForward:
        StoreForward(account, item::kBusyForward, record.ForwardOf(part));
        features.UpdateBusyForward(account);
        break;
    default:
        StoreForward(account, item::kNoAnswerForward, record.ForwardOf(part));
        TextItem{account, item::kAccountNoAnswerTimeout.key}.Set(TextOf(record.ForwardOf(part).ring_time));
        features.UpdateNoAnswerForward(account);
    }
}

}  // namespace

int CFeatureKeySyncLogic::Init() {
    m_lastSwitch = item::kFeatureKeySync.Get();
    return 0;
}

int CFeatureKeySyncLogic::SetCFG(int account, int part, const DND_DATA& dnd) {
    if (!CheckAccount(account) || part != kPartDnd)
        return -1;
    CopyText(m_pending[account].dnd.enable, std::to_string(dnd.nEnable));
    m_pending[account].carries[part] = 1;
    return 0;
}

int CFeatureKeySyncLogic::SetCFG(int account, int part, const FORWARD_DATA& rule) {
    if (!CheckPart(account, part) || part == kPartDnd)
        return -1;
    Record::Forward& forward = m_pending[account].ForwardOf(part);
    CopyText(forward.enable, std::to_string(rule.nEnable));
    CopyText(forward.target, TextOf(rule.szTarget));
    if (part == kPartNoAnswerForward)
        CopyText(forward.ring_time, std::to_string(rule.nTimeout));
    m_pending[account].carries[part] = 1;
    return 0;
}

int CFeatureKeySyncLogic::CPPartCfg(int account, int part, Record& record) const {
    record = {};
    if (!CheckPart(account, part))
        return -1;
    CopyPart(part, m_pending[account], record);
    record.carries[part] = 1;
    return 0;
}

int CFeatureKeySyncLogic::ResetCFG(int account, int part) {
    if (!CheckPart(account, part))
        return -1;
    CopyPart(part, {}, m_pending[account]);
    return 0;
}

int CFeatureKeySyncLogic::OnPhoneFeatureConfigChanged(int account, const Record& record) {
    if (!CheckSwitchedOn() || !CheckAccount(account))
        return -1;
    return PostMsgToSip(account, MSG_P2S_FEATURE_SYNC, account, 0, record);
}

int CFeatureKeySyncLogic::SendPart(int account, int part) {
    Record record{};
    if (CPPartCfg(account, part, record) != 0)
        return -1;
    OnPhoneFeatureConfigChanged(account, record);
    return ResetCFG(account, part);
}

int CFeatureKeySyncLogic::OnSubscribeSwitch() {
    const int now = item::kFeatureKeySync.Get();
    if (std::exchange(m_lastSwitch, now) == now)
        return -1;
    for (int account = 0; account < kAccountCount; ++account) {
        if (CheckSwitchedOn())
            OnRegisteredSubscribe(account);
        else
            PostMsgToSip(account, MSG_P2S_FEATURE_SYNC, account, kEndSynchronisation);
    }
    return 0;
}

int CFeatureKeySyncLogic::OnRegisteredSubscribe(int account) {
    // A record without any part is the subscription.
    return OnPhoneFeatureConfigChanged(account, {});
}

int CFeatureKeySyncLogic::OnSubscribeAnswered(int account) {
    if (!CheckAccount(account) || !CheckSwitchedOn())
        return -1;
    for (int part = kPartDnd; part < kFeaturePartCount; ++part) {
        if (m_pending[account].carries[part])
            return SendPart(account, part);
    }
    return 0;
}

int CFeatureKeySyncLogic::OnSipFeatureConfigChanged(int account, const Record* record) {
    if (!CheckAccount(account))
        return -1;
    if (!record) {
        kt_log_err("%s %d failed of NULL lpData", __func__, __LINE__);
        return -1;
    }
    bool isChanged = false;
    for (int part = kPartDnd; part < kFeaturePartCount; ++part) {
        if (record->carries[part]) {
            StorePart(account, part, *record);
            isChanged = true;
        }
    }
    return isChanged ? SaveSection(account) : 0;
}

bool CFeatureKeySyncLogic::CheckSwitchedOn() {
    const bool isOn = item::kFeatureKeySync.IsOn();
    if (!isOn)
        m_pending = {};
    return isOn;
}
