#include "settings/AccountSetting.h"

#include "calls/SipLink.h"
#include "common/items/Account.h"
#include "platform/util/Log.h"
#include "settings/Fields.h"

namespace {

Fields AccountFields(ACCOUNT_DATA& data, int account) {
    return {{data.nEnable, item::kAccountEnable[account]},
            {data.szLabel, item::kAccountLabel[account]},
            {data.szDisplayName, item::kAccountDisplayName[account]},
            {data.szAuthName, item::kAccountAuthName[account]},
            {data.szUserName, item::kAccountUserName[account]},
            {data.szPassword, item::kAccountPassword[account]},
            {data.szServer, item::kAccountServer[account]},
            {data.nServerPort, item::kAccountServerPort[account]},
            {data.szSecondServer, item::kAccountSecondServer[account]},
            {data.nSecondServerPort, item::kAccountSecondServerPort[account]},
            {data.nProxyEnable, item::kAccountProxyEnable[account]},
            {data.szProxy, item::kAccountProxy[account]},
            {data.nProxyPort, item::kAccountProxyPort[account]},
            {data.szSecondProxy, item::kAccountSecondProxy[account]},
            {data.nSecondProxyPort, item::kAccountSecondProxyPort[account]},
            {data.nAutoAnswer, item::kAccountAutoAnswer[account]}};
}

Fields HotelingFields(HOTELING_DATA_T& login, int account) {
    return {{login.nEnable, item::kHotelingEnable[account]},
            {login.nOption, item::kHotelingOption[account]},
            {login.szUser, item::kHotelingUser[account]},
            {login.szPassword, item::kHotelingPassword[account]}};
}

Fields ConferenceFields(CONFERENCE_DATA_T& conference, int account) {
    return {{conference.nType, item::kConferenceType[account]}, {conference.szUri, item::kConferenceUri[account]}};
}

bool CheckRequest(int account, const void* record, const char* operation = __builtin_FUNCTION()) {
    if (!record) {
        RefuseNull(operation);
        return false;
    }
    return CheckSipAccount(account, operation);
}

}  // namespace

int CAccountSetting::GetAccountData(int account, ACCOUNT_DATA* data) {
    if (!CheckRequest(account, data))
        return -1;
    data->nAccount = account;
    AccountFields(*data, account).Load();
    return 0;
}

int CAccountSetting::SetAccountData(int account, const ACCOUNT_DATA* data) {
    if (!CheckRequest(account, data))
        return -1;
    ACCOUNT_DATA copy = *data;
    return StoreFields(AccountFields(copy, account), SaveAndAnnounceSection);
}

int CAccountSetting::GetConferenceData(int account, CONFERENCE_DATA_T* conference) {
    if (!CheckRequest(account, conference))
        return -1;
    ConferenceFields(*conference, account).Load();
    return 0;
}

int CAccountSetting::GetAocEnable(int account) {
    return IsSipAccount(account) ? item::kAdviceOfChargeEnable[account].Get() : 0;
}

int CAccountSetting::GetHotelingEnable(int account) {
    return IsSipAccount(account) ? item::kHotelingEnable[account].Get() : 0;
}

int CAccountSetting::GetHotelingData(int account, HOTELING_DATA_T* login) {
    if (!CheckRequest(account, login))
        return -1;
    HotelingFields(*login, account).Load();
    return 0;
}

int CAccountSetting::SetHotelingData(int account, const HOTELING_DATA_T* login) {
    if (!CheckRequest(account, login))
        return -1;
    HOTELING_DATA_T copy = *login;
    return StoreFields(HotelingFields(copy, account));
}

int CAccountSetting::GetHotelingStatus(int account, HOTELING_STATUS_T* status) {
    if (!CheckRequest(account, status))
        return -1;
    *status = m_hoteling[account];
    return 0;
}

int CAccountSetting::SetHotelingStatus(int account, const HOTELING_STATUS_T* status) {
    if (!CheckRequest(account, status))
        return -1;
    m_hoteling[account] = *status;
    m_hoteling[account].TerminateTexts();
    return 0;
}

int CAccountControl::ResetHotelingStatus(int account) {
    kt_log_debug("ResetHotelingStatus::nAccountID = %d", account);
    const HOTELING_STATUS_T nobody{};
    return SetHotelingStatus(account, &nobody);
}
