/*
 * Plays the server that must approve a door opening before the device moves a relay. A swipe, PIN
 * or plate makes the device send a request to the management peer; a test reads it back through
 * Asked, copies its szTraceID into an answer and hands that in with Receive. The trace ID ties an
 * answer to the opening it decides, which is why tests can answer late, twice or in another order.
 * Outcomes are read from the relays that moved and from the history, and Advance runs the clock so
 * that answers and time-outs take effect.
 */
#include "AccessFixture.h"
#include "access/AuthenticationControl.h"
#include "common/records/Interlock.h"
#include "common/records/RemoteKey.h"
#include "common/records/ServerChecks.h"

namespace {

/// A device of the cloud, with Ann (relays 1 and 2) and Bob, who each have a car.
class ServerChecks : public Access {
protected:
    void BeforeBoot() override {
        item::kConnectMode.Set(kConnectCloud);
        item::WiegandRelayEnable(0, 1).Set(1);
        item::kRelayUnlockTypes[0].Set(kEveryUnlockType);
        // The schedule names no hours, and empty hours cover the whole day, so time never decides
        // an opening here.
        const NEW_DOOR_SCHEDULE_T always{.ID = 1, .SourceType = source::kCloud, .Type = AccessScheduleType::Daily};
        ASSERT_EQ(cfg_add_schedules(&always), 0);
        // The relay text pairs a schedule ID with relay digits: "1-12;" gives Ann relays 1 and 2
        // under schedule 1, and "1-1;" gives Bob relay 1 alone.
        StoreCloudUser("Ann", "123456", "1234", "1-12;", "AB123");
        StoreCloudUser("Bob", "654321", "4321", "1-1;", "CD456");
    }

    void StoreCloudUser(const char* id, const char* hex, const char* pin, const char* relays, const char* plate) {
        StoreUser(id, hex, pin, [&](USER_DATA_T& user) {
            user.SourceType = source::kCloud;
            CopyText(user.ScheduleRelay, relays);
            // With a second plate on each user, a match has to search the list instead of relying
            // on a single entry.
            AddCode(user.pLicensePlate, "SPARE" + std::string(id));
            AddCode(user.pLicensePlate, plate);
        });
    }

    template <class Record>
    std::vector<Record> Asked(uint32_t id) const {
        // Reading does not use the messages up: a request read once is still counted at the next
        // call, so a repeat shows as a second element.
        std::vector<Record> records;
        for (const SentMessage& message : Sent(peer::kManagement, id))
            records.push_back(message.As<Record>());
        return records;
    }
    auto PassRequests() const { return Asked<DCLIENT_REQUEST_ANTIPASSBACK_OPEN_DOOR_T>(MSG_P2D_REQUEST_ANTIPASSBACK); }
    auto ParkingRequests() const {
        return Asked<DCLIENT_REQUEST_LICENSEPLATE_OPEN_DOOR_T>(MSG_P2D_REQUEST_LICENSEPLATE_OPEN_DOOR);
    }

    void Answer(const DCLIENT_REQUEST_ANTIPASSBACK_OPEN_DOOR_T& request, bool allowed) {
        // Here nResult is 0 for consent and 1 for refusal. The access mode of 2 differs from the 1
        // in the request, so the history shows which of the two it recorded.
        DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T answer{.nResult = !allowed, .nAccessMode = 2};
        CopyText(answer.szTraceID, request.szTraceID);
        Receive(MSG_D2P_RESPONSE_ANTIPASSBACK_OPEN_DOOR, 0, 0, answer);
        Advance(200ms);
    }

    void Answer(const DCLIENT_REQUEST_LICENSEPLATE_OPEN_DOOR_T& request, bool allowed) {
        // The sense is the reverse of the anti-passback answer: a nResult of 1 lets the car in.
        DCLIENT_CHECK_LICENSE_PLATE_ACK_T answer{.nResult = allowed, .nReason = 4};
        CopyText(answer.szTraceID, request.szTraceID);
        Receive(MSG_D2P_RESPONSE_PARKING_RESTRICTION_OPEN_DOOR, 0, 0, answer);
        Advance(200ms);
    }

