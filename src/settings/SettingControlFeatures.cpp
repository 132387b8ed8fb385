#include <algorithm>

#include "calls/CallControl.h"
#include "common/KeyCodes.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "settings/Calling.h"
#include "settings/FeatureControl.h"
#include "settings/Screens.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

namespace {

/// The code `menu` opens the list of these books, and a code from `first` to `last` one of them.
struct BookCodes {
    int menu;
    int first;
    int last;
    int (CUIManage::*open)(int code);

    bool Covers(int code) const { return code == menu || (code >= first && code <= last); }
};

constexpr BookCodes kBookCodes[] = {
    {10, 12, 16, &CUIManage::OpenLocalBookMenu},
    {20, 21, 25, &CUIManage::OpenRemoteBookMenu},
    {30, 31, 36, &CUIManage::OpenBroadSoftGroup},
};
constexpr int kNoBook = -1;

void OpenHistoryOfNotice(HistoryType calls) {
    if (CFeature::GetInstance()->GetViewHistoryType() == 1)
        GetUIManage()->OpenHistory(calls);
    else
        GetUIManage()->OpenHistory();
}

/// The first press only shows the volume bar.
int StepRingVolume(const IDLE_DATA_T* idle, int step, const char* operation = __builtin_FUNCTION()) {
    if (!idle) {
        kt_log_err("File %s Function %s faile, NULL Point", __FILE_NAME__, operation);
        return -1;
    }
    GetCallControl()->AddRingVol(idle->nDisplayMode == kIdleVolumeBar ? step : 0, "", 0);
    return 0;
}

std::optional<std::string> ValueOf(const SETTING_DATA_T* request, const char* operation = __builtin_FUNCTION()) {
    if (request && request->Key())
        return std::string(TextOf(request->Key()->param1));
    kt_log_err("File %s Function %s faile, the buffer is NULL", __FILE_NAME__, operation);
    return std::nullopt;
}

}  // namespace

/// The press is stored behind the loop; the screens and the change report hear of it from what the store took, so
/// that each press, however quick the next, is told once and in turn.
int CSettingControl::FeatureDnd() {
    const int account = FeatureKeyAccount();
    return Feature().ToggleDndBehind(account, [account](const DND_DATA* stored) {
        if (!stored)
            return static_cast<void>(CFeatureControl::GetInstance()->OnFeaturesStored(account));
        TellScreens(MSG_INFO_DND_CHANGED, stored->nEnable);
        CFeatureControl::GetInstance()->OnDndStored(account, *stored);
    });
}

int CSettingControl::FeatureOpenForward() {
    CCallLogic& logic = *GetCallLogicInstance();
    if (logic.GetFwdMode()) {
        logic.SetFwdLastMode();
        if (!logic.SetFwdMode(false))
            return -1;
    } else if (logic.GetFwdLastMode()) {
        if (!logic.SetFwdMode(true))
            return -1;
    } else {
        TellScreens(MSG_UI_OPEN_FORWARD_SETTING);
    }
    return CFeatureControl::GetInstance()->OnFeaturesStored(FeatureKeyAccount());
}

int CSettingControl::FeatureHeadSet() {
    const bool on = !GetCallLogicInstance()->GetHeadsetMode();
    GetCallLogicInstance()->SetHeadsetMode(on);
    TellScreens(MSG_INFO_HEADSET_MODE, on);
    return 0;
}

int CSettingControl::FeatureVolUp(const IDLE_DATA_T* idle) {
    return StepRingVolume(idle, +1);
}

int CSettingControl::FeatureVolDown(const IDLE_DATA_T* idle) {
    return StepRingVolume(idle, -1);
}

int CSettingControl::FeatureChIdleMode(const IDLE_DATA_T* idle) {
    if (!idle)
        return -1;
    switch (idle->nDisplayMode) {
    case kIdleMissedCall:
        GetCallLogicInstance()->SetMissedCall(0);
        OpenHistoryOfNotice(kHistoryMissed);
        return 0;
    case kIdleForwardedCall:
        GetCallLogicInstance()->SetForwardedCall(0);
        OpenHistoryOfNotice(kHistoryForwarded);
        return 0;
    case kIdleVoiceMail:
        GetUIManage()->OpenVoiceMsgDetail();
        return 0;
    case kIdleTextMessage:
        GetUIManage()->OpenTxtInbox();
        return 0;
    default:
        return 1;
    }
}

int CSettingControl::FeatureOpenHistory() {
    GetCallLogicInstance()->SetMissedCall(0);
    return GetUIManage()->OpenHistory();
}

int CSettingControl::FeatureRedial() {
    return GetViewRemoteHistory() == 1 ? FeatureXMLHistory() : GetUIManage()->OpenHistory(kHistoryDialled);
}

int CSettingControl::FeatureOpenMenu() {
    return GetUIManage()->OpenMainMenu();
}

int CSettingControl::FeatureOpenSimpleMenu() {
    return GetUIManage()->OpenSimpleMenu();
}

int CSettingControl::FeatureOpenSMS() {
    return GetUIManage()->OpenMessageMenu();
}

int CSettingControl::FeatureOpenStatus() {
    return GetUIManage()->OpenStatus();
}

int CSettingControl::FeatureOpenBook(int code) {
    const auto books = std::ranges::find_if(kBookCodes, [code](const BookCodes& codes) { return codes.Covers(code); });
    if (books == std::end(kBookCodes))
        return GetUIManage()->OpenBook();
    if (code == books->menu)
        return (GetUIManage()->*books->open)(kNoBook);
    const CDlg* caller = GetUIManage()->Top();
    (GetUIManage()->*books->open)(code);
    if (GetUIManage()->Top() != caller)
        GetUIManage()->OnButton(KEY_CODE_FUNC_4);  // Enters the book that the menu has selected.
    return 0;
}

int CSettingControl::FeatureOpenFavarite(int list) {
    GetUIManage()->OnOpenSpeedDial(list, 0, nullptr);
    return 0;
}

int CSettingControl::FeatureOpenMsgDetail() {
    if (GetCallFirstVoiceMail() == 1)
        return GetCallLogicInstance()->ConnVoiceMail(0);
    return GetUIManage()->OpenVoiceMsgDetail();
}

int CSettingControl::FeatureHotDesking(const SETTING_DATA_T* request) {
    const auto value = ValueOf(request);
    if (!value)
        return -1;
    GetUIManage()->OnOpenReSetAccount(0, 0, value->c_str());
    return 0;
}

int CSettingControl::FeatureXmlBrowser(const SETTING_DATA_T* request) {
    const auto url = ValueOf(request);
    if (!url)
        return -1;
    OpenXmlPage(*url);
    return 0;
}

int CSettingControl::FeatureXMLHistory() {
    OpenXmlPage(General().GetXMLHistory());
    return 0;
}

int CSettingControl::FeatureXMLPhoneBook() {
    OpenXmlPage(General().GetXMLPhoneBook());
    return 0;
}

int CSettingControl::FeatureXMLHistoryMissed() {
    OpenXmlPage(General().GetXMLHistoryMissed());
    return 0;
}
