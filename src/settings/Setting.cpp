#include "settings/Setting.h"

#include <algorithm>

#include "common/Banner.h"
#include "common/items/Account.h"
#include "common/items/Phone.h"
#include "common/items/Provisioning.h"
#include "common/items/Status.h"
#include "platform/util/Log.h"
#include "settings/Fields.h"

namespace {

constexpr int kMaxGain = 35;
/// At this key volume the gain is the configured offset.
constexpr int kNeutralKeyVolume = 7;

Fields HotDeskingFields(HOT_DESKING_CONFIGS& configs) {
    return {configs.bOption, item::kHotDeskingOptions};
}

Fields BlfListFields(BLF_LIST_DATA& list) {
    return {{list.szEnable, item::kBlfListEnable[list.nAccount]},
            {list.szUri, item::kBlfListUri[list.nAccount]},
            {list.szPickupCode, item::kBlfListPickupCode[list.nAccount]},
            {list.szBargeCode, item::kBlfListBargeCode[list.nAccount]}};
}

Fields AreaCodeFields(AREA_CODE_DATA& areaCode) {
    return {{areaCode.szCode, item::kAreaCode},
            {areaCode.nMinLength, item::kAreaCodeMinLength},
            {areaCode.nMaxLength, item::kAreaCodeMaxLength},
            {areaCode.nLine, item::kAreaCodeLine}};
}

Fields RebootScheduleFields(AUTOP_REBOOT_SCHEDULE_DATA_T& schedule) {
    return {schedule.nValue, item::kAutopRebootSchedule};
}

Fields InputIdleFields(SETTING_INPUTIDLE& data) {
    return {{data.nEnable, item::kInputIdleEnable}, {data.szText, item::kInputIdleTexts}};
}

}  // namespace

void CSetting::ShowVersion() {
    LogBanner("Setting", "1.0.0.65");
}

int CSetting::GetDirectIPMode() {
    return item::kDirectIpEnable.Get();
}

int CSetting::GetCallFirstVoiceMail() {
    return item::kCallVoiceMailFirst.Get();
}

int CSetting::GetViewRemoteHistory() {
    return item::kViewRemoteHistory.Get();
}

int CSetting::GetShortTextType() {
    return item::kShortTextType.Get();
}

int CSetting::GetUseStarForIP() {
    return item::kStarDialsDot.Get();
}

int CSetting::GetPlayRingType() {
    return item::kPlayRingType.Get();
}

int CSetting::GetCallPriorityBarge() {
    return item::kBargePriority.Get();
}

int CSetting::GetPagingPriorityIsActive() {
    return item::kPagingPriorityActive.Get();
}

int CSetting::GetMulticastCodec() {
    return item::kMulticastCodec.Get();
}

int CSetting::GetHasTransferKey() {
    return item::kHasTransferKey.Get();
}

int CSetting::GetLocalDndFwd() {
    return item::kLocalDndAndForward.Get();
}

int CSetting::GetAccountLabelType() {
    return item::kAccountLabelType.Get();
}

int CSetting::GetListFrameType() {
    return item::kListFrameType.Get();
}

std::string CSetting::GetXMLHistory() {
    return item::kXmlHistoryUrl.Get();
}

std::string CSetting::GetXMLPhoneBook() {
    return item::kXmlPhoneBookUrl.Get();
}

std::string CSetting::GetXMLHistoryMissed() {
    return item::kXmlMissedCallsUrl.Get();
}

std::string CSetting::GetExtFirmwareVer() {
    return item::kExpansionFirmwareVersion.Get();
}

int CSetting::GetKeyVolume() {
    return item::kKeyVolume.Get();
}

int CSetting::SetKeyVolume(int volume) {
    if (volume >= 0 && volume <= kMaxVolume && volume != GetKeyVolume())
        SetAndSave(item::kKeyVolume, volume);
    return std::clamp(GetKeyVolume() + item::kKeyToneOffset.Get() - kNeutralKeyVolume, 0, kMaxGain);
}

