#include "settings/Feature.h"

#include "common/Banner.h"
#include "common/items/CallFeatures.h"
#include "settings/Fields.h"

namespace {

constexpr int kSpeedDialCount = item::kSpeedDialNumbers.size();

Fields AutoRedialFields(AUTO_REDIAL_STR& redial) {
    return {{redial.szEnable, AsText(item::kAutoRedialEnable)},
            {redial.szInterval, item::kAutoRedialInterval},
            {redial.szTimes, AsText(item::kAutoRedialTimes)}};
}

Fields CallWaitingFields(CALL_WAITING_STR& waiting) {
    return {{waiting.szEnable, AsText(item::kCallWaitingEnable)}, {waiting.szTone, AsText(item::kCallWaitingTone)}};
}

Fields CallParkFields(CALLPARK_STR& park) {
    return {{park.szEnable, AsText(item::kCallParkEnable)},
            {park.szNumber, item::kCallParkNumber},
            {park.szAccount, AsText(item::kCallParkAccount)}};
}

Fields HotLineFields(HOTLINE_STR& hotLine) {
    return {{hotLine.szEnable, item::kHotLineEnable},
            {hotLine.szNumber, item::kHotLineNumber},
            {hotLine.szDelay, item::kHotLineDelay}};
}

Fields IntercomFields(INTERCOM_STR& intercom) {
    return {{intercom.szEnable, item::kIntercomEnable},
            {intercom.szMute, item::kIntercomMute},
            {intercom.szOption, item::kIntercomOption}};
}

Fields DialNowFields(DIALNOW_STR& delay) {
    return {delay.szDelay, item::kDialNowDelay};
}

Fields AcdFields(ACD_STR& timer) {
    return {{timer.szEnable, item::kAcdTimerEnable},
            {timer.szInterval, item::kAcdTimerInterval},
            ReadOnly({timer.szOption, item::kAcdTimerOption})};
}

Fields DialSearchFields(DIAL_SEARCH_STR& search) {
    return {{search.szEnable, item::kDialSearchEnable}, {search.szDelay, item::kDialSearchDelay}};
}

Fields SpeedDialFields(SPEEDDIAL_STR::Entry& entry, int index) {
    return {{entry.szNumber, item::kSpeedDialNumbers[index]},
            {entry.szLabel, item::kSpeedDialLabels[index]},
            {entry.szAccount, item::kSpeedDialAccounts[index]}};
}

void StoreSpeedDial(SPEEDDIAL_STR::Entry entry, int index) {
    SpeedDialFields(entry, index).Store();
}

}  // namespace

void CFeature::ShowVersion() {
    LogBanner("Feature", "1.0.0.1");
}

int CFeature::GetAutoRedial(AUTO_REDIAL_STR* redial) {
    return GetRecord(redial, AutoRedialFields);
}

int CFeature::SetAutoRedial(const AUTO_REDIAL_STR* redial) {
    return SetRecord(redial, AutoRedialFields);
}

int CFeature::GetCallWaiting(CALL_WAITING_STR* waiting) {
    return GetRecord(waiting, CallWaitingFields);
}

int CFeature::SetCallWaiting(const CALL_WAITING_STR* waiting) {
    return SetRecord(waiting, CallWaitingFields);
}

int CFeature::GetCallPark(CALLPARK_STR* park) {
    return GetRecord(park, CallParkFields);
}

int CFeature::SetCallPark(const CALLPARK_STR* park) {
    return SetRecord(park, CallParkFields);
}

int CFeature::GetHotLine(HOTLINE_STR* hotLine) {
    return GetRecord(hotLine, HotLineFields);
}

int CFeature::SetHotLine(const HOTLINE_STR* hotLine) {
    return SetRecord(hotLine, HotLineFields);
}

int CFeature::GetIntercom(INTERCOM_STR* intercom) {
    return GetRecord(intercom, IntercomFields);
}

