#include "callfeatures/Dial.h"

#include "callfeatures/CallSteps.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/items/CallStates.h"
#include "common/items/Provisioning.h"
#include "common/messages/Door.h"
#include "common/messages/Screen.h"
#include "common/records/CallScreens.h"
#include "platform/util/Log.h"
#include "settings/AutopSetting.h"
#include "settings/Feature.h"
#include "settings/Setting.h"
#include "ui/UIManage.h"

using namespace steps;

namespace {

enum SendKey { kSendWithPound = 1, kSendWithStar = 2 };
/// The wParam of `MSG_UI_CONFIRM_PROVISIONING`.
enum ProvisioningQuestion : uint32_t { kAskForCustomServer = 0, kAskWhileSwitchedOff = 1 };

constexpr std::string_view kFactoryTestCode = "#0*";
constexpr int kEmptyNumberTicks = 5;

bool IsEmpty(const DIAL_DATA& dial) {
    return dial.szDialNum[0] == '\0';
}

bool RefuseIfEmpty(const DIAL_DATA& dial) {
    if (IsEmpty(dial))
        ShowMessage("Number is empty!", kEmptyNumberTicks);
    return IsEmpty(dial);
}

void ForgetLineKey() {
    Logic().SetDialAccoutKey(0);
}

void CloseDialScreen() {
    Logic().PlayTone(false);
    GetUIManage()->OpenBack(0);
}

void ReturnToCall(int callId) {
    CloseDialScreen();
    Control().ActiveCall(FindCall(callId));
}

void AbandonDial() {
    CloseDialScreen();
    Control().ActiveFirstCall(0);
    GetUIManage()->ReActive();
}

void StopToneAndDial(const DIAL_DATA& dial) {
    Logic().PlayTone(false);
    CDial::DialOut(dial);
}

void DialWithoutSendKey(DIAL_DATA dial) {
    if (!IsEmpty(dial))
        dial.szDialNum[TextOf(dial.szDialNum).size() - 1] = '\0';
    CDial::DialOut(dial);
}

void EnterFactoryTest() {
    Logic().SetHeadsetMode(false);
    Logic().SetIdleMode();
    Logic().SetTestMode(true);
    GetUIManage()->OpenLcdTest();
}

void OnStar(const DIAL_DATA& dial) {
    if (TextOf(dial.szDialNum) == kFactoryTestCode)
        EnterFactoryTest();
    else if (CFeature::GetInstance()->GetKeySend() == kSendWithStar)
        DialWithoutSendKey(dial);
}

/// Tells whether the key was used up, so that it must not sound.
bool OnPound(const DIAL_DATA& dial) {
    const std::string_view number = TextOf(dial.szDialNum);
    if (CDial::CheckAutopNow(number) == 0)
        return true;
    if (CFeature::GetInstance()->GetKeySend() != kSendWithPound || number == "#")
        return false;
    DialWithoutSendKey(dial);
    return true;
}

void OnKeypad(uint32_t key, int dtmf, const DIAL_DATA& dial) {
    Logic().PlayTone(false);
    Logic().SetVolume(CSetting::GetInstance()->SetKeyVolume(CallAudio::kStoredVolume));
    if (key == KEY_CODE_POUND && OnPound(dial))
        return;
    Logic().KeyPlayDtmf(dtmf);
    if (key == KEY_CODE_STAR)
        OnStar(dial);
}

void OnVolume(int step) {
    if (Logic().GetPlayToneMode())
        Control().AddToneVol(step, 1);
    else
        Control().AddKeyVol(step);
}

void OnHandsFree(const DIAL_DATA& dial) {
    Logic().SetHeadsetMode(false);
    const int voiceMode = Logic().GetVoiceMode();
    if (voiceMode == kVoiceModeHandsFree) {
        if (IsEmpty(dial))
            AbandonDial();
        else
            CDial::DialOut(dial);
        return;
    }
    if (voiceMode == kVoiceModeHandsFreeOffHook)
        Logic().SetVoiceMode(kVoiceModeHandset);
    else if (voiceMode == kVoiceModeHandset)
        Logic().SetVoiceMode(kVoiceModeHandsFreeOffHook);
    RefreshVoice(Volume::Tone);
}

void OnHookDown() {
    if (!PutHandsetDown(Volume::Tone))
        return;
    kt_log_debug("Dial::HookDown nCallCount = %d", Logic().GetCallCount());
    if (Logic().GetCallCount() == 0) {
        Logic().PlayTone(false);
        LeaveToIdle();
        return;
    }
    CloseDialScreen();
    TurnToRemainingCalls();
    GetUIManage()->ReActive();
}

void OnHome() {
    if (const CALL_DATA* call = Logic().GetFirstCall()) {
        ReturnToCall(call->cid);
    } else {
        Logic().HangUp(kAllCalls);
        LeaveToIdle();
    }
}

void OnShown(const DIAL_DATA& dial) {
    RefreshVoice(Volume::Tone);
    if (IsEmpty(dial))
        Logic().PlayTone(true, kDialTone);
    RefreshStatus();
}

/// Takes what has been typed so far along to another account.
int MoveToLine(const DIAL_DATA& dial, int line, int key) {
    const auto account = CallAccounts::GetAccount(line);
    if (!account) {
        kt_log_err("Call conference failed, account %d is NULL.", line);
        return -1;
    }
    if (account->nState != kAccountRegistered)
        return 0;
    DIAL_DATA moved = DialRequestFor(*account);
    moved.nLineKey = key;
    CopyText(moved.szDialNum, TextOf(dial.szDialNum));
    GetUIManage()->OpenDial(&moved);
    RefreshStatus();
    return 0;
}

/// The keys that may dial the number or transfer to it: they act for the record's call, when it names one.
bool MayDial(uint32_t msg, uint32_t key) {
    if (msg == MSG_CTRL_DIALOG_KEY_UP)
        return key == KEY_CODE_HOOK;
    if (msg != MSG_CTRL_DIALOG_KEY_DOWN)
        return false;
    constexpr KeyCode kKeys[] = {KEY_CODE_OK,       KEY_CODE_REDIAL, KEY_CODE_FUNC_1, KEY_CODE_TRANSFER,
                                 KEY_CODE_HANDFREE, KEY_CODE_POUND,  KEY_CODE_STAR};
    return std::ranges::count(kKeys, key) > 0;
}

bool EndsLineChoice(uint32_t key) {
    constexpr KeyCode kKeys[] = {KEY_CODE_OK,   KEY_CODE_CANCEL, KEY_CODE_HANDFREE, KEY_CODE_HOOK,
                                 KEY_CODE_HOME, KEY_CODE_FUNC_1, KEY_CODE_FUNC_4};
    return std::ranges::count(kKeys, key) > 0;
}

void AskToProvision(ProvisioningQuestion question) {
    GetUIManage()->ProcessMsg(MSG_UI_CONFIRM_PROVISIONING, question, 1);
}

int ChooseCustomServer(std::string_view code) {
    const CustomProvisioningList entries{cfg_get_autop_customed_params_list()};
    for (const AUTOP_CUSTOMED_PARAMS_LIST_T& entry : Linked(entries.get())) {
        if (TextOf(entry.szCode) != code)
            continue;
        CAutopSetting::GetInstance()->SetAutopCustomData(&entry);
        CAutopSetting::GetInstance()->SetAutopRunType(kAutopWithCustomEntry);
        AskToProvision(kAskForCustomServer);
        return 0;
    }
    return -1;
}

}  // namespace