    void AcceptTempKey(const char* key) {
        // This answer has no trace ID; the key itself, in both szKey and szCode, is what links it
        // to the PIN that was typed. It also names the relay to open.
        DCLIENT_CHECK_KEY_T answer{.szRelay = "1"};
        CopyText(answer.szKey, key);
        CopyText(answer.szCode, key);
        Receive(MSG_D2P_TEMP_KEY_RESULT, 0, 0, answer);
        Advance(400ms);
    }
};

TEST_F(ServerChecks, AntiPassbackHoldsOnlyItsOwnRelayUntilTheServerAllows) {
    // The item index counts from 0 and relays from 1, so this guards relay 2. Relay 1 is unguarded
    // and moves without waiting.
    Set(item::kServerAntiPassback[1], 1);
    Swipe('A', "123456");
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "1");
    const auto request = PassRequests().at(0);
    EXPECT_EQ(Format("%d %d %s %s", request.nAccessMode, request.nType, request.szRelay, request.szPersonnelID),
              "1 3 2 Ann");

    Answer(request, true);
    EXPECT_EQ(MovedRelays(), "12");
    // The card number is padded to eight digits. The number after it tells the means of entry (1
    // card, 2 PIN, 9 temporary key, 13 plate), and the one after "opened" is the relay.
    EXPECT_EQ(LastEntry(), "Ann 00123456 1 opened 2");
    EXPECT_EQ(History().back().antiPassback, 2);

    Answer(request, true);
    Advance(15s);
    EXPECT_THAT(History(), SizeIs(2)) << "neither a repeated answer nor the time-out ends it again";
}

TEST_F(ServerChecks, EachRelayGetsItsOwnAntiPassbackVerdict) {
    item::kServerAntiPassback[0].Set(1);
    Set(item::kServerAntiPassback[1], 1);
    EnterPin('A', "1234");
    const auto requests = PassRequests();
    ASSERT_THAT(requests, SizeIs(2));
    // The answers come in the reverse order of the requests, so matching them by arrival would
    // open the wrong relay.
    Answer(requests[1], true);
    Answer(requests[0], false);
    EXPECT_EQ(MovedRelays(), "2");
    // After "refused" stands a code for the check that failed: 5 for anti-passback here, 21 for
    // the interlock and 23 for parking further down.
    EXPECT_EQ(LastEntry(), "Ann **** 2 refused 5");
}

TEST_F(ServerChecks, SilentAntiPassbackServerIsAskedTwiceAndTheDoorStaysShut) {
    Set(item::kServerAntiPassback[0], 1);
    Swipe('A', "654321");
    // One request is out after 3.9 s, a second by 7.9 s, and the refusal is recorded by 10.9 s.
    // Silence refuses here, whereas a silent parking server lets the car in.
    Advance(3900ms);
    EXPECT_THAT(PassRequests(), SizeIs(1));
    Advance(4s);
    ASSERT_THAT(PassRequests(), SizeIs(2));
    // The repeat keeps the trace ID, so both requests name the same opening.
    EXPECT_STREQ(PassRequests()[0].szTraceID, PassRequests()[1].szTraceID);
    EXPECT_EQ(LastEntry(), "none");

    Advance(3s);
    EXPECT_EQ(LastEntry(), "Bob 00654321 1 refused 5");
    Answer(PassRequests()[0], true);
    EXPECT_EQ(MovedRelays(), "");
}

TEST_F(ServerChecks, LocalUsersAreNotAskedAbout) {
    StoreUser("Guard", "000003", "3", [](USER_DATA_T& user) { AddCode(user.pLicensePlate, "EF789"); });
    // Both server checks are switched on, so only the source of the user can explain that no
    // request goes out.
    item::kParkingRestriction.Set(1);
    Set(item::kServerAntiPassback[0], 1);
    EXPECT_EQ(RelaysAfter([&] { ShowPlate("EF789"); }), "1");
    EXPECT_THAT(PassRequests(), IsEmpty());
    EXPECT_THAT(ParkingRequests(), IsEmpty());
}