int CFeature::SetIntercom(const INTERCOM_STR* intercom) {
    return SetRecord(intercom, IntercomFields);
}

int CFeature::GetDialNowDelay(DIALNOW_STR* delay) {
    return GetRecord(delay, DialNowFields);
}

int CFeature::SetDialNowDelay(const DIALNOW_STR* delay) {
    return SetRecord(delay, DialNowFields);
}

int CFeature::GetACDTimer(ACD_STR* timer) {
    return GetRecord(timer, AcdFields);
}

int CFeature::SetACDTimer(const ACD_STR* timer) {
    return SetRecord(timer, AcdFields);
}

int CFeature::GetDialSearchData(DIAL_SEARCH_STR* search) {
    return GetRecord(search, DialSearchFields);
}

int CFeature::GetSpeedDail(SPEEDDIAL_STR* list) {
    if (!list)
        return RefuseNull();
    list->nCount = kSpeedDialCount;
    for (int i = 0; i < kSpeedDialCount; ++i) {
        list->entries[i].nIndex = i;
        SpeedDialFields(list->entries[i], i).Load();
    }
    return 0;
}

int CFeature::SetSpeedDial(const SPEEDDIAL_STR* list) {
    if (!list)
        return RefuseNull();
    for (int i = 0; i < kSpeedDialCount; ++i) {
        if (list->entries[i].szNumber[0] != '\0')
            StoreSpeedDial(list->entries[i], i);
    }
    return SaveSection(section::kFeatures);
}

int CFeature::ClearSpeedDial(int index) {
    if (index < 0 || index >= kSpeedDialCount)
        return -1;
    StoreSpeedDial({}, index);
    return SaveSection(section::kFeatures);
}

int CFeature::GetDialNowList(DIALNOW_DATA_T** list) {
    if (!list)
        return Refuse("GetDialNowList fail, pDialNowList is NULL.");
    *list = cfg_get_dialnow_list(kDialNowFile);
    return 0;
}

int CFeature::GetKeySendList(KEY_SEND_LIST_T** list) {
    return list ? GetList(list, cfg_get_keysend_list) : Refuse("GetKeySendList fail, pKeySendList is NULL.");
}

int CFeature::GetAnswerModePriority(int /*account*/) {
    return item::kAnswerModePriority.Get();
}

int CFeature::SetAnswerModePriority(int value) {
    return SetAndSave(item::kAnswerModePriority, value);
}

int CFeature::GetSeparatedMode() {
    return item::kForwardPerAccount.Get();
}

int CFeature::SetSeparatedMode(int value) {
    return SetAndSave(item::kForwardPerAccount, value);
}

int CFeature::GetDialNowAllEnabled() {
    return item::kDialNowForAllNumbers.Get();
}

int CFeature::SetDialNowAllEnabled(int value) {
    return SetAndSave(item::kDialNowForAllNumbers, value);
}

int CFeature::GetKeySend() {
    return item::kKeySend.Get();
}

int CFeature::SetKeySend(int value) {
    return SetAndSave(item::kKeySend, value);
}

int CFeature::GetCallCompEnable() {
    return item::kCallCompletionEnable.Get();
}

int CFeature::SetCallCompEnable(int value) {
    return SetAndSave(item::kCallCompletionEnable, value);
}

int CFeature::GetFwdAsTransEnabled() {
    return item::kForwardAsTransfer.Get();
}

int CFeature::GetMaxCallTime() {
    return item::kMaxCallMinutes.Get();
}

int CFeature::GetCanHangUp() {
    return item::kPushButtonHangsUp.Get();
}

int CFeature::GetEarlyDTMFStatus() {
    return item::kEarlyDtmf.Get();
}

int CFeature::GetBLFCallType() {
    return item::kBlfCallType.Get();
}

int CFeature::GetViewHistoryType() {
    return item::kViewHistoryType.Get();
}

int CFeature::GetBalanceEnable() {
    return item::kBalanceEnable.Get();
}
