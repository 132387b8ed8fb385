#include <algorithm>

#include "common/items/Account.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "settings/Calling.h"
#include "settings/History.h"
#include "settings/Screens.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

namespace {

using KeyInfoList = ListHandle<KEY_INFO_LIST_T, DeleteChain<KEY_INFO_LIST_T>>;

constexpr Duration kKeyToneLength = 120ms;
constexpr int kRecordByFeatureCode = 2;
constexpr int kVoiceModeByHook = 0;
constexpr int kStoredVolume = -1;

enum DialFlags : unsigned { kShowCall = 1, kIntercomCall = 2 };

void DialOut([[maybe_unused]] int account, [[maybe_unused]] std::string_view number, [[maybe_unused]] unsigned flags) {
    // TODO(calls): CCallControl::DialOut(account, number, flags, 0).
}

bool HasKey(const SETTING_DATA_T* request, const char* operation = __builtin_FUNCTION()) {
    if (!request || !request->Key())
        kt_log_err("File:%s Function:%s , NULL Point", __FILE_NAME__, operation);
    return request && request->Key();
}

int FirstRegisteredAccount() {
    for (int account = 0; account < kAccountCount; ++account) {
        const int status = item::kRegistrationState[account].Get();
        kt_log_debug("%s:: ACCOUNT_NUM_MAX %d i:%d Status:%d", "FeatureSpeedDial", kAccountCount, account, status);
        if (status == kAccountRegistered) {
            kt_log_debug("Account %d registered", account);
            return account;
        }
    }
    return 0;
}

/// The account that a key names, or else its default one. `whenUnset` chooses for a key that names none at all.
int AccountOf(const SETTING_DATA_T& request, int (*whenUnset)() = nullptr) {
    const int line = ToInt(TextOf(request.Key()->param2));
    if (line == 0 && whenUnset)
        return whenUnset();
    if (line >= 1 && line <= kAccountCount)
        return line - 1;
    DEFAULT_DATA_T defaults{.nKeyID = request.nKeyID};
    CPhoneSetting::GetInstance()->GetDefaultAccount(&defaults);
    const int defaultLine = ToInt(defaults.szAccount);
    return defaultLine >= 1 && defaultLine <= kAccountCount ? defaultLine - 1 : 0;
}

bool IsKeyInUse([[maybe_unused]] int keyId) {
    // TODO(calls): return CCallLogic::GetCallDataByAccountkey(keyId) || CCallLogic::GetDialAccoutKey() == keyId.
    return false;
}

std::optional<int> FirstFreeKey(const KeyInfoList& keys, int keyId, int account) {
    for (const KEY_INFO_LIST_T& key : Linked(keys)) {
        if (ToInt(key.szType) == kKeyTypeAccount && ToInt(key.szAccount) == account + 1 && !IsKeyInUse(keyId))
            return keyId;
        ++keyId;
    }
    return std::nullopt;
}

/// Without an account the request has nothing but the number.
void OpenDialScreen([[maybe_unused]] std::optional<int> account, [[maybe_unused]] int keyId,
                    [[maybe_unused]] const std::string& number) {
    // TODO(calls): fill a zeroed DIAL_DATA with the number, the account and the key, and with that account's
    // registration state, user and server from CCallLogic::GetAccountList; hand it to GetUIManage()->OpenDial.
    TellScreens(MSG_INFO_UPDATE_STATUS);
}

void PlayDialTone([[maybe_unused]] int voiceMode) {
    StopRingAndTone();
    // TODO(calls): CCallLogic::SetVoiceMode(voiceMode), the tone volume -1 (the saved one), PlayTone(true, 18).
}

void PlayKeyTone([[maybe_unused]] uint32_t dtmfKey) {
    [[maybe_unused]] const int gain = CSetting::GetInstance()->SetKeyVolume(kStoredVolume);
    // TODO(calls): CCallLogic::SetVoiceMode(kVoiceModeByHook), SetVolume(gain, 0), KeyPlayDtmf(dtmfKey).
}

}  // namespace

int CSettingControl::GetFirstUnbindProgramKeyByAccountID(int account) {
    if (const auto key = FirstFreeKey(KeyInfoList(cfg_get_linekeyinfo_list()), kFirstLineKey, account))
        return *key;
    return FirstFreeKey(KeyInfoList(cfg_get_dsskeyinfo_list()), kFirstDssKey, account).value_or(0);
}

int CSettingControl::OpenEmptyDial(int account, int voiceMode) {
    if (!IsSipAccount(account))
        return -1;
    PlayDialTone(voiceMode);
    OpenDialScreen(account, GetFirstUnbindProgramKeyByAccountID(account), "");
    return 0;
}

int CSettingControl::OnNumKeyDown(uint32_t dtmfKey, const IDLE_DATA_T* idle) {
    if (!idle) {
        kt_log_err("File %s, Function %s: NULL Point", __FILE_NAME__, __func__);
        return -1;
    }
    const int account = static_cast<int>(idle->nAccount);
    PlayKeyTone(dtmfKey);
    OpenDialScreen(account, GetFirstUnbindProgramKeyByAccountID(account), {static_cast<char>(idle->nKeyChar)});
    return 0;
}