TEST_F(ServerChecks, ParkingAnswersFindTheirOwnCar) {
    Set(item::kParkingRestriction, 1);
    ShowPlate("AB123");
    ShowPlate("CD456");
    const auto requests = ParkingRequests();
    ASSERT_THAT(requests, SizeIs(2));
    EXPECT_STREQ(requests[1].szLicensePlate, "CD456");

    // Bob asked second and is answered first; his refusal must leave Ann's car waiting.
    Answer(requests[1], false);
    EXPECT_EQ(LastEntry(), "Bob CD456 13 refused 23");
    EXPECT_EQ(MovedRelays(), "");
    Answer(requests[0], true);
    EXPECT_EQ(LastEntry(), "Ann AB123 13 opened 1");
    EXPECT_EQ(MovedRelays(), "1");
    Advance(10s);
    EXPECT_THAT(History(), SizeIs(2));
}

TEST_F(ServerChecks, ACarIsLetInWhenTheCloudIsSilentOrAbsent) {
    Set(item::kParkingRestriction, 1);
    ShowPlate("CD456");
    Advance(3900ms);
    EXPECT_EQ(MovedRelays(), "");
    // The wait for parking ends between 3.9 s and 5.5 s after the plate was shown, and then the
    // door opens. The refusal that follows comes too late to change the entry.
    Advance(1600ms);
    EXPECT_EQ(MovedRelays(), "1");
    Answer(ParkingRequests().at(0), false);
    EXPECT_EQ(LastEntry(), "Bob CD456 13 opened 1");

    Advance(10s);
    Set(item::kConnectMode, kConnectFerd);
    EXPECT_EQ(RelaysAfter([&] { ShowPlate("CD456"); }), "1");
    EXPECT_THAT(ParkingRequests(), IsEmpty());
}

TEST_F(ServerChecks, ACarPassesAntiPassbackAndThenParking) {
    item::kParkingRestriction.Set(1);
    Set(item::kServerAntiPassback[0], 1);
    ShowPlate("CD456");
    // Consent from the first server is not enough: the relay stays still until parking has agreed
    // too.
    Answer(PassRequests().at(0), true);
    EXPECT_EQ(MovedRelays(), "");
    Answer(ParkingRequests().at(0), true);
    EXPECT_EQ(LastEntry(), "Bob CD456 13 opened 1");
}

TEST_F(ServerChecks, ServerInterlockRefusalIsRecorded) {
    item::kConnectMode.Set(kConnectFerd);
    Set(item::kServerInterlockRelays, "RelayA");
    Swipe('A', "654321");
    DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T answer{.nResult = 1};
    CopyText(answer.szTraceID, Asked<DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T>(MSG_P2D_REQUEST_INTERLOCK).at(0).szTraceID);
    Receive(MSG_D2P_REQUEST_INTERLOCK_OPEN_DOOR_ACK, 0, 0, answer);
    Advance(1s);
    EXPECT_EQ(MovedRelays(), "");
    EXPECT_EQ(LastEntry(), "Bob 00654321 1 refused 21");
}

