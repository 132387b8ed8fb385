#include <algorithm>

#include "callfeatures/ACDLogic.h"
#include "callfeatures/BLFControl.h"
#include "calls/CallControl.h"
#include "calls/CallRecord.h"
#include "calls/CallSupport.h"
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
constexpr int kStoredVolume = CCallLogic::kStoredVolume;
constexpr uint32_t kShowCall = kCallFlagListed;

void DialOut(int account, std::string_view number, uint32_t flags) {
    GetCallControl()->DialOut(account, number, flags, 0);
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

bool IsKeyInUse(int keyId) {
    return GetCallLogicInstance()->GetCallDataByAccountkey(keyId) ||
           GetCallLogicInstance()->GetDialAccoutKey() == keyId;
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
void OpenDialScreen(std::optional<int> account, int keyId, const std::string& number) {
    DIAL_DATA request{.nAccount = account.value_or(0), .nLineKey = keyId};
    CopyText(request.szDialNum, number);
    if (const auto info = account ? CCallLogic::GetAccount(*account) : std::nullopt) {
        request.nAccountState = info->nState;
        CopyText(request.szUserName, TextOf(info->szUserName));
        CopyText(request.szServer, TextOf(info->szServer));
    }
    GetUIManage()->OpenDial(&request);
    TellScreens(MSG_INFO_UPDATE_STATUS);
}

void PlayDialTone(int voiceMode) {
    calls::StopRingAndTone();
    GetCallLogicInstance()->SetVoiceMode(voiceMode);
    GetCallLogicInstance()->SetToneVolume(kStoredVolume);
    GetCallLogicInstance()->PlayTone(true, kDialTone);
}

void PlayKeyTone(uint32_t dtmfKey) {
    const int gain = CSetting::GetInstance()->SetKeyVolume(kStoredVolume);
    GetCallLogicInstance()->SetVoiceMode(kVoiceModeByHook);
    GetCallLogicInstance()->SetVolume(gain);
    GetCallLogicInstance()->KeyPlayDtmf(static_cast<int>(dtmfKey));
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
    GetCallLogicInstance()->SetCurAccountID(account);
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
    DialOut(AccountOf(*request, DefaultAccount), TextOf(request->Key()->param1), kShowCall | kCallFlagIntercom);
    return 0;
}

int CSettingControl::FeatureSpeedDial(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    const int account = AccountOf(*request, FirstRegisteredAccount);
    return GetCallControl()->OnSpeedDial(account, GetUIManage()->GetCurCallID(), request->Key()->param1);
}

int CSettingControl::FeatureACD(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    const int account = AccountOf(*request);
    const int state = CACDLogic::GetInstance()->GetACDState(account);
    kt_log_debug("SettingControl::FeatureACD->aid=%d,state=%d", account, state);
    GetUIManage()->OpenACD(account, state);
    TellScreens(MSG_INFO_UPDATE_STATUS);
    return 0;
}

int CSettingControl::FeatureBLF(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    CBLFControl::GetInstance()->BLFDialOut(AccountOf(*request), request->Key()->param1, request->Key()->param3,
                                           request->nKeyID, kCallFlagListed);
    return 0;
}

int CSettingControl::FeatureMulticastPaging(const SETTING_DATA_T* request) {
    if (!HasKey(request))
        return -1;
    GetCallControl()->MultiCastPagingDialout(request->Key()->param1, TextOf(request->Key()->param3), request->nKeyID,
                                             kShowCall);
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

int CSettingControl::FeatureCallReturn(int videoMode, const HISTORY_DATA* call) {
    if (!call)
        return 0;
    const int account = GetCallLogicInstance()->GetValidAccountID(-1, TextOf(call->szLocalUser),
                                                                  TextOf(call->szLocalServer), call->nLocalPort);
    return GetCallControl()->DialOut(account, TextOf(call->szRemoteNumber), kShowCall, videoMode);
}

int CSettingControl::FeatureCallRecord(int callId, int mode, const char* code, int /*sipParam*/) {
    if (mode == kRecordByFeatureCode)
        CCallRecord::ProcessRecordByFeatureCode(callId, std::string(OrEmpty(code)));
    else
        CCallRecord::ProcessRecordBySIPInfo(callId);
    return 0;
}

int CSettingControl::SwitchAccount(int step) {
    const auto isInUse = [accounts = CCallLogic::GetAccountList()](int account) {
        return accounts[account].nState >= kAccountRegistering &&
               accounts[account].nState <= kAccountRegistrationFailed;
    };
    const auto after = [step](int account) { return (account + step + kAccountCount) % kAccountCount; };
    int account = after(DefaultAccount());
    for (int tries = 0; tries < kAccountCount && !isInUse(account); ++tries)
        account = after(account);
    if (account != DefaultAccount())
        GetCallLogicInstance()->SetDefAccountID(account);
    TellScreens(MSG_INFO_DEFAULT_ACCOUNT);
    return 0;
}

int CSettingControl::ACDSubscribe(int account) {
    return CACDLogic::ACDSubscribe(account);
}

int CSettingControl::GetCallProtocol(int callId) {
    const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(callId);
    return call ? call->protocol : -1;
}

int CSettingControl::PlayVoiceDTMF(int digit) {
    calls::StopRingAndTone();
    GetCallLogicInstance()->ForceSetVoiceModeToHandFree();
    GetCallLogicInstance()->SetToneVolume(kStoredVolume);
    GetCallLogicInstance()->PlayDtmf(digit);
    Worker::Sleep(kKeyToneLength);
    return 0;
}

int CSettingControl::StopPlayBeep() {
    calls::StopRingAndTone();
    GetCallLogicInstance()->SetVoiceMode(kVoiceModeHandset);
    return 0;
}
