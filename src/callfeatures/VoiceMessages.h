#pragma once

#include "callfeatures/MessageScreen.h"
#include "common/records/Lines.h"

struct VOICE_MSG_DLG_DATA_T {
    int32_t nLine;
};

/// Shows a line's voice mail, and calls its mailbox.
class CVoiceMsgDetail : public MessageScreen<CVoiceMsgDetail, VOICE_MSG_DLG_DATA_T> {
public:
    CVoiceMsgDetail() : MessageScreen("CVoiceMsgDetail") {}

private:
    int OnKey(uint32_t key, const VOICE_MSG_DLG_DATA_T& screen) override;
};

/// Sets the numbers of the mailboxes.
class CVoiceMsgSetting : public MessageScreen<CVoiceMsgSetting, VOICE_MAIL_SETTING_T> {
public:
    CVoiceMsgSetting() : MessageScreen("CVoiceMsgSetting") {}

private:
    int OnKey(uint32_t key, const VOICE_MAIL_SETTING_T& numbers) override;
};
