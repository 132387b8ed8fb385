/*
 * Runs the busy-lamp keys against a simulated SIP process: keys are written and announced, the
 * subscriptions that result are read back, and answers, reports and terminations are fed in. Lamp
 * states, dialled numbers and the messages that reach a probe screen show the outcome. Keys that
 * watch the same party on the same account share one subscription, so many tests check that no
 * extra request goes out. Requests returns only what is new since its last call, which makes the
 * order of those calls part of each test. Later fixtures add combined calls and the watching of a
 * dialled party.
 */
#include "ScreenProbe.h"
#include "callfeatures/BLFLogic.h"
#include "callfeatures/CallCompControl.h"
#include "callfeatures/Talking.h"
#include "calls/CallControl.h"
#include "calls/CallLogic.h"
#include "common/DataIds.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/messages/CallNotices.h"
#include "common/messages/Control.h"
#include "common/messages/Sip.h"
#include "common/messages/SipRequests.h"
#include "core/Control.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Linked.h"
#include "support/SipPeer.h"

namespace {

// One call in a report. The defaults describe an idle party, and tests fill the fields by
// position, so their order matters.
struct PartyCall {
    std::string party;
    int state = kBlfIdle;
    int pickUp = 0;
    std::string dialog, other;
    int secondState = 0;
};

BLF_LIST_ITEM_T Item(const PartyCall& call) {
    BLF_LIST_ITEM_T item{.nPickUp = call.pickUp, .nState = call.state, .nSecondState = call.secondState};
    CopyText(item.szListenLocalUserName, call.party);
    // The display name differs from the user name so that a test can tell a key's label from its
    // value.
    CopyText(item.szListenLocalDisplayName, "Room " + call.party);
    CopyText(item.szDialogID, call.dialog);
    CopyText(item.szListenRemoteUserName, call.other);
    return item;
}

class BusyLamps : public CallStation {
protected:
    static CBLFLogic& Logic() { return *CBLFLogic::GetInstance(); }
    static int State(int key) { return Logic().GetBLFState(kFirstLineKey + key, CBLFLogic::kWhichState); }
    // Every key owns 16 consecutive items: type, value, line, code and label at offsets 0 to 4.
    // The value of key 2 is therefore item 33.
    static TextItem KeyItem(int key, int offset) { return {section::kProgrammableKeys, 16 * key + offset}; }

    static void SetKey(int key, KeyType type, std::string_view value, std::string_view code = "", int line = 1) {
        KeyItem(key, 0).Set(std::to_string(type));
        KeyItem(key, 1).Set(value);
        KeyItem(key, 2).Set(std::to_string(line));
        KeyItem(key, 3).Set(code);
    }
    void KeysChanged() { Announce(section::kProgrammableKeys); }

    void Notify(const std::vector<PartyCall>& calls, bool fromList = false) {
        BLF_LIST_STR_T list{};
        for (const PartyCall& call : calls)
            list.items[list.nCount++] = Item(call);
        // The flag is set on the first item alone and stands for the whole report.
        list.items[0].nFromList = fromList;
        sip.Send(MSG_S2P_BLF_NOTIFY, 0, kBlfResultList, list);
    }
    // A status of 0 accepts the subscription; tests pass 481 or 486 to refuse it.
    void Answer(std::string_view uri, int status = 0) { sip.Send(MSG_S2P_BLF_SUBSCRIBE_ANSWERED, 0, status, uri); }
    void Terminated(std::string_view uri) { sip.Send(MSG_S2P_BLF_NOTIFY, 0, kBlfTerminated, uri); }

    /// The subscription requests since the last call, as "wParam,lParam URI/length".
    std::vector<std::string> Requests() {
        std::vector<std::string> requests;
        // In the result the first number is 1 for a single party and 0 for a list. The second is 0
        // to subscribe, 1 to cancel and 2 to watch a dialled party. The length is that of the
        // whole payload in bytes.
        for (const SentMessage& sent : sip.Requests(MSG_P2S_BLF_SUBSCRIBE))
            requests.push_back(
                Format("%u,%u %s/%zu", sent.wParam, sent.lParam, sent.TextAt(0).c_str(), sent.data.size()));
        // The peer keeps every request, so those returned before are cut off the front. With 3
        // seen and 5 in total, the first 3 go and m_seen becomes 5; exchange stores the full count
        // before erase shortens the list.
        requests.erase(requests.begin(), requests.begin() + std::exchange(m_seen, requests.size()));
        return requests;
    }

