#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callfeatures/BLFKey.h"
#include "callfeatures/BLFRetries.h"
#include "common/Limits.h"
#include "common/Message.h"
#include "platform/config/LineKeys.h"
#include "platform/util/Singleton.h"

/// The timers that call control runs for the busy-lamp field. Call logic's ids lie in the same range.
enum BlfTimerId : int {
    TIMER_ID_BLF_LED = 4,
    TIMER_ID_BLF_LIST_RETRY = 256,  ///< Plus the account.
    TIMER_ID_BLF_KEY_RETRY = 4096,  ///< Once a second while a party waits to be subscribed again.
};

/// The busy-lamp field: which parties the line keys watch, what each is doing, and the subscriptions that the SIP
/// processes hold for them. A BLF key watches the party that it is set to; a BLF-list key is given one by the list that
/// its account's server delivers. It belongs to the loop thread.
class CBLFLogic : public Singleton<CBLFLogic> {
public:
    static constexpr int kAllAccounts = -1;
    static constexpr int kWhichState = 0;
    static constexpr int kWhichSecondState = 1;

    struct ListCodes {
        std::string pickUp;
        std::string inCall;
    };

    // The keys and their states: BLFLogic.cpp.

    CBLFLogic();
    /// `post` must bring the notices to call control, which runs the timers.
    int Init(MessageHandler post);
    int PostMessage(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0, void* data = nullptr, int len = 0) const;

    /// A `BlfState`, or the second state. Only the former comes with the pick-up flag.
    int GetBLFState(int keyCode, int which, int* pickUp = nullptr) const;
    bool IsBLFPickUpRequired() const;
    void ResetBLFPickUpFlag() { m_pickUpReported = false; }
    /// Since it was last asked.
    bool IsBLFLedChanged();
    /// The caller frees the list with `DeleteChain`.
    void GetPickUpList(BLF_LINKED_LIST_ITEM_T** list) const;
    /// The pick-up code and key code of the BLF key that watches the number, if one does. True when it has a code.
    bool GetBLFKeyPrm23(int account, std::string_view number, std::string& code, int& keyCode) const;
    static ListCodes GetBLFListCode(int account);

    /// The account's list keys, or all its keys, stop being monitored.
    void ResetBlfListItems(int account, bool all);
    /// The same, and the list keys lose their parties.
    void ResetBlfListItemsAndLEDs(int account, bool all);
    void ResetBlfStateByListenName(int account, std::string_view name);

    /// Both count the DSS keys after the line keys, and give -1 for anything else.
    static int KeyCodeSwitchID(int keyCode);
    static int IDSwitchKeyCode(int index);

    // Notifications: BLFNotifications.cpp.

    /// `wParam` is the account. Returns 0 when the labels of keys may have changed, else -1.
    int OnSipNotifyMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);
    int OnRecvNotifyResult(int account, const BLF_LIST_STR_T* list);

    // A change of the keys' settings: BLFKeyUpdate.cpp.

    /// For one account that has registered, or `kAllAccounts`. Returns whether a subscription pass should follow, and
    /// sets `labelsChanged` when the screens must redraw the keys.
    bool UpdateBLFKeyConfig(bool& labelsChanged, int account);
    void ResetCombinedItemByIndex(int index);
    void CopyCombinedItem(BLF_COMBINE_STR& to, const BLF_COMBINE_STR& from);

    // Subscriptions: BLFSubscriptions.cpp.

    /// Sends what is due for an account, or for `kWholePhone`.
    int OnSendBLFSubscribe(int account);
    /// Ends the account's list if its URI has changed. Returns whether a subscription pass should follow.
    bool CancelLastURI(int account);
    int OnRecvBLFTerminated(int account, std::optional<std::string_view> uri);
    int OnRecvSubscribeAnswered(int account, std::optional<std::string_view> uri);
    int OnRecvSubscribeFailedAnswer(int account, int status, std::optional<std::string_view> uri);
    int SetTimer(int id, int periodTicks) const;
    int KillTimer(int id) const;
    void OnTimer(int id);

private:
    struct Key : BLF_COMBINE_STR {
        int index = 0;
        LineKeySetting setting;     ///< As of the last key update.
        bool seenAsBlfKey = false;  ///< By that update.

        bool IsBlfKeyOf(int account) const;
        bool IsListKeyOf(int account) const;
        /// How the SIP process names the party.
        std::string_view MonitoredUser() const;
    };
    using Keys = std::array<Key, MAX_BLF_KEY_NUMBER>;

    struct Account {
        bool combinesCalls = false;
        bool keysUpdated = false;   ///< For this account alone, since it was last reset.
        bool listReceived = false;  ///< Since the list was last subscribed.
        std::string lastListUri;
    };

    static void SetListMember(Key& key, std::string_view label, std::string_view value);

    int LoadBlfListItems(int account, const BLF_LIST_STR_T& list);
    void ShowOnBlfKeys(int account, const BLF_LIST_ITEM_T& call);
    bool ShowOnListKeys(int account, const BLF_LIST_ITEM_T& call);
    bool PlaceListMember(int account, const BLF_LIST_ITEM_T& call);
    void ShowOnlyCall(Key& key, const BLF_LIST_ITEM_T& call);

    static int CountListKeys(const Keys& keys);
    bool TakeSetting(Key& key, const LineKeySetting& setting, bool& labelsChanged);
    bool LeadsItsParty(const Key& key) const;
    void Monitor(Key& key, const Keys& before);
    void DropWhatIsUnused(Key& key, const LineKeySetting& before);

    void SubscribeList(int account, const std::string& uri);
    void SubscribeKey(Key& key);
    void RetryList(int account);
    void RetryLater(int account, std::string_view uri);
    void RetryDueParties();
    void RetryParty(const BlfRetries::Party& retry);

    Keys m_keys;
    std::array<Account, kAccountCount> m_accounts;
    static constexpr uint32_t kRetrySeconds = 120;

    BlfRetries m_retries{kRetrySeconds};
    uint32_t m_retrySeconds = 0;  ///< Counted while parties wait, and free to wrap.
    bool m_listsDue = true;       ///< The next pass subscribes the lists afresh.
    bool m_ledChanged = false;
    bool m_pickUpReported = false;
    MessageHandler m_post = nullptr;
};
