#include <algorithm>

#include "common/DataIds.h"
#include "common/messages/Control.h"
#include "platform/config/DialRules.h"
#include "platform/util/Linked.h"
#include "settings/FeatureControl.h"
#include "ui-unbuilt/DialDlg.h"

namespace {

constexpr int kMaxDialNowDelay = 15;
constexpr int kMaxHotLineDelay = 5;

int DelayOf(std::string_view text, int longest) {
    const int seconds = ToInt(text);
    return seconds >= 0 && seconds <= longest ? seconds : longest;
}

bool Matches(const DIALNOW_DATA_T& rule, int account, std::string_view number) {
    const auto stands = [](char pattern, char digit) { return pattern == digit || pattern == 'x' || pattern == 'X'; };
    return (rule.nLine == 0 || rule.nLine - 1 == account) && std::ranges::equal(TextOf(rule.szPattern), number, stands);
}

}  // namespace

void CDialDlg::Countdown::Restart(bool pending) {
    startedAt = pending ? std::optional(kt_get_uptime_seconds()) : std::nullopt;
}

bool CDialDlg::Countdown::TakeExpiry() {
    if (!startedAt || kt_get_uptime_seconds() - *startedAt < delaySeconds)
        return false;
    startedAt.reset();
    return true;
}

void CDialDlg::ReadAutoDialSettings() {
    DIALNOW_STR dialNow{};
    GetData(DLG_ID_NONE, DATA_ID_DIALNOW_DELAY, &dialNow);
    m_dialNow.delaySeconds = DelayOf(TextOf(dialNow.szDelay), kMaxDialNowDelay);

    HOTLINE_STR hotLine{};
    GetData(DLG_ID_HOT_LINE, DATA_ID_HOT_LINE, &hotLine);
    m_hotLine.delaySeconds = DelayOf(TextOf(hotLine.szDelay), kMaxHotLineDelay);
    m_hotLineNumber = TextOf(hotLine.szEnable) == "1" ? TextOf(hotLine.szNumber) : "";
}

void CDialDlg::DialSetTimer() {
    const std::string_view number = TextOf(m_DialData.szDialNum);
    m_dialNow.Restart(ProcessDialNow(GetAccountID(), number) == 0);
    m_hotLine.Restart(!m_hotLineNumber.empty() && number.empty());
}

void CDialDlg::CheckDialNow() {
    if (m_dialNow.TakeExpiry())
        OnButtonOK();
}

void CDialDlg::CheckHotLine() {
    if (!m_hotLine.TakeExpiry())
        return;
    DIAL_DATA request = m_DialData;
    CopyText(request.szDialNum, m_hotLineNumber);
    PostMessage(MSG_CTRL_DIAL_NOW, 0, DLG_ID_DIAL, &request, sizeof request);
}

int CDialDlg::ProcessDialNow(int account, std::string_view number) {
    if (number.empty())
        return -1;
    if (CFeatureControl::GetInstance()->GetDialNowAllEnabled())
        return 0;
    decltype(DIAL_DATA::szDialNum) normalised;
    CopyText(normalised, number);
    GetData(DLG_ID_NONE, DATA_ID_IS_IP_ADDRESS, normalised);

    DIALNOW_DATA_T* first = nullptr;
    GetData(DLG_ID_NONE, DATA_ID_DIALNOW_LIST, &first);
    const ListHandle<DIALNOW_DATA_T, DeleteChain<DIALNOW_DATA_T>> rules(first);
    const auto matches = [&](const DIALNOW_DATA_T& rule) { return Matches(rule, account, TextOf(normalised)); };
    return std::ranges::any_of(Linked(rules), matches) ? 0 : -1;
}

int CDialDlg::DialTrieSearchCallBack(int /*count*/, void* result) {
    PostToLoop(MSG_CTRL_SEARCH_RESULT, 0, DLG_ID_NONE, &result, sizeof result);
    return 0;
}
