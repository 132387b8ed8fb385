#include "callfeatures/VoiceMessages.h"

#include "calls/CallLogic.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

int CallMailboxWithoutName(int line) {
    const VOICE_MAIL_SETTING_T numbers = CallMessages::GetVoiceMailNum();
    const std::string_view number = TextOf(numbers.szNumber[line]);
    if (number.empty())
        return GetUIManage()->OpenVoiceMsgSetting(line);
    CCallLogic& logic = *GetCallLogicInstance();
    const int callId = logic.NewCallId();
    logic.MakeCall({.callId = callId, .account = line, .number = number});
    logic.SetVoiceMode(kVoiceModeByHook);
    GetUIManage()->OpenSend(callId);
    return 0;
}

}  // namespace

int CVoiceMsgDetail::OnKey(uint32_t key, const VOICE_MSG_DLG_DATA_T& screen) {
    if (!IsSipAccount(screen.nLine)) {
        kt_log_err("CVoiceMsgDetail::OnKeyDown failed, invalid line id %d.", screen.nLine);
        return -1;
    }
    if (key == KEY_CODE_OK)
        return GetCallLogicInstance()->ConnVoiceMail(screen.nLine);
    if (key == KEY_CODE_FUNC_4)
        return CallMailboxWithoutName(screen.nLine);
    return IsBackKey(key) ? GoBack() : 0;
}

int CVoiceMsgSetting::OnKey(uint32_t key, const VOICE_MAIL_SETTING_T& numbers) {
    const int result = IsEnterKey(key) ? CallMessages::SetVoiceMailNum(numbers) : 0;
    if (IsEnterKey(key) || IsBackKey(key))
        GoBack();
    return result;
}
