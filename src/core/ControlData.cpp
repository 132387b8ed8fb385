// The screens' data queries.

#include <algorithm>

#include "callfeatures/BLFLogic.h"
#include "calls/CallLogic.h"
#include "calls/CallRecord.h"
#include "common/DataIds.h"
#include "common/DialogIds.h"
#include "core/Control.h"
#include "platform/util/Log.h"
#include "screens/TestControl.h"
#include "settings/ContactControl.h"
#include "settings/Feature.h"
#include "settings/History.h"
#include "settings/SettingControl.h"

namespace {

// Most of these are desk-phone screens that this model does not have. Those without a name are known only by the id
// that their data queries carry.
// clang-format off
constexpr int kSettingsScreens[] = {
    DLG_ID_IDLE, DLG_ID_STATUS_MENU, DLG_ID_CALL_WAITING, DLG_ID_HOT_LINE, DLG_ID_AUTO_REDIAL, DLG_ID_DND,
    DLG_ID_INTERCOM, DLG_ID_FORWARD, DLG_ID_LANGUAGE, DLG_ID_RING_TONE, DLG_ID_LOGIN, DLG_ID_SNTP,
    DLG_ID_DATETIME_FORMAT, DLG_ID_IEEE8021X, DLG_ID_DHCP, DLG_ID_VPN, DLG_ID_WEB_SERVER, DLG_ID_STATIC_IP,
    DLG_ID_PPPOE, DLG_ID_PC_PORT, DLG_ID_VLAN, DLG_ID_SOFT_KEY, DLG_ID_BACKLIGHT, DLG_ID_AUTOP,
    DLG_ID_VOLUME_HANDSET, DLG_ID_VOLUME_HEADSET, DLG_ID_VOLUME_HANDFREE, DLG_ID_VOLUME_RING, DLG_ID_DIAL_MENU,
    DLG_ID_VOLUME_KEY, DLG_ID_LINE_KEY, DLG_ID_FUNC_KEY, DLG_ID_XML_BROWSER,
    14, 15, 16, 36, 45, 46, 98, 112, 139};
constexpr int kContactScreens[] = {
    DLG_ID_BLACKLIST, DLG_ID_BLACKLIST_SETTING, DLG_ID_CONTACT_LIST, DLG_ID_CONTACT_EDITOR, DLG_ID_GROUP_LIST,
    DLG_ID_GROUP_EDITOR, DLG_ID_REMOTE_BOOK, DLG_ID_BROADSOFT_BOOK,
    94, 96, 108, 109, 111, 120, 122};
// clang-format on

template <class Answer>
int Store(void* buffer, Answer answer) {
    *static_cast<Answer*>(buffer) = std::move(answer);
    return 0;
}

/// `question` is read only for the ids that have one.
std::optional<int> IntAnswer(int id, const void* question) {
    CCallLogic& logic = *GetCallLogicInstance();
    switch (id) {
    case DATA_ID_VOICE_MODE:
        return logic.GetVoiceMode();
    case DATA_ID_MISSED_CALL:
        return logic.GetMissedCall();
    case DATA_ID_FORWARDED_CALL:
        return logic.GetForwardedCall();
    case DATA_ID_UNRRAD_SMS:
        return logic.GetUnreadSms();
    case DATA_ID_CALL_COUNT:
        return logic.GetCallCount();
    case DATA_ID_RING_VOLUME:
        return logic.GetRingVol();
    case DATA_ID_DND_MODE:
        return CFeature::GetInstance()->GetDndMode(logic.GetDefAccountIDOfFeatureKey());
    case DATA_ID_FWD_MODE:
        return logic.GetFwdMode();
    case DATA_ID_HEADSET_MODE:
        return logic.GetHeadsetMode();
    case DATA_ID_DEF_ACCOUNT:
        return logic.GetDefAccountID();
    case DATA_ID_CUR_ACCOUNT:
        return logic.GetCurAccountID();
    case DATA_ID_AUTOANSWER_MODE:
        return CCallLogic::GetAutoanswerMode(*static_cast<const int*>(question));
    case DATA_ID_CALL_RECORDING_STATE:
        return CCallRecord::GetInstance()->GetCurState(*static_cast<const int*>(question));
    case DATA_ID_FIRST_INCOMING_CALL_ID:
        if (const CALL_DATA* call = logic.GetFirstIncoming())
            return call->cid;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

/// The buffer of a list is a `CallMessages::Messages`, and that of a detail an `SMS_DETAIL_T` with the message's id.
std::optional<int> GetMessageBoxData(int id, void* buffer) {
    struct BoxQueries {
        MessageBox box;
        int listId;
        int detailId;
    };
    static constexpr BoxQueries kBoxes[] = {
        {MessageBox::Inbox, DATA_ID_INBOX_LIST, DATA_ID_INBOX_DETAIL},
        {MessageBox::Outbox, DATA_ID_OUTBOX_LIST, DATA_ID_OUTBOX_DETAIL},
        {MessageBox::Sentbox, DATA_ID_SENTBOX_LIST, DATA_ID_SENTBOX_DETAIL},
        {MessageBox::Draftbox, DATA_ID_DRAFTBOX_LIST, DATA_ID_DRAFTBOX_DETAIL},
    };
    for (const auto& [box, listId, detailId] : kBoxes) {
        if (id == listId)
            return Store(buffer, cfg_get_message_list(box));
        if (id == detailId)
            return CCallLogic::Read(box, *static_cast<SMS_DETAIL_T*>(buffer));
    }
    return std::nullopt;
}

int StoreCall(void* buffer, const CALL_DATA* call) {
    return call ? Store(buffer, *call) : -1;
}

/// The buffer is three words: the second names a call, and the third receives the next one's id.
int GetNextCallId(int32_t* words) {
    const CALL_DATA* next = GetCallLogicInstance()->GetNextCall(words[1]);
    return next ? Store(&words[2], next->cid) : -1;
}

/// `cid` comes in as the position in the conference.
int GetConferenceMember(CALL_DATA& query) {
    const int member = GetCallLogicInstance()->GetCallIDInConfByIndex(query.conf_id, query.cid);
    return member >= 1 ? Store(&query.cid, member) : -1;
}

int GetCallLogicData(int id, void* buffer) {
    CCallLogic& logic = *GetCallLogicInstance();
    switch (id) {
    case DATA_ID_ACCOUNT_LIST:
        return Store(buffer, CCallLogic::GetAccountList());
    case DATA_ID_VOICE_MSG:
        return logic.GetVoiceMsg(*static_cast<MWI_DATA_T*>(buffer));
    case DATA_ID_VOICE_MAIL_NUMBERS:
        return Store(buffer, CCallLogic::GetVoiceMailNum());
    case DATA_ID_CALL_DATA:
        return logic.GetCallData(*static_cast<CALL_DATA*>(buffer));
    case DATA_ID_FIRST_CALL:
        return StoreCall(buffer, logic.GetFirstCall());
    case DATA_ID_NEXT_CALL:
        return StoreCall(buffer, logic.GetNextCall(static_cast<CALL_DATA*>(buffer)->cid));
    case DATA_ID_NEXT_CALL_ID:
        return GetNextCallId(static_cast<int32_t*>(buffer));
    case DATA_ID_CONFERENCE_MEMBER:
        return GetConferenceMember(*static_cast<CALL_DATA*>(buffer));
    case DATA_ID_CONFERENCE_START_TIME:
        return Store(buffer, logic.GetConfStartTime());
    case DATA_ID_IS_IP_ADDRESS: {
        std::string text = static_cast<const char*>(buffer);
        const size_t size = text.size() + 1;
        const bool isAddress = CCallLogic::IsIPAddrFormat(text);
        CopyText(static_cast<char*>(buffer), size, text);
        return isAddress;
    }
    default:
        if (const std::optional<int> answer = IntAnswer(id, buffer))
            return Store(buffer, *answer);
        return GetMessageBoxData(id, buffer).value_or(-1);
    }
}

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
    if (category == DLG_ID_LCD_VOLTAGE_TEST)
        return CTestControl::GetInstance()->GetLcdVoltageLevel(buffer);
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
    case DATA_ID_PICKUP_LIST:
        CBLFLogic::GetInstance()->GetPickUpList(static_cast<BLF_LINKED_LIST_ITEM_T**>(buffer));
        return 0;
    default:
        return GetCallLogicData(id, buffer);
    }
}