    static std::vector<BLF_LIST_ITEM_T> PickUpList() {
        BLF_LINKED_LIST_ITEM_T* list = nullptr;
        // The chain that comes back belongs to the caller. Its items are copied out before
        // DeleteChain frees it.
        EXPECT_EQ(CControl::GetActive()->GetData(DLG_ID_NONE, DATA_ID_PICKUP_LIST, &list), 0);
        std::vector<BLF_LIST_ITEM_T> calls;
        for (const BLF_LINKED_LIST_ITEM_T& node : Linked(list))
            calls.push_back(node.item);
        DeleteChain(list);
        return calls;
    }

    /// The idle screen acts on the release of a line key, which this model's dialog manager does not pass on.
    void UseKeyWhileIdle(int key) {
        GetUIManage()->Top()->OnLineKeyFeature(kFirstLineKey + key);
        Settle();
    }

    void EndCall() {
        sip.Finish(sip.LastPlaced());
        Advance(5s);
    }

    // How many requests have been returned already. Setting it to the current total skips requests
    // that a test does not care about.
    size_t m_seen = 0;
    ScreenProbe::Told m_told;
};

TEST_F(BusyLamps, AKeyIsSubscribedOnceItsAccountRegistersAndFollowsItsParty) {
    SetKey(0, kKeyTypeSpeedDial, "sip:201@pbx");
    SetKey(1, kKeyTypeBlf, "sip:201@pbx");
    SetKey(2, kKeyTypeBlf, "301", "", 2);
    KeysChanged();
    // Key 0 names the same party but is a speed dial and asks for nothing. Key 2 is on account 1,
    // so its request waits for that account to register.
    EXPECT_THAT(Requests(), ElementsAre("1,0 sip:201@pbx/64"));
    sip.Register(1);
    sip.Register(0);
    EXPECT_THAT(Requests(), ElementsAre("1,0 301/64"));

    // A lamp is unknown until the server accepts the subscription, and only then idle.
    EXPECT_EQ(State(1), kBlfUnknown);
    Answer("sip:201@pbx");
    EXPECT_EQ(State(1), kBlfIdle);
    // The report is for account 0, so its entry for 301 must not light key 2, which watches 301 on
    // account 1. The entry without a party is passed over.
    Notify({{"301", kBlfRinging}, {"", kBlfRinging}, {.party = "201", .state = kBlfInCall, .secondState = 1}});
    EXPECT_EQ(State(1), kBlfInCall);
    EXPECT_EQ(Logic().GetBLFState(KEY_CODE_LINE_2, CBLFLogic::kWhichSecondState), 1);
    EXPECT_EQ(State(2), kBlfUnknown);
    EXPECT_EQ(Logic().GetBLFState(KEY_CODE_DSS_1, CBLFLogic::kWhichState), -1);

    sip.Send(MSG_S2P_RESET_MWI, 0);
    EXPECT_EQ(State(1), kBlfUnknown);
    // Skips what was sent up to now, so that the check below sees only what the new registration
    // causes.
    m_seen = sip.Requests(MSG_P2S_BLF_SUBSCRIBE).size();
    Advance(1s);
    sip.Register(0);
    EXPECT_THAT(Requests(), ElementsAre("1,0 sip:201@pbx/64"));
}

TEST_F(BusyLamps, APartyKeepsItsSubscriptionWhileAnyKeyWatchesIt) {
    SetKey(1, kKeyTypeBlf, "201");
    KeysChanged();
    Notify({{"201", kBlfInCall}});
    Requests();

    // The party moves from key 1 to keys 0 and 2 in one change. The subscription stays, and the
    // new keys show the known state without a new report.
    SetKey(0, kKeyTypeBlf, "201");
    SetKey(1, kKeyTypeNone, "");
    SetKey(2, kKeyTypeBlf, "201");
    KeysChanged();
    EXPECT_THAT(Requests(), IsEmpty());
    EXPECT_EQ(State(0), kBlfInCall);
    Notify({{"201", kBlfRinging}});
    EXPECT_EQ(State(2), kBlfRinging);

    SetKey(0, kKeyTypeBlf, "202");
    KeysChanged();
    EXPECT_THAT(Requests(), ElementsAre("1,0 202/64"));
    EXPECT_EQ(State(0), kBlfUnknown);
    EXPECT_EQ(State(2), kBlfRinging);

    // Key 2 keeps the text 201 but no longer as a busy lamp, so the party has no watcher left.
    // Both cancellations go out before the new subscription.
    SetKey(0, kKeyTypeBlf, "203");
    SetKey(2, kKeyTypeRedial, "201");
    KeysChanged();
    EXPECT_THAT(Requests(), ElementsAre("1,1 202/256", "1,1 201/256", "1,0 203/64"));
}

TEST_F(BusyLamps, AKeyThatMovesBeforeRegistrationIsStillSubscribed) {
    SetKey(0, kKeyTypeBlf, "301", "", 2);
    KeysChanged();
    // The first key is gone before account 1 registers; what waits has to be the party and not the
    // key.
    SetKey(0, kKeyTypeNone, "");
    SetKey(1, kKeyTypeBlf, "301", "", 2);
    KeysChanged();
    sip.Register(1);
    EXPECT_THAT(Requests(), ElementsAre("1,0 301/64"));
}

TEST_F(BusyLamps, AListFillsItsKeysAndIsReplacedWhenItsUriChanges) {
    item::kBlfListUri[0].Set("floor1");
    SetKey(0, kKeyTypeBlfList, "");
    SetKey(2, kKeyTypeBlfList, "");
    KeysChanged();
    EXPECT_THAT(Requests(), ElementsAre("0,0 floor1/64"));
    // Nothing has been reported for the first list yet, so the new one is requested at once
    // without a cancellation.
    Set(item::kBlfListUri[0], "floor2");
    EXPECT_THAT(Requests(), ElementsAre("0,0 floor2/64"));

    // List keys are filled in key order: key 0 takes 201, key 2 takes 202, and 203 finds no key.
    // The shorter report that follows updates 201 and leaves key 2 alone.
    Notify({{"201", kBlfIdle}, {"202", kBlfInCall}, {"203", kBlfRinging}}, true);
    Notify({{"201", kBlfRinging}}, true);
    EXPECT_EQ(KeyItem(2, 1).Get(), "202");
    EXPECT_EQ(KeyItem(2, 4).Get(), "Room 202");
    EXPECT_EQ(State(0), kBlfRinging);
    EXPECT_EQ(State(2), kBlfInCall);
    // Announcements that change nothing must not cause new subscriptions.
    Announce(0);
    KeysChanged();
    EXPECT_THAT(Requests(), IsEmpty());

    // This list has been reported, so it is cancelled first and its keys are emptied. The new list
    // is requested only once the old one is reported terminated.
    Set(item::kBlfListUri[0], "floor3");
    EXPECT_THAT(Requests(), ElementsAre("0,1 floor2/64"));
    EXPECT_EQ(KeyItem(2, 1).Get(), "");
    Terminated("floor2");
    EXPECT_THAT(Requests(), ElementsAre("0,0 floor3/64"));

    Notify({{"301", kBlfIdle}}, true);
    // A list report for an account whose registration has failed empties the keys, although it
    // names a party.
    item::kRegistrationState[0].Set(kAccountRegistrationFailed);
    Notify({{"301", kBlfRinging}}, true);
    EXPECT_EQ(KeyItem(0, 1).Get(), "");
    EXPECT_EQ(State(0), kBlfUnknown);
}

TEST_F(BusyLamps, RefusedAndTerminatedSubscriptionsAreSentAgain) {
    item::kBlfListUri[0].Set("list");
    SetKey(0, kKeyTypeBlf, "201");
    SetKey(1, kKeyTypeBlf, "202");
    SetKey(2, kKeyTypeBlfList, "");
    KeysChanged();
    Requests();

    // A refusal is retried after 120 s. The list goes out between 119 s and 121 s. Party 201 is
    // refused again at 60 s, which starts its wait afresh, so it follows by 181 s. A single party
    // refused with 486 is not retried, nor is 999, which no key watches.
    Answer("list", 486);
    Answer("201", 481);
    Answer("202", 486);
    Answer("999", 481);
    Advance(60s);
    Answer("201", 481);
    Advance(59s);
    EXPECT_THAT(Requests(), IsEmpty());
    Advance(2s);
    EXPECT_THAT(Requests(), ElementsAre("0,0 list/64"));
    Advance(60s);
    EXPECT_THAT(Requests(), ElementsAre("1,0 201/64"));
    Advance(125s);
    EXPECT_THAT(Requests(), IsEmpty());

    // A termination is no refusal: the party is requested again without a wait, and the list along
    // with it.
    Terminated("202");
    EXPECT_THAT(Requests(), ElementsAre("1,0 202/64", "0,0 list/64"));
}

// The parties that wait used to be told apart by a number that only fell back to 0 when none waited, and past 61439
// it named no timer: two parties that the server refuses now and then kept it from ever falling back.
class LongRefusals : public BusyLamps, public testing::WithParamInterface<int> {};

TEST_P(LongRefusals, ARefusedPartyIsSentAgainHoweverManyWereRefusedBefore) {
    SetKey(0, kKeyTypeBlf, "201");
    KeysChanged();
    Requests();
    // No key watches these parties, so they fill the waiting list but must not cause a request of
    // their own.
    for (int party = 0; party < GetParam(); ++party)
        Answer(std::to_string(1000 + party), 481);
    Answer("201", 481);
    // Well past the 120 s delay, so a request that is still absent was lost and not merely late.
    Advance(400s);
    EXPECT_THAT(Requests(), ElementsAre("1,0 201/64"));
}

INSTANTIATE_TEST_SUITE_P(AtTheOldEdge, LongRefusals, testing::Values(61439, 61440));

TEST_F(BusyLamps, BadReportsChangeNothing) {
    item::kBlfListUri[0].Set("list");
    SetKey(0, kKeyTypeBlf, "201");
    SetKey(1, kKeyTypeBlfList, "");
    KeysChanged();
    Requests();
    EXPECT_EQ(Logic().OnRecvBLFTerminated(0, std::nullopt), -1);
    EXPECT_EQ(Logic().OnRecvSubscribeAnswered(0, std::nullopt), -1);
    // A count below zero must not be taken for a length.
    BLF_LIST_STR_T list{.nCount = -1, .items = {Item({"201", kBlfRinging})}};
    sip.Send(MSG_S2P_BLF_NOTIFY, 0, kBlfResultList, list);
    list.nCount = 1000;
    // Key 0 does watch 201, but on account 0. Reports under other numbers must neither light its
    // lamp nor index past the accounts.
    for (const uint32_t account : {3u, 16u, 0x7fffffffu, 0xffffffffu}) {
        sip.Send(MSG_S2P_BLF_NOTIFY, account, kBlfResultList, list);
        sip.Send(MSG_S2P_BLF_NOTIFY, account, kBlfTerminated, "201");
        sip.Send(MSG_S2P_BLF_SUBSCRIBE_ANSWERED, account, 481, "201");
    }
    // The same messages without any payload.
    sip.Send(MSG_S2P_BLF_NOTIFY, 0, kBlfResultList);
    sip.Send(MSG_S2P_BLF_NOTIFY, 0, kBlfTerminated);
    sip.Send(MSG_S2P_BLF_SUBSCRIBE_ANSWERED, 0, 481);
    // Longer than the 120 s retry delay, so a retry wrongly queued by one of these messages would
    // show up.
    Advance(3min);
    EXPECT_EQ(State(0), kBlfUnknown);
    EXPECT_THAT(Requests(), IsEmpty());
}

TEST_F(BusyLamps, TheScreensLearnOfNewLabelsAndOfCallsToPickUp) {
    SetKey(0, kKeyTypeBlf, "201");
    SetKey(1, kKeyTypeBlfList, "");
    KeysChanged();
    ScreenProbe::Open(DLG_ID_CONTACT_LIST, m_told);
    // Returns the information messages that one report causes. Exchange empties the record, so
    // that each expectation sees its own report only.
    const auto toldOf = [&](const PartyCall& call, bool fromList = false) {
        Notify({call}, fromList);
        std::erase_if(m_told.messages, [](uint32_t msg) { return ClassOf(msg) != MessageClass::Information; });
        return std::exchange(m_told.messages, {});
    };
    EXPECT_THAT(toldOf({"201", kBlfRinging, 1}), ElementsAre(MSG_INFO_BLF_NO_PICKUP));
    // The same kind of ringing call gave "no pick-up" above while the prompt was off. The list
    // report also labels key 1, so the change of labels is told first.
    item::kBlfPickUpPrompt.Set(1);
    EXPECT_THAT(toldOf({"301", kBlfRinging, 1}, true), ElementsAre(MSG_INFO_BLF_CHANGED, MSG_INFO_BLF_PICKUP));
    EXPECT_THAT(toldOf({"201", kBlfInCall}), ElementsAre(MSG_INFO_BLF_NO_PICKUP));
}

// The screens are not told of a refresh, but they do see the notices that set and kill its timer.
TEST_F(BusyLamps, ALampRefreshWithinTwoSecondsOfTheLastIsHeldBack) {
    SetKey(0, kKeyTypeBlf, "201");
    KeysChanged();
    // Puts distance between the refresh caused by the new key and the first report, which would
    // otherwise be held back itself.
    Advance(3s);
    ScreenProbe::Open(DLG_ID_CONTACT_LIST, m_told);
    // The last notice tells the state: a timer just set means that a refresh is waiting, and a
    // killed one that none is. There must be at least one message.
    const auto isHeldBack = [&] { return m_told.messages.back() == MSG_C2P_SET_TIMER; };

    Notify({{"201", kBlfRinging}});
    EXPECT_FALSE(isHeldBack());
    Notify({{"201", kBlfInCall}});
    Advance(400ms);
    // After this last change the timer is still set at 400 ms and killed by 600 ms, so the held
    // refresh covers the latest state.
    Notify({{"201", kBlfIdle}});
    Advance(400ms);
    EXPECT_TRUE(isHeldBack());
    Advance(200ms);
    EXPECT_EQ(m_told.messages.back(), MSG_C2P_KILL_TIMER);
    Advance(1s);
    Notify({{"201", kBlfRinging}});
    EXPECT_FALSE(isHeldBack());
}

/// No account has registered yet, so nothing has lit a lamp since the device started.
class LampsAtStart : public DoorStation {
protected:
    ScreenProbe::Told m_told;
};

TEST_F(LampsAtStart, TheFirstLampChangeIsShownAtOnce) {
    ScreenProbe::Open(DLG_ID_CONTACT_LIST, m_told);
    // The test means something only this early: a time of last refresh that starts at 0 would look
    // recent during the first two seconds.
    ASSERT_LT(Clock::Uptime(), 2s);
    // This fixture has no SetKey, so the type, value and line of key 0 are written item by item.
    TextItem{section::kProgrammableKeys, 0}.Set(std::to_string(kKeyTypeBlf));
    TextItem{section::kProgrammableKeys, 1}.Set("201");
    TextItem{section::kProgrammableKeys, 2}.Set("1");
    Announce(section::kProgrammableKeys);
    EXPECT_EQ(m_told.messages.back(), MSG_C2P_KILL_TIMER) << "the refresh is not held back";
}

// Two keys on one party must agree at every step. The setting is made before the device starts.
class CombinedLamps : public BusyLamps {
    void BeforeBoot() override {
        item::kBlfCombinesCalls[0].Set(1);
        SetKey(0, kKeyTypeBlf, "201");
        SetKey(1, kKeyTypeBlf, "201");
    }
};

TEST_F(CombinedLamps, AKeyShowsAllTheCallsOfItsParty) {
    // The lamp weighs all dialogs together. Ringing b outranks a, which is in a call; the end of
    // x, which was never reported, changes nothing; when a ends, b still holds the lamp. A report
    // of kBlfUnknown shows idle although no report ended d.
    const std::pair<PartyCall, int> steps[] = {
        {{"201", kBlfInCall, 0, "a"}, kBlfInCall},  {{"201", kBlfRinging, 0, "b"}, kBlfRinging},
        {{"201", kBlfIdle, 0, "x"}, kBlfRinging},   {{"201", kBlfInCall, 0, "b"}, kBlfInCall},
        {{"201", kBlfIdle, 0, "a"}, kBlfInCall},    {{"201", kBlfIdle, 0, "b"}, kBlfIdle},
        {{"201", kBlfInCall, 0, "c"}, kBlfInCall},  {{"201", kBlfInCall, 0, "d"}, kBlfInCall},
        {{"201", kBlfUnknown, 0, "c"}, kBlfIdle},   {{"201", kBlfInCall, 0, "e"}, kBlfInCall},
        {{"201", kBlfRinging, 1, "f"}, kBlfRinging}};
    for (const auto& [call, shown] : steps) {
        Notify({call});
        EXPECT_EQ(State(0), shown) << call.dialog;
        EXPECT_EQ(State(1), shown) << call.dialog;
    }
    // Of all the calls reported, only f both rings and may be picked up.
    const auto calls = PickUpList();
    ASSERT_THAT(calls, SizeIs(1));
    EXPECT_STREQ(calls[0].szDialogID, "f");
}

TEST_F(BusyLamps, AKeyPicksUpJoinsOrCallsAsItsPartyStands) {
    // The account's code serves keys that have none: key 0 dials its own "**" before 201, key 1
    // falls back to "*97" before 202.
    item::kBlfListPickupCode[0].Set("*97");
    SetKey(0, kKeyTypeBlf, "201", "**");
    SetKey(1, kKeyTypeBlf, "202");
    KeysChanged();
    const struct {
        int key;
        PartyCall call;
        const char* inCallCode;
        const char* dialled;
    } cases[] = {{0, {"201", kBlfRinging, 1}, "", "**201"},
                 {1, {"202", kBlfRinging, 1}, "", "*97202"},
                 {0, {"201", kBlfRinging, 0}, "*33", "201"},
                 {0, {"201", kBlfInCall}, "*33", "*33201"},
                 {1, {"202", kBlfInCall}, "", "202"}};
    for (const auto& c : cases) {
        // The code for joining applies to a party in a call only: with "*33" set, a ringing party
        // that cannot be picked up is dialled plainly as 201.
        item::kBlfListBargeCode[0].Set(c.inCallCode);
        Notify({c.call});
        UseKeyWhileIdle(c.key);
        ASSERT_THAT(sip.Dialled(), Not(IsEmpty()));
        EXPECT_EQ(sip.Dialled().back(), c.dialled);
        EndCall();
    }

    // With the pick-up call on the screen, the same key ends that call instead of placing another,
    // so the total grows by one only.
    Notify({{"201", kBlfRinging, 1}});
    UseKeyWhileIdle(0);
    PressKey(KEY_CODE_LINE_1);
    EXPECT_THAT(sip.Dialled(), SizeIs(std::size(cases) + 1));
    EXPECT_EQ(StatusOf(sip.LastPlaced()), kCallNone);
}

TEST_F(BusyLamps, AKeyTransfersTheCallOnTheScreen) {
    SetKey(1, kKeyTypeBlf, "201");
    KeysChanged();
    // Sets how the key treats a call in progress, places and answers a call to 100, then presses
    // the key.
    const auto talkAndPress = [&](int callType) {
        item::kBlfCallType.Set(callType);
        GetCallControl()->DialOut(0, "100", kCallFlagListed, 0);
        // Read before the key is pressed, because an attended transfer places a second call that
        // would then be the last.
        const int call = sip.LastPlaced();
        sip.Establish(call);
        PressKey(KEY_CODE_LINE_2);
        return call;
    };
    // Type 1 hands the call over directly in a single transfer request, without dialling the
    // party.
    const int blind = talkAndPress(1);
    const auto transfers = sip.Requests(MSG_P2S_TRANSFER);
    ASSERT_THAT(transfers, SizeIs(1));
    EXPECT_EQ(transfers[0].wParam, blind);
    EXPECT_EQ(transfers[0].TextAt(0), "201");
    EndCall();

    // Type 2 holds the first call and dials the party. The new call carries the ID of the held
    // one, which ties the two together for the transfer.
    const int attended = talkAndPress(2);
    EXPECT_THAT(sip.Dialled(), ElementsAre("100", "100", "201"));
    EXPECT_EQ(StatusOf(attended), kCallHeld);
    EXPECT_EQ(GetCallLogicInstance()->GetCallDataByID(sip.LastPlaced())->transfer_cid, attended);
}

TEST_F(BusyLamps, APickUpRequestDialsTheCodeOrAsksTheSipProcess) {
    SetKey(0, kKeyTypeBlf, "201", "**");
    SetKey(1, kKeyTypeBlf, "202");
    SetKey(2, kKeyTypeBlf, "203");
    KeysChanged();
    EXPECT_THAT(PickUpList(), IsEmpty());
    // The three differ in what they offer: 201 has a key code and another party, 202 has only the
    // other party, and 203 has neither.
    Notify({{"201", kBlfRinging, 1, "a", "555"}, {"202", kBlfRinging, 1, "b", "556"}, {"203", kBlfRinging, 1, "c"}});
    const auto calls = PickUpList();
    ASSERT_THAT(calls, SizeIs(3));

    Receive(MSG_CTRL_BLF_PICKUP_DIAL, 0, 0, calls[0]);
    EndCall();
    Receive(MSG_CTRL_BLF_PICKUP_DIAL, 0, 0, calls[2]);
    EXPECT_THAT(sip.Dialled(), ElementsAre("**201", "203")) << "without the other party, the key dials";
    EndCall();
    // Without a key code but with the other party known, the pick-up is left to the SIP process,
    // which is given the dialog and that party.
    Receive(MSG_CTRL_BLF_PICKUP_DIAL, 0, 0, calls[1]);
    const auto requests = sip.Requests(MSG_P2S_BLF_PICKUP);
    ASSERT_THAT(requests, SizeIs(1));
    // The payload is checked as raw bytes: size 600, the dialog at offset 8 and the other party at
    // 200.
    EXPECT_THAT(requests[0].data, SizeIs(600));
    EXPECT_EQ(requests[0].TextAt(8), "b");
    EXPECT_EQ(requests[0].TextAt(200), "556");
}

class CallCompletion : public BusyLamps {
protected:
    static CCallCompControl& Completion() { return *CCallCompControl::GetInstance(); }