std::optional<std::string> CSetting::GetLocalDistinctiveRinging(std::string_view alertInfo) {
    for (size_t i = 0; i < item::kDistinctiveRingTexts.size() && !alertInfo.empty(); ++i) {
        std::string ring = item::kDistinctiveRingFiles[i].Get();
        if (!ring.empty() && item::kDistinctiveRingTexts[i].Get() == alertInfo) {
            kt_log_debug("Matched ringtone %s", ring.c_str());
            return ring;
        }
    }
    return std::nullopt;
}

int CSetting::GetHotDeskingConfigs(HOT_DESKING_CONFIGS* configs) {
    if (GetRecord(configs, HotDeskingFields) != 0)
        return -1;
    for (int32_t& option : configs->bOption)
        option = option == 1;
    return 0;
}

int CSetting::GetDateDisplayMode(int* mode) {
    if (!mode) {
        kt_log_err("File %s Function %s, the  buffer is NULL", __FILE_NAME__, __func__);
        return -1;
    }
    *mode = item::kDateDisplayMode.Get();
    return 0;
}

int CSetting::SetDateDisplayMode(int mode) {
    return SetAndSave(item::kDateDisplayMode, mode);
}

int CSetting::GetBLFListData(BLF_LIST_DATA* list) {
    return list && !IsSipAccount(list->nAccount) ? -1 : GetRecord(list, BlfListFields);
}

int CSetting::SetBLFListData(const BLF_LIST_DATA* list) {
    if (!list)
        return Refuse("SetBLFListData failed, pBlfListData is null");
    return IsSipAccount(list->nAccount) ? SetRecord(list, BlfListFields) : -1;
}

int CSetting::GetAreaCodeData(AREA_CODE_DATA* areaCode) {
    return areaCode ? GetRecord(areaCode, AreaCodeFields) : Refuse("GetAreaCodeData failed, pAreaCodeData is null");
}

int CSetting::SetAreaCodeData(const AREA_CODE_DATA* areaCode) {
    return SetRecord(areaCode, AreaCodeFields);
}

int CSetting::GetAutopRebootSched(AUTOP_REBOOT_SCHEDULE_DATA_T* schedule) {
    return GetRecord(schedule, RebootScheduleFields);
}

int CSetting::SetAutopRebootSched(const AUTOP_REBOOT_SCHEDULE_DATA_T* schedule) {
    return SetRecord(schedule, RebootScheduleFields, LeaveUnsaved);
}

int CSetting::GetInputIdleData(SETTING_INPUTIDLE* data) {
    return GetRecord(data, InputIdleFields);
}

int CSetting::GetAllDsskey(KEY_INFO_LIST_T** list) {
    return list ? GetList(list, cfg_get_dsskeyinfo_list) : Refuse("GetAllDsskey failed, the list is null");
}

int CSetting::GetAllLinekey(KEY_INFO_LIST_T** list) {
    return list ? GetList(list, cfg_get_linekeyinfo_list) : Refuse("GetAllLinekey failed, the list is null");
}

int CSetting::AddDialNowRule(const DIALNOW_DATA_T* rule) {
    return rule ? cfg_add_dialnow_data(kDialNowFile, *rule) : RefuseNull();
}

int CSetting::SetDialNowRule(const DIALNOW_DATA_T* rule) {
    return rule ? cfg_set_dialnow_data(kDialNowFile, rule->nSlot, *rule) : RefuseNull();
}

int CSetting::DelDialNowRule(const DIALNOW_DATA_T* rule) {
    return rule ? cfg_remove_dialnow_data(kDialNowFile, rule->nSlot) : RefuseNull();
}

int CSetting::AddDialReplaceRule(const DIALREPLACE_DATA_T* rule) {
    return rule ? cfg_add_dialreplace_data(*rule) : RefuseNull();
}

int CSetting::SetDialReplaceRule(const DIALREPLACE_DATA_T* rule) {
    return rule ? cfg_set_dialreplace_data(rule->nSlot, *rule) : RefuseNull();
}

int CSetting::DelDialReplaceRule(const DIALREPLACE_DATA_T* rule) {
    return rule ? cfg_remove_dialreplace_data(rule->nSlot) : RefuseNull();
}
