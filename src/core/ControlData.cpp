// The screens' data queries.

#include <algorithm>

#include "common/DataIds.h"
#include "common/DialogIds.h"
#include "core/Control.h"
#include "platform/util/Log.h"
#include "settings/ContactControl.h"
#include "settings/Feature.h"
#include "settings/History.h"
#include "settings/SettingControl.h"

namespace {

// Dialog ids. Most of them are of desk-phone screens that this model does not have.
constexpr int kSettingsScreens[] = {1,  12, 14, 15, 16,  19,  21,  23,  24,  25,  26,  31,  33,  36,
                                    41, 42, 44, 45, 46,  47,  49,  51,  52,  53,  54,  56,  58,  59,
                                    60, 93, 98, 99, 100, 101, 102, 103, 110, 112, 116, 117, 139, 140};
constexpr int kContactScreens[] = {83, 84, 85, 90, 91, 92, 94, 96, 107, 108, 109, 111, 120, 121, 122};

}  // namespace

int CControl::GetData(int category, int id, void* buffer) {
    if (!buffer) {
        kt_log_err("GetData failed, the buffer is NULL.");
        return -1;
    }
    if (category == DLG_ID_NONE)
        return GetNormalData(category, id, buffer);
    if (category == DLG_ID_HISTORY)
        return CHistoryControl::GetInstance()->GetData(category, id, buffer);
    if (std::ranges::count(kSettingsScreens, category) > 0)
        return CSettingControl::GetInstance()->GetData(category, id, buffer);
    if (std::ranges::count(kContactScreens, category) > 0)
        return CContactControl::GetInstance()->GetData(category, id, buffer);
    // TODO(screens): for DLG_ID_LCD_VOLTAGE_TEST, return CTestControl::GetInstance()->GetLcdVoltageLevel(buffer)
    return -1;
}

int CControl::GetNormalData(int /*category*/, int id, void* buffer) {
    if (!buffer)
        return -1;
    switch (id) {
    case DATA_ID_HISTORY_DATA:
        return GetHistoryInstance()->GetHistoryData(static_cast<HISTORY_DATA*>(buffer));
    case DATA_ID_DIALNOW_LIST:
        return CFeature::GetInstance()->GetDialNowList(static_cast<DIALNOW_DATA_T**>(buffer));
    case DATA_ID_DIALNOW_DELAY:
        return CFeature::GetInstance()->GetDialNowDelay(static_cast<DIALNOW_STR*>(buffer));
    case DATA_ID_ACD_TIMER:
        return CFeature::GetInstance()->GetACDTimer(static_cast<ACD_STR*>(buffer));
    case DATA_ID_DEF_FEATURE:
        return CSettingControl::GetInstance()->GetDefFeatureID(static_cast<DEFAULT_DATA_T*>(buffer));
    case DATA_ID_AUDIO_PARAMS:
        return CSettingControl::GetInstance()->GetAudioParams(static_cast<VOICE_PARAMS_T*>(buffer));
    case DATA_ID_VIDEO_PARAMS:
        return CSettingControl::GetInstance()->GetVideoParams(static_cast<VOICE_PARAMS_T*>(buffer));

    // TODO(calls): records, with the result of the CCallLogic getter: DATA_ID_ACCOUNT_LIST GetAccountList; the eight
    // DATA_ID_*BOX_LIST and _DETAIL ids GetInboxList to GetDraftboxDetail; DATA_ID_VOICE_MSG GetVoiceMsg;
    // DATA_ID_VOICE_MODE GetVoiceMode; DATA_ID_CALL_DATA GetCallData; DATA_ID_VOICE_MAIL_NUM GetVoiceMailNum;
    // DATA_ID_CONF_START_TIME GetConfStartTime.
    //
    // TODO(calls): one int from CCallLogic, with result 0: DATA_ID_MISSED_CALL, DATA_ID_FORWARDED_CALL,
    // DATA_ID_UNRRAD_SMS, DATA_ID_CALL_COUNT, DATA_ID_RING_VOLUME, DATA_ID_FWD_MODE, DATA_ID_HEADSET_MODE,
    // DATA_ID_DEF_ACCOUNT, DATA_ID_CUR_ACCOUNT; DATA_ID_DND_MODE is
    // CFeature::GetDndMode(GetDefAccountIDOfFeatureKey()); DATA_ID_AUTOANSWER_MODE replaces the account in the buffer
    // by its mode, and DATA_ID_CALL_RECORDING_STATE the call id by CCallRecord::GetCurState.
    //
    // TODO(calls): from the call list, with -1 and the buffer untouched when there is no such call:
    // DATA_ID_FIRST_INCOMING_CALL_ID (an int); DATA_ID_FIRST_CALL (a CALL_DATA); DATA_ID_NEXT_CALL (GetNextCall of the
    // call id in the CALL_DATA, copied over it); DATA_ID_NEXT_CALL_ID (call id in the second word, the next one's id
    // into the third); DATA_ID_CONF_MEMBER (GetCallIDInConfByIndex of the conference id in the tenth word and the
    // position in the second, into the second).
    //
    // TODO(calls): DATA_ID_IS_IP_ADDRESS returns CCallLogic::IsIPAddrFormat of the text in the buffer.
    // TODO(callfeatures): DATA_ID_BLF_PICKUP_LIST calls CBLFLogic::GetPickUpList(buffer) and returns 0.
    default:
        return -1;
    }
}
