#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "common/Limits.h"
#include "common/Message.h"
#include "common/records/CallFeatures.h"
#include "platform/config/DialRules.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Singleton.h"

/// Typed access to the call features and the action URLs. Setters save without announcing, and record operations
/// return 0 or -1. It remembers the forwarding and do-not-disturb records that were last acted on, so that feature
/// control can tell what changed: those belong to the loop thread, and any thread may call the rest.
class CFeature : public Singleton<CFeature> {
public:
    /// Takes the stored records as the ones acted on.
    int Init(MessageHandler post = nullptr);
    void ShowVersion();

    // `account` is a SIP account or `kWholePhone`. With `updateCache`, feature control will not see a change.
    int GetForward(ForwardKind kind, FORWARD_DATA* rule, int account, const char* operation = __builtin_FUNCTION());
    int GetAlwaysForward(FORWARD_DATA* rule, int account) { return GetForward(ForwardKind::Always, rule, account); }
    int GetBusyForward(FORWARD_DATA* rule, int account) { return GetForward(ForwardKind::Busy, rule, account); }
    int GetNoAnswerForward(FORWARD_DATA* rule, int account) { return GetForward(ForwardKind::NoAnswer, rule, account); }
    int SetAlwaysForward(const FORWARD_DATA* rule, int account, bool updateCache);
    int SetBusyForward(const FORWARD_DATA* rule, int account, bool updateCache);
    int SetNoAnswerForward(const FORWARD_DATA* rule, int account, bool updateCache);
    int GetDndFeature(DND_DATA* dnd, int account);
    int SetDndFeature(const DND_DATA* dnd, int account, bool updateCache);
    int GetDndMode(int account);
    int SetDndMode(int value, int account);
    /// Switches do-not-disturb over in memory at once, so that the next press switches it back, and has it stored
    /// behind the loop (`CWritesBehind`). Once the store answers, `told` runs on the loop: with the switch as stored
    /// and the codes in memory, or with null after a refusal, which is undone in memory first. Until then, the change
    /// report leaves do-not-disturb alone (`UpdateDndFeature`). Returns 0 or -1.
    int ToggleDndBehind(int account, std::function<void(const DND_DATA* stored)> told);

    // Whether the stored record differs from the remembered one, which it then replaces. The time-out does not count.
    bool UpdateAlwaysForward(int account) { return UpdateForward(ForwardKind::Always, account); }
    bool UpdateBusyForward(int account) { return UpdateForward(ForwardKind::Busy, account); }
    bool UpdateNoAnswerForward(int account) { return UpdateForward(ForwardKind::NoAnswer, account); }
    /// False while a press of the switch waits for the store: its answer tells the change.
    bool UpdateDndFeature(int account);
    /// The same for a record that the caller knows the store took.
    bool TakeStoredDnd(int account, const DND_DATA& stored);
    bool IsFWDTimeOutChanged(int account);

    int GetAutoRedial(AUTO_REDIAL_STR* redial);
    int SetAutoRedial(const AUTO_REDIAL_STR* redial);
    int GetCallWaiting(CALL_WAITING_STR* waiting);
    int SetCallWaiting(const CALL_WAITING_STR* waiting);
    int GetCallPark(CALLPARK_STR* park);
    int SetCallPark(const CALLPARK_STR* park);
    int GetHotLine(HOTLINE_STR* hotLine);
    int SetHotLine(const HOTLINE_STR* hotLine);
    int GetIntercom(INTERCOM_STR* intercom);
    int SetIntercom(const INTERCOM_STR* intercom);
    int GetDialNowDelay(DIALNOW_STR* delay);
    int SetDialNowDelay(const DIALNOW_STR* delay);
    int GetACDTimer(ACD_STR* timer);
    int SetACDTimer(const ACD_STR* timer);
    int GetDialSearchData(DIAL_SEARCH_STR* search);
    int GetSpeedDail(SPEEDDIAL_STR* list);
    /// Leaves the entries without a number as they are stored.
    int SetSpeedDial(const SPEEDDIAL_STR* list);
    int ClearSpeedDial(int index);

    // The caller frees these lists with `DeleteChain`.
    int GetDialNowList(DIALNOW_DATA_T** list);
    int GetKeySendList(KEY_SEND_LIST_T** list);

    int GetSeparatedMode();
    int GetForwardSeparatedMode() { return GetSeparatedMode(); }
    int SetSeparatedMode(int value);
    int GetDialNowAllEnabled();
    int SetDialNowAllEnabled(int value);
    int GetKeySend();
    int SetKeySend(int value);
    int GetCallCompEnable();
    int SetCallCompEnable(int value);
    int GetAnswerModePriority(int account);  ///< The same for every account.
    int SetAnswerModePriority(int value);
    int GetFwdAsTransEnabled();
    int GetMaxCallTime();
    int GetCanHangUp();
    int GetEarlyDTMFStatus();
    int GetBLFCallType();
    int GetViewHistoryType();
    int GetBalanceEnable();

    /// The URL of an action-URL event, which may be empty; nothing for an event that cannot have one.
    std::optional<std::string> GetActionUrl(int event);
    /// The same, cut to fit the buffer. Returns 0 or -1.
    int GetActionUrl(int event, char* buffer, int size);
    /// Whether any action-URL switch is on.
    bool GetActionUrlEnable();

private:
    struct Remembered {
        std::array<FORWARD_DATA, 3> forwards{};
        DND_DATA dnd{};
        int dndPresses = 0;  ///< Presses that wait for the store; on the loop.
    };

    int SetForward(ForwardKind kind, const FORWARD_DATA* rule, int account, bool updateCache,
                   const char* operation = __builtin_FUNCTION());
    bool UpdateForward(ForwardKind kind, int account, const char* operation = __builtin_FUNCTION());
    Remembered& CacheOf(int account);
    FORWARD_DATA& CacheOf(int account, ForwardKind kind);

    std::array<Remembered, kAccountCount + 1> m_cache;  ///< The whole phone's comes last.
};