int CSettingControl::OnPoundKeyDown(uint32_t dtmfKey) {
    PlayKeyTone(dtmfKey);
    OpenDialScreen(std::nullopt, 0, "#");
    return 0;
}

int CSettingControl::FeatureAccount(int keyId, const SETTING_DATA_T* request) {
    if (!request || !request->Key())
        return -1;
    const int account = AccountOf(*request);
    // TODO(calls): CCallLogic::SetCurAccountID(account).
    PlayDialTone(kVoiceModeByHook);
    OpenDialScreen(account, keyId, "");
    return 0;
}

int CSettingControl::FeatureDiaout(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    DialOut(AccountOf(*request, DefaultAccount), TextOf(request->Key()->param1), kShowCall);
    return 0;
}

int CSettingControl::FeatureIntercom(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    DialOut(AccountOf(*request, DefaultAccount), TextOf(request->Key()->param1), kShowCall | kIntercomCall);
    return 0;
}

int CSettingControl::FeatureSpeedDial(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    [[maybe_unused]] const int account = AccountOf(*request, FirstRegisteredAccount);
    // TODO(calls): return CCallControl::OnSpeedDial(account, GetUIManage()->GetCurCallID(), request->Key()->param1).
    return 0;
}

int CSettingControl::FeatureACD(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    const int account = AccountOf(*request);
    const int state = 0;  // TODO(callfeatures): CACDLogic::GetACDState(account).
    kt_log_debug("SettingControl::FeatureACD->aid=%d,state=%d", account, state);
    GetUIManage()->OpenACD(account, state);
    TellScreens(MSG_INFO_UPDATE_STATUS);
    return 0;
}

int CSettingControl::FeatureBLF(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    // TODO(callfeatures): CBLFControl::BLFDialOut(AccountOf(*request), param1, param3, request->nKeyID, kShowCall).
    return 0;
}

int CSettingControl::FeatureMulticastPaging(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    // TODO(calls): CCallControl::MultiCastPagingDialout(param1, param3, request->nKeyID, kShowCall).
    return 0;
}

int CSettingControl::FeatureCallReturn() {
    HISTORY_SUMMARY_GET summary;
    GetHistoryInstance()->GetHistoryList(&summary);
    const auto call = std::find_if(summary.entries.rbegin(), summary.entries.rend(), [](const HISTORY_DATA& entry) {
        return entry.nType >= kHistoryReceived && entry.nType <= kHistoryForwarded;
    });
    if (call == summary.entries.rend()) {
        kt_log_debug("callreturn not find incoming history!");
        return 0;
    }
    kt_log_debug("callreturn find id=%d,remote=%s", call->nID, call->szRemoteNumber);
    return FeatureCallReturn(0, &*call);
}

int CSettingControl::FeatureCallReturn([[maybe_unused]] int videoMode, const HISTORY_DATA* call) {
    if (!call)
        return 0;
    // TODO(calls): return CCallControl::DialOut(account, call->szRemoteNumber, kShowCall, videoMode), with the account
    // CCallLogic::GetValidAccountID(-1, call->szLocalUser, call->szLocalServer, call->nLocalPort).
    return 0;
}

int CSettingControl::FeatureCallRecord([[maybe_unused]] int callId, int mode, [[maybe_unused]] const char* code,
                                       [[maybe_unused]] int sipParam) {
    if (mode == kRecordByFeatureCode) {
        // TODO(calls): CCallRecord::ProcessRecordByFeatureCode(callId, code).
    } else {
        // TODO(calls): CCallRecord::ProcessRecordBySIPInfo(callId, sipParam).
    }
    return 0;
}

int CSettingControl::SwitchAccount(int step) {
    // TODO(calls): read CCallLogic::GetAccountList; when that fails, log "CIdleDlg DATA_ID_ACCOUNT_LIST failed." and
    // return. An account is in use when its registration state in that list is 1, 2 or 3.
    const auto isInUse = [](int /*account*/) { return false; };
    const auto after = [step](int account) { return (account + step + kAccountCount) % kAccountCount; };
    int account = after(DefaultAccount());
    for (int tries = 0; tries < kAccountCount && !isInUse(account); ++tries)
        account = after(account);
    if (account != DefaultAccount()) {
        // TODO(calls): CCallLogic::SetDefAccountID(account).
    }
    TellScreens(MSG_INFO_DEFAULT_ACCOUNT);
    return 0;
}

int CSettingControl::ACDSubscribe([[maybe_unused]] int account) {
    // TODO(callfeatures): return CACDLogic::ACDSubscribe(account).
    return 0;
}

int CSettingControl::GetCallProtocol([[maybe_unused]] int callId) {
    // TODO(calls): return the protocol of CCallLogic::GetCallDataByID(callId), if there is such a call.
    return -1;
}

int CSettingControl::PlayVoiceDTMF([[maybe_unused]] int digit) {
    StopRingAndTone();
    // TODO(calls): CCallLogic::ForceSetVoiceModeToHandFree(), the tone volume -1 (the saved one), PlayDtmf(digit).
    Worker::Sleep(kKeyToneLength);
    return 0;
}

int CSettingControl::StopPlayBeep() {
    StopRingAndTone();
    // TODO(calls): CCallLogic::SetVoiceMode(1).
    return 0;
}