/// A consent answers for the user as they were when it was asked; a synchronisation may have removed them meanwhile,
/// or taken a door or the credential from them.
TEST_F(ServerChecks, AConsentOpensOnlyWhatTheUserAsStoredMayOpenWhenItComes) {
    item::kConnectMode.Set(kConnectFerd);
    Set(item::kServerInterlockRelays, "RelayA");
    // Swipes Bob's card, runs the given change while the request is open, then sends consent and
    // returns the relays that moved.
    const auto consent = [&](const std::function<void()>& meanwhile) {
        return RelaysAfter([&] {
            Swipe('A', "654321");
            const auto requests = Asked<DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_T>(MSG_P2D_REQUEST_INTERLOCK);
            // ASSERT_EQ leaves its function without a value, so it has to stand in this inner
            // lambda, which returns nothing. The count of one needs the requests of earlier runs
            // to be gone.
            ASSERT_EQ(requests.size(), 1u);
            meanwhile();
            DCLIENT_REQUEST_INTERLOCK_OPEN_DOOR_ACK_T answer{.nResult = 0};
            CopyText(answer.szTraceID, requests.back().szTraceID);
            Receive(MSG_D2P_REQUEST_INTERLOCK_OPEN_DOOR_ACK, 0, 0, answer);
        });
    };
    // Looked up anew each time, because Bob is deleted and stored again between the runs.
    const auto bobId = [] { return UserList(cfg_get_user_by_perid("Bob", source::kCloud))->ID; };
    EXPECT_EQ(consent([] {}), "1");
    EXPECT_EQ(consent([&] { ASSERT_EQ(cfg_del_user_by_id(bobId()), 0); }), "");
    EXPECT_EQ(LastEntry(), "Bob 00654321 1 refused 1");
    StoreCloudUser("Bob", "654321", "4321", "1-1;", "CD456");
    // Bob exists again with the same PIN, relay and plate but another card, so the card that was
    // swiped no longer belongs to him.
    EXPECT_EQ(consent([&] {
                  ASSERT_EQ(cfg_del_user_by_id(bobId()), 0);
                  StoreCloudUser("Bob", "765432", "4321", "1-1;", "CD456");
              }),
              "");
}

TEST_F(ServerChecks, TemporaryKeyOpensWhenThePlatformAcceptsItInTime) {
    EnterPin('A', "91234567");
    AcceptTempKey("91234567");
    EXPECT_EQ(MovedRelays(), "1");
    EXPECT_EQ(LastEntry(), "Temp Key ******** 9 opened 1");

    Advance(10s);
    // The key has already been refused for want of an answer when RelaysOfPin returns, so the
    // acceptance below finds no opening to complete.
    EXPECT_EQ(RelaysOfPin("97654321"), "");
    EXPECT_EQ(LastEntry(), "Temp Key ******** 9 refused 0");
    AcceptTempKey("97654321");
    EXPECT_EQ(MovedRelays(), "");
}

TEST_F(ServerChecks, OnlyEightDigitsFromANineOnAPlatformAreATemporaryKey) {
    // These have seven digits, nine digits and a wrong first digit. The fourth entry has the right
    // form, but the device is in kConnectNone mode.
    for (const char* pin : {"9123456", "912345678", "81234567"})
        GetAuthenticationControl()->OnMessage(kAuthenticatePin, 0, kNoChannel, pin);
    Set(item::kConnectMode, kConnectNone);
    EnterPin('A', "91234567");
    EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_CHECK_TEMP_KEY), IsEmpty());
    EXPECT_THAT(History(), SizeIs(4));
}

TEST_F(ServerChecks, TemporaryKeyGoesToTheAntiPassbackServerButNotIntoTheLog) {
    Set(item::kServerAntiPassback[0], 1);
    EnterPin('A', "91234567");
    AcceptTempKey("91234567");
    const auto request = PassRequests().at(0);
    EXPECT_STREQ(request.szPersonnelID, "91234567");
    EXPECT_EQ(request.nType, 1);

    // nResult stays 0, which is consent.
    DCLIENT_RESPONSE_ANTIPASSBACK_OPEN_DOOR_T answer{.szPersonnelID = "91234567"};
    CopyText(answer.szTraceID, request.szTraceID);
    Receive(MSG_D2P_RESPONSE_ANTIPASSBACK_OPEN_DOOR, 0, 0, answer);
    Advance(2s);
    EXPECT_EQ(MovedRelays(), "1");
    EXPECT_THAT(LogLines("91234567"), IsEmpty());
}

}  // namespace