    // Returns the ID of the new call. Settle comes first so that the call has been placed by the
    // time it is read.
    int Dial(std::string_view number) {
        GetCallControl()->DialOut(0, number, kCallFlagListed, 0);
        Settle();
        return sip.LastPlaced();
    }

    void BeforeBoot() override { item::kCallCompletionEnable.Set(1); }
};

TEST_F(CallCompletion, OneDialledPartyIsWatchedUntilItAnswers) {
    // A busy-lamp key already names 300, so dialling it starts no second subscription.
    SetKey(0, kKeyTypeBlf, "300");
    Dial("300");
    EndCall();
    EXPECT_THAT(Requests(), IsEmpty());

    const int call = Dial("201");
    // One party is watched at a time, so the second call asks for nothing. A termination of 201
    // renews its watch, while one for another party on another account does not.
    Dial("202");
    Terminated("201");
    sip.Register(1);
    sip.Send(MSG_S2P_BLF_NOTIFY, 1, kBlfTerminated, "other");
    EXPECT_THAT(Requests(), ElementsAre("1,2 201/64", "1,2 201/64"));
    // Once the call is answered the watch is cancelled, and a later termination no longer renews
    // it.
    sip.Establish(call);
    Terminated("201");
    EXPECT_THAT(Requests(), ElementsAre("1,1 201/64"));
}

// However the watched call ends unanswered, the watch ends with it, and the next call is watched.
TEST_F(CallCompletion, EveryEndOfTheWatchedCallEndsTheWatch) {
    const std::vector<std::pair<std::string, std::function<void(int)>>> ends = {
        {"the key that placed it, pressed again", [](int) { GetCallControl()->OnSpeedDial(0, 0, "201"); }},
        {"cancelled", [](int call) { CTalking::OnCancel(call); }},
        {"all calls hung up", [](int) { GetCallLogicInstance()->HangUp(kAllCalls); }},
    };
    for (const auto& [end, endCall] : ends) {
        SCOPED_TRACE(end);
        // Each way of ending the call must lead to the same pair of requests, one to watch and one
        // to cancel.
        endCall(Dial("201"));
        Settle();
        EXPECT_THAT(Requests(), ElementsAre("1,2 201/64", "1,1 201/64"));
        // A watch left behind would block this one, because only one party can be watched at a
        // time.
        sip.Fail(Dial("203"));
        Advance(10s);
        EXPECT_THAT(Requests(), ElementsAre("1,2 203/64", "1,1 203/64"));
    }
}

// A failed call that the screens are asked to dial again ends its watch, and the call dialled again begins one.
TEST_F(CallCompletion, ACallToBeDialledAgainAfterItFailedIsWatchedAfresh) {
    item::kAutoRedialEnable.Set(1);
    item::kAutoRedialTimes.Set(1);
    // The failure cancels the first watch even though a redial is due; the new call then opens its
    // own.
    sip.Fail(Dial("201"));
    Advance(10s);
    EXPECT_EQ(GetCallLogicInstance()->GetAutoRedialCount(), 1) << "the redial was asked for";
    EXPECT_THAT(Requests(), ElementsAre("1,2 201/64", "1,1 201/64"));
    Dial("201");
    EXPECT_THAT(Requests(), ElementsAre("1,2 201/64"));
}

TEST_F(CallCompletion, AFailedCallEndsTheWatchUnlessThePartyIsBusy) {
    Dial("201");
    PressKey(KEY_CODE_CANCEL);
    Advance(10s);
    sip.Fail(Dial("203"));
    Advance(10s);
    EXPECT_THAT(Requests(), ElementsAre("1,2 201/64", "1,1 201/64", "1,2 203/64", "1,1 203/64"));

    const int call = Dial("202");
    // The party has to be known as busy when the call fails. The watch then stays, and no
    // cancellation follows the request.
    Notify({{"999", kBlfIdle}, {"202", kBlfInCall}});
    sip.Fail(call, "Busy Here");
    Advance(10s);
    EXPECT_THAT(Requests(), ElementsAre("1,2 202/64"));
    EXPECT_EQ(Completion().OnFailedCall(call), CCallCompControl::kWaitScreen);

    // From here the free party brings up a box. When the party rings again, the call completion
    // screen gives way to the idle one, and once it is free OnFailedCall offers a redial instead
    // of waiting.
    Completion().SetMonitorMode(1);
    ScreenProbe::Open(DLG_ID_CALL_COMPLETION, m_told);
    Notify({{"202", kBlfIdle}});
    EXPECT_THAT(m_told.boxes, SizeIs(1));
    Notify({{"202", kBlfRinging}});
    EXPECT_EQ(Screen(), DLG_ID_IDLE);
    Notify({{"202", kBlfIdle}});
    EXPECT_EQ(Completion().OnFailedCall(call), CCallCompControl::kRedialOffer);
}

}  // namespace
