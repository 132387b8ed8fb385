#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/records/Lines.h"

struct HOTELING_DATA_T;

/// The part of call logic that knows the SIP accounts: which one a call goes out on, how its number is rewritten, and
/// whether calls are forwarded. Operations return 0 or -1 unless they say otherwise.
class CallAccounts {
public:
    // Accounts: CallAccounts.cpp.

    static ACCOUNT_INFO_LIST GetAccountList();
    static std::optional<ACCOUNT_INFO_T> GetAccount(int account);
    std::optional<ACCOUNT_INFO_T> GetDefaultAccount() const { return GetAccount(m_defaultAccount); }
    static bool IsRegistered(int account);
    static std::optional<int> FirstRegisteredAccount();

    void SetDefAccountID(int account);
    int GetDefAccountID() const { return m_defaultAccount; }
    void SetCurAccountID(int account) { m_currentAccount = account; }
    int GetCurAccountID() const { return m_currentAccount; }
    /// The account on which the forwarding and do-not-disturb keys act, or `kWholePhone`.
    int GetDefAccountIDOfFeatureKey() const;

    /// The registered account to call on, or -1. A SIP account stands for itself. Any other value picks the account
    /// that matches the server and the user, as far as they are given; else the default account; else the first.
    int GetValidAccountID(int account, std::string_view user = {}, std::string_view server = {}, int port = 0) const;
    /// The registered account that matches in all three, or -1.
    static int GetAccountID(std::string_view user, std::string_view server, int port);

    static int GetAutoanswerMode(int account);
    /// Whether the account is still registering.
    static bool GetAccontNeedRegLed(int account);
    /// The type and account of line key 0 to 2.
    static int GetLineConfig(int line, int& type, int& account);
    void SetDialAccoutKey(int key) { m_dialAccountKey = key; }
    /// 0 once the dial screen has closed.
    int GetDialAccoutKey();

    static int RegSubscribe(int account);
    /// `login` may be null.
    static int HotelingSubscribe(int account, int lParam, const HOTELING_DATA_T* login);

    // Numbers: DialRules.cpp.

    /// The number as it is to be dialled: rewritten by the first rule that matches, or else with the area code.
    static std::string ProcessDialRule(int account, std::string_view number);
    /// The pattern of the last rule with this replacement.
    static std::optional<std::string> SearchDialRulePrefix(int account, std::string_view replacement);
    /// Trims the number. One that is an IPv4 address, with "*" for "." where that is allowed, is left in dotted form.
    static bool IsIPAddrFormat(std::string& number);

    // Forwarding, of the whole phone or the default account: Forwarding.cpp.

    /// Whether some kind of forwarding is on and has a target.
    bool GetFwdMode();
    /// Off switches every kind off; on restores the kinds that were remembered and have a target. False, with the
    /// switches as the store holds them, when the store refuses.
    bool SetFwdMode(bool on);
    /// Remembers which kinds are on.
    void SetFwdLastMode();
    bool GetFwdLastMode() const;

    struct NoAnswerForward {
        std::string target;
        int delaySeconds = 0;
    };
    /// Nothing unless this device is to forward the account's unanswered calls.
    static std::optional<NoAnswerForward> NoAnswerForwardOf(int account);

private:
    int ForwardScope() const;
    bool& ForwardState();

    int m_defaultAccount = 0;
    int m_currentAccount = -1;
    int m_dialAccountKey = 0;
    std::array<bool, kAccountCount + 1> m_forwardStates{};  ///< The last is the whole phone's.
};
