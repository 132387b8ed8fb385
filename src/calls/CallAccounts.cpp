#include "calls/CallAccounts.h"

#include <algorithm>

#include "calls/SipLink.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/Calls.h"
#include "common/messages/SipRequests.h"
#include "common/records/Account.h"
#include "platform/util/Log.h"
#include "ui/ProgrammableKeys.h"
#include "ui/UIManage.h"

namespace {

constexpr int kConfigurableLines = 3;

template <class Test>
int FirstRegistered(Test test) {
    for (const ACCOUNT_INFO_T& account : CallAccounts::GetAccountList()) {
        if (account.nState == kAccountRegistered && test(account))
            return account.nAccount;
    }
    return -1;
}

bool IsAt(const ACCOUNT_INFO_T& account, std::string_view server, int port) {
    return account.szServer == server && account.nServerPort == port;
}

int StateOf(int account) {
    const int state = item::kRegistrationState[account].Get();
    if (state != item::kRegistrationState.rule.fallback)
        return state;
    return item::kAccountEnable[account].IsOn() ? kAccountRegistrationFailed : kAccountDisabled;
}

}  // namespace

ACCOUNT_INFO_LIST CallAccounts::GetAccountList() {
    return {*GetAccount(0), *GetAccount(1), *GetAccount(2)};
}

std::optional<ACCOUNT_INFO_T> CallAccounts::GetAccount(int account) {
    if (!IsSipAccount(account))
        return std::nullopt;
    ACCOUNT_INFO_T info{account, StateOf(account), item::kAccountServerPort[account].Get()};
    item::kAccountLabel[account].CopyTo(info.szLabel);
    item::kAccountDisplayName[account].CopyTo(info.szDisplayName);
    item::kAccountUserName[account].CopyTo(info.szUserName);
    item::kAccountPassword[account].CopyTo(info.szPassword);
    item::kAccountServer[account].CopyTo(info.szServer);
    return info;
}

bool CallAccounts::IsRegistered(int account) {
    return IsSipAccount(account) && StateOf(account) == kAccountRegistered;
}

std::optional<int> CallAccounts::FirstRegisteredAccount() {
    for (int account = 0; account < kAccountCount; ++account) {
        if (IsRegistered(account))
            return account;
    }
    return std::nullopt;
}

void CallAccounts::SetDefAccountID(int account) {
    m_defaultAccount = account;
    item::kDefaultAccount.Set(account);
}

int CallAccounts::GetDefAccountIDOfFeatureKey() const {
    const bool isInRange = m_defaultAccount >= 0 && m_defaultAccount <= kAccountCount;
    return item::kForwardPerAccount.IsOn() && isInRange ? m_defaultAccount : kWholePhone;
}

int CallAccounts::GetValidAccountID(int account, std::string_view user, std::string_view server, int port) const {
    if (IsSipAccount(account))
        return IsRegistered(account) ? account : -1;
    const int matching = FirstRegistered([&](const ACCOUNT_INFO_T& candidate) {
        return !server.empty() && IsAt(candidate, server, port) && (user.empty() || candidate.szUserName == user);
    });
    if (matching >= 0)
        return matching;
    return IsRegistered(m_defaultAccount) ? m_defaultAccount : FirstRegistered([](const auto&) { return true; });
}

int CallAccounts::GetAccountID(std::string_view user, std::string_view server, int port) {
    kt_log_debug("CCallLogic::GetAccountID pszUserName = %s", std::string(user).c_str());
    kt_log_debug("CCallLogic::GetAccountID pszServAddr = %s", std::string(server).c_str());
    kt_log_debug("CCallLogic::GetAccountID nServPort = %d", port);
    return FirstRegistered(
        [&](const ACCOUNT_INFO_T& candidate) { return IsAt(candidate, server, port) && candidate.szUserName == user; });
}

int CallAccounts::GetAutoanswerMode(int account) {
    if (account == kDirectIpAccount)
        return 1;
    return IsSipAccount(account) ? item::kAccountAutoAnswer[account].Get() : 0;
}

bool CallAccounts::GetAccontNeedRegLed(int account) {
    return IsSipAccount(account) && StateOf(account) == kAccountRegistering;
}

int CallAccounts::GetLineConfig(int line, int& type, int& account) {
    if (line < 0 || line >= kConfigurableLines)
        return -1;
    type = item::kLineConfigType[line].Get();
    if (!ProgrammableKeys::Allows(KeyTypeList(cfg_get_linekey_list()), type))
        type = kKeyTypeAccount;
    const int configured = item::kLineConfigAccount[line].Get();
    account = configured >= 1 ? configured - 1 : line;
    return 0;
}

int CallAccounts::GetDialAccoutKey() {
    if (GetUIManage()->HasDialDlg() < 1)
        m_dialAccountKey = 0;
    return m_dialAccountKey;
}

int CallAccounts::RegSubscribe(int account) {
    if (!CheckSipAccount(account))
        return -1;
    kt_log_debug("CCallLogic::RegSubscribe aid=%d", account);
    return PostMsgToSip(account, MSG_P2S_REG_SUBSCRIBE);
}

int CallAccounts::HotelingSubscribe(int account, int lParam, const HOTELING_DATA_T* login) {
    PostMsgToSip(account, MSG_P2S_HOTELING, account, lParam, login, login ? sizeof *login : 0);
    return 0;
}
