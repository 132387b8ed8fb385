#include "callfeatures/BLFLogic.h"
#include "calls/CallControl.h"
#include "common/items/StatusLeds.h"
#include "common/records/Acd.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/SettingControl.h"
#include "ui/UIStatus.h"

namespace {

constexpr int kLineKeysWithLeds = 3;
constexpr int kFirstSingleColourPattern = 4;
constexpr int kRecording = 1;
/// Patterns above the fast blink repeat the lights in the second colour.
constexpr int kSecondColourPatterns = CUIStatus::kFastBlink;

using KeyInfoList = ListHandle<KEY_INFO_LIST_T, DeleteChain<KEY_INFO_LIST_T>>;

bool HasTwoColours(int kind) {
    return kind == CUIStatus::kTwoColourKey || kind == CUIStatus::kExpansionKey;
}

bool IsAccountNumber(int account) {
    return IsSipAccount(account - 1);
}

int ReadKeyConfig(const ProgrammableKeys& keys, int keyId, int otherAccount, int& type, int& account) {
    const ProgrammableKeys::Key key = keys.Read(keyId);
    type = ProgrammableKeys::Allows(keys.AllowedTypes(), key.type) ? key.type : kKeyTypeAccount;
    account = IsAccountNumber(key.account) ? key.account - 1 : otherAccount;
    return 0;
}

}  // namespace

int CUIStatus::UpdateLinekeyLed() {
    KEY_INFO_LIST_T* head = nullptr;
    CSettingControl::GetInstance()->GetAllLinekey(&head);
    const KeyInfoList lineKeys(head);
    if (!lineKeys)
        return 0;
    int index = 0;
    for (const KEY_INFO_LIST_T& key : Linked(lineKeys)) {
        UpdateKeyLed(index, index + 1, {ToInt(TextOf(key.szType)), ToInt(TextOf(key.szAccount))});
        ++index;
    }
    UpdateKeyLed(index, kMessageLed, {item::kMessageKeyType.Get(), item::kMessageKeyAccount.Get()});
    return 0;
}

void CUIStatus::UpdateKeyLed(int index, int led, ProgrammableKeys::Key key) {
    const auto defaults =
        index < kLineKeyCount ? ProgrammableKeys::Defaults(kFirstLineKey + index) : ProgrammableKeys::Key{};
    const int account = IsAccountNumber(key.account) ? key.account : std::max(defaults.account, 0);
    UpdateLedConfig(kSingleColourKey, led, key.type > kKeyTypeNone ? key.type : defaults.type, account - 1);
}

int CUIStatus::UpdateLedConfig(int kind, int led, int type, int account) {
    switch (type) {
    case kKeyTypeAccount:
        return Show(kind, led, CCallControl::GetAccontNeedRegLed(account) ? kFastBlink : kOff);
    case kKeyTypeAcd:
        return UpdateACDLedConfig(kind, led, account);
    case kKeyTypeBlf:
    case kKeyTypeBlfList:
        return UpdateBLFLedConfig(kind, led);
    case kKeyTypeRecord:
        return UpdateCallRecordLedConfig(kind, led);
    case kKeyTypeMessages:
    case kKeyTypeVoiceMail:
        return UpdateMsgLedConfig(kind, led);
    default:
        return Show(kind, led, kOff);
    }
}

int CUIStatus::UpdateACDLedConfig(int kind, int led, int account) {
    const int state = CCallControl::GetACDState(account);
    kt_log_debug("CUIStatus::UpdateACDLedState->led=%d, aid=%d, ACDState=%d\n", led, account, state);
    if (state == kAcdUnavailable || state == kAcdLastState)
        return HasTwoColours(kind) ? Show(kind, led, kOn, kSecondColour) : Show(kind, led, kFastBlink);
    return Show(kind, led, state == kAcdLogIn || state == kAcdAvailable ? kOn : kOff);
}

int CUIStatus::UpdateBLFLedConfig(int kind, int led) {
    const auto stateOf = [led](int which) { return CCallControl::GetBLFState(LedIDToKeyID(led), which); };
    const int state = stateOf(CBLFLogic::kWhichState);
    if (state < kBlfIdle || state > kBlfInCall)
        return Show(kind, led, kOff);
    const bool inSecondState = state == kBlfInCall && stateOf(CBLFLogic::kWhichSecondState) == 1;
    const int setting = HasTwoColours(kind) ? state + (inSecondState ? 1 : 0) : kFirstSingleColourPattern + state;
    const int pattern = m_blfPatterns[setting];
    return pattern > kFastBlink ? Show(kind, led, pattern - kSecondColourPatterns, kSecondColour)
                                : Show(kind, led, pattern);
}

int CUIStatus::UpdateCallRecordLedConfig(int kind, int led) {
    const int state = CCallControl::GetCallRecordState(LedIDToKeyID(led));
    return Show(kind, led, state == kRecording ? kSlowBlink : kOff);
}

int CUIStatus::UpdateMsgLedConfig(int kind, int led) {
    return Show(kind, led, AreMessagesWaiting() ? kOn : kOff);
}

int CUIStatus::Show(int kind, int led, int light, int colour) {
    SetLedLight(kind, led, light);
    return SetLedColor(kind, led, colour);
}

int CUIStatus::LedIDToKeyID(int led) {
    return led >= 1 && led <= kLineKeysWithLeds ? kFirstLineKey + led - 1 : -1;
}

int CUIStatus::GetLinekeyConfig(int index, int& type, int& account) {
    if (index < 0 || index >= kLineKeysWithLeds)
        return -1;
    return ReadKeyConfig(kLineKeys, kFirstLineKey + index, index, type, account);
}

int CUIStatus::GetDsskeyConfig(int index, int& type, int& account) {
    if (index < 0 || index >= kDssKeyCount)
        return -1;
    return ReadKeyConfig(kDssKeys, kFirstDssKey + index, 0, type, account);
}