CallClaims CDial::ClaimsOf(uint32_t msg, uint32_t key, const DIAL_DATA& dial) const {
    if (dial.nCallID == 0 || !MayDial(msg, key))
        return {};
    return {{dial.nCallID, kAnyButRingingIn}};
}

int CDial::OnRequest(uint32_t msg, uint32_t /*wParam*/, const DIAL_DATA* dial) {
    if (msg == MSG_CTRL_DIAL_OUT && !dial)
        return -1;
    if (msg == MSG_CTRL_DIAL_OUT)
        OnShown(*dial);
    else if (msg == MSG_CTRL_CLOSE_DIAL)
        AbandonDial();
    else if (msg == MSG_CTRL_DIAL_NOW && dial && Logic().GetCallCount() == 0)
        StopToneAndDial(*dial);
    return 0;
}

int CDial::OnKeyDown(uint32_t key, const DIAL_DATA* dial) {
    if (!dial) {
        kt_log_err("CDial::OnKeyDown faield, pDialData is NULL.");
        return -1;
    }
    if (EndsLineChoice(key))
        ForgetLineKey();

    switch (key) {
    case KEY_CODE_OK:
    case KEY_CODE_REDIAL:
        StopToneAndDial(*dial);
        break;
    case KEY_CODE_CANCEL:
    case KEY_CODE_FUNC_4:
        AbandonDial();
        break;
    case KEY_CODE_VOL_UP:
    case KEY_CODE_VOL_DOWN:
        OnVolume(VolumeStep(key, dial->nDialMode));
        break;
    case KEY_CODE_HEADSET:
        RefreshVoice(Volume::Tone);
        break;
    case KEY_CODE_HANDFREE:
        OnHandsFree(*dial);
        break;
    case KEY_CODE_HOOK:
        OnHookDown();
        break;
    case KEY_CODE_HOME:
        OnHome();
        break;
    case KEY_CODE_FUNC_1:
    case KEY_CODE_TRANSFER:
        if (dial->nDialMode == kModeDialTransfer)
            Transfer(*dial);
        else if (key == KEY_CODE_FUNC_1)
            DialOut(*dial);
        break;
    case KEY_CODE_LINE_1:
    case KEY_CODE_LINE_2:
    case KEY_CODE_LINE_3:
        ProcessLineKey(*dial, dial->nPressedLine, static_cast<int>(key));
        break;
    default:
        if (const auto dtmf = DtmfOfKey(key); dtmf && key <= KEY_CODE_POUND)
            OnKeypad(key, *dtmf, *dial);
    }
    return 0;
}

