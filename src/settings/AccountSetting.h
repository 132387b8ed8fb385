#pragma once

#include <array>

#include "common/Limits.h"
#include "common/records/Account.h"
#include "platform/util/Singleton.h"

/// Typed access to the SIP accounts. Record operations return 0, or -1 for a null record, an unknown account and a
/// failed save. The hoteling status lives in memory and belongs to the loop thread; any thread may call the rest.
class CAccountSetting : public Singleton<CAccountSetting> {
public:
    int GetAccountData(int account, ACCOUNT_DATA* data);
    int SetAccountData(int account, const ACCOUNT_DATA* data);  ///< Announces the change.
    int GetConferenceData(int account, CONFERENCE_DATA_T* conference);
    int GetAocEnable(int account);

    int GetHotelingEnable(int account);
    int GetHotelingData(int account, HOTELING_DATA_T* login);
    int SetHotelingData(int account, const HOTELING_DATA_T* login);
    int GetHotelingStatus(int account, HOTELING_STATUS_T* status);
    int SetHotelingStatus(int account, const HOTELING_STATUS_T* status);

    int OnCtrlMessage(uint32_t, uint32_t, uint32_t, void*) { return 0; }

private:
    std::array<HOTELING_STATUS_T, kAccountCount> m_hoteling{};
};

/// The accounts as call control and the screens reach them.
class CAccountControl : public Singleton<CAccountControl> {
public:
    int GetAccountData(int account, ACCOUNT_DATA* data) { return Accounts().GetAccountData(account, data); }
    int SetAccountData(int account, const ACCOUNT_DATA* data) { return Accounts().SetAccountData(account, data); }
    int GetConferenceData(int account, CONFERENCE_DATA_T* data) { return Accounts().GetConferenceData(account, data); }
    int GetHotelingEnable(int account) { return Accounts().GetHotelingEnable(account); }
    int GetHotelingData(int account, HOTELING_DATA_T* data) { return Accounts().GetHotelingData(account, data); }
    int SetHotelingData(int account, const HOTELING_DATA_T* data) { return Accounts().SetHotelingData(account, data); }
    int GetHotelingStatus(int account, HOTELING_STATUS_T* data) { return Accounts().GetHotelingStatus(account, data); }
    int SetHotelingStatus(int account, const HOTELING_STATUS_T* data) {
        return Accounts().SetHotelingStatus(account, data);
    }
    int ResetHotelingStatus(int account);

private:
    static CAccountSetting& Accounts() { return *CAccountSetting::GetInstance(); }
};