int CDial::OnKeyUp(uint32_t key, const DIAL_DATA* dial) {
    if (!dial) {
        kt_log_err("CDial::OnKeyUp faield, pDialData is NULL.");
        return -1;
    }
    if (key != KEY_CODE_HOOK)
        return 0;
    RefreshVoice(Volume::Tone);
    return IsEmpty(*dial) ? 0 : DialOut(*dial);
}

int CDial::DialOut(const DIAL_DATA& dial) {
    const std::string number(TextOf(dial.szDialNum));
    kt_log_debug("num %s len %d", number.c_str(), static_cast<int>(number.size()));
    Control().OnSipCallEvent();
    if (const int notice = item::kDialStartedNotice.Get(); notice != 0)
        PostToLoop(MSG_CTRL_DOORPHONE_DIAL_STARTED, notice);
    Control().OnDialOut({.transferCid = dial.nCallID,
                         .account = dial.nAccount,
                         .number = number,
                         .displayName = TextOf(dial.DisplayName),
                         .key = dial.nLineKey,
                         .flags = kCallFlagListed | kCallFlagKeepVoiceMode,
                         .videoMode = dial.nVideoMode});
    return 0;
}

int CDial::Transfer(const DIAL_DATA& dial) {
    if (RefuseIfEmpty(dial))
        return 0;
    GetUIManage()->OpenBack(0);
    TransferOut(dial);
    return 0;
}

int CDial::TransferOut(const DIAL_DATA& dial) {
    if (RefuseIfEmpty(dial))
        return 0;
    CALL_DATA* call = FindCall(dial.nCallID);
    if (!call) {
        kt_log_err("Transfer call failed, call is NULL.");
        return -1;
    }
    Logic().Transfer(call->cid, 0, TextOf(dial.szDialNum));
    Control().ActiveCall(call);
    return 0;
}

int CDial::ProcessLineKey(const DIAL_DATA& dial, int line, int key) {
    if (!CheckLine(line))
        return -1;
    const bool isOwnKey = key == dial.nLineKey;
    const CALL_DATA* call = Logic().GetFirstCallByLine(line);
    if (!call && isOwnKey)
        call = Logic().GetFirstCall();
    if (call) {
        ReturnToCall(call->cid);
        return 0;
    }
    if (!isOwnKey)
        return MoveToLine(dial, line, key);
    CloseDialScreen();
    Control().BackFromTalking();
    GetUIManage()->ReActive();
    return 0;
}

int CDial::CheckAutopNow(std::string_view number) {
    if (!number.starts_with('#')) {
        kt_log_info("first isnot # ");
        return -1;
    }
    if (Logic().GetCallCount() > 0)
        return -1;
    CAutopSetting::GetInstance()->SetAutopRunType(kAutopOrdinary);

    const int mode = item::kAutopMode.Get();
    kt_log_debug("autop_mode:%d", mode);
    if (mode == 0) {
        GetUIManage()->DelDlgBehindDial();
        AskToProvision(kAskWhileSwitchedOff);
        return -1;
    }
    const int completed = item::kAutopCompleted.Get();
    kt_log_debug("completed:%d", completed);
    if (completed == 1) {
        kt_log_info("privider completed last time.");
        return -1;
    }
    return ChooseCustomServer(number);
}
