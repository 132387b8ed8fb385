#include "callfeatures/Talking.h"
#include "calls/CallControl.h"
#include "common/DialogIds.h"
#include "common/items/Account.h"
#include "common/items/CallFeatures.h"
#include "common/items/DoorSettings.h"
#include "common/items/Management.h"
#include "common/items/Phone.h"
#include "common/items/Status.h"
#include "common/messages/Peers.h"
#include "common/messages/Sip.h"
#include "common/messages/SipRequests.h"
#include "common/records/DoorSettings.h"
#include "core/Control.h"
#include "platform/config/XmlPages.h"
#include "support/SipPeer.h"
#include "ui/UIManage.h"

namespace {

using testing::Contains;

/// The operations that screens and the host call. The test's own thread is the loop, and there is no tick.
class CallEntryPoints : public Platform {
protected:
    CallEntryPoints() {
        GetUIManage()->Init(nullptr, 132, 64, ProcessMessageHandle, GetDataHandle);
        control.Init(PostMessageHandle);
        logic.SetPhoneTalking(false);
        sip.Register();
        RestartTimeline();
    }

    static void RunLoop() {
        CControl::GetInstance()->SetWaitEvent();
        CControl::GetInstance()->ProcessMsg();
    }

    int TalkTo(std::string_view number) {
        control.DialOut(0, number, kCallFlagListed, 0);
        sip.Establish(sip.LastPlaced());
        return sip.LastPlaced();
    }

    CCallControl& control = *GetCallControl();
    CCallLogic& logic = *GetCallLogicInstance();
    SipPeer sip{*this, RunLoop};
};

TEST_F(CallEntryPoints, ARefusedDialPlacesNoCall) {
    EXPECT_EQ(control.DialOut(0, "", kCallFlagListed, 0), -1);
    EXPECT_EQ(control.DialOut(3, "101", kCallFlagListed, 0), -1);
    EXPECT_EQ(control.DialOut(1, "101", kCallFlagListed, 0), 0) << "not registered";
    item::kDirectIpEnable.Set(0);
    EXPECT_EQ(control.DialOut(0, "192.0.2.51", kCallFlagListed, 0), -1);
    item::kNetworkState.Set(kNetworkDown);
    EXPECT_EQ(control.DialOut(0, "101", kCallFlagListed, 0), 0);

    EXPECT_THAT(sip.Placed(), IsEmpty());
    EXPECT_EQ(item::kPhoneState.Get(), kPhoneIdle);
}

TEST_F(CallEntryPoints, SpeedDialTakesPicturesCallsAndCancels) {
    item::kCallSnapshotByMail.Set(1);
    control.OnSpeedDial(0, 0, "101");
    EXPECT_THAT(Sent(peer::kCamera, MSG_P2CAMERA_EMAIL_SNAPSHOT), SizeIs(1));
    EXPECT_THAT(Sent(peer::kCamera, MSG_P2CAMERA_FTP_SNAPSHOT), IsEmpty());
    EXPECT_THAT(Sent(peer::kCamera, MSG_P2CAMERA_SNAPSHOT).at(0).TextAt(0), testing::StartsWith("/data/jpeg//"));

    control.OnSpeedDial(0, 0, "101");
    EXPECT_THAT(sip.Dialled(), ElementsAre("101"));
    EXPECT_EQ(logic.GetCallCount(), 0);
}

TEST_F(CallEntryPoints, SpeedDialTransfersBlindOrAttended) {
    const int call = TalkTo("101");
    item::kBlfCallType.Set(1);
    control.OnSpeedDial(0, call, "102");
    EXPECT_EQ(sip.Requests(MSG_P2S_TRANSFER).at(0).TextAt(0), "102");

    item::kBlfCallType.Set(2);
    control.OnSpeedDial(0, call, "103");
    const int consultation = sip.LastPlaced();
    sip.Send(MSG_S2P_TRANSFER_RESULT, call, 202, "Accepted");
    EXPECT_THAT(sip.HungUp(), ElementsAre(consultation, call, kAllCalls));
    EXPECT_EQ(GetUIManage()->GetCurDlgID(), DLG_ID_IDLE);
}

TEST_F(CallEntryPoints, AConferenceOutlivesOneMember) {
    item::kJsonNotices.Set(0);
    item::kCallWaitingEnable.Set(1);
    const int first = TalkTo("101");
    const int second = sip.CallFrom("102");
    control.OnAnswer(second);
    EXPECT_EQ(logic.GetCallDataByID(first)->status, kCallHeld);
    CTalking::OnConference(second);
    EXPECT_THAT(AudioCalls(), Contains("start_conf"));
    EXPECT_EQ(logic.GetOtherConfCallID(second), first);

    sip.Finish(first);
    EXPECT_FALSE(logic.IsExistConference());
    EXPECT_EQ(logic.GetActiveCallID(), second);
}

TEST_F(CallEntryPoints, OnlyOnePagingRunsAndItsKeyEndsIt) {
    item::kMulticastCodec.Set(9);
    control.MultiCastPagingDialout("239.0.0.1:4000", "", 0, kCallFlagListed);
    control.MultiCastPagingDialout("239.0.0.2:4000", "", 0, kCallFlagListed);
    ASSERT_THAT(Sent(peer::kNetcast, MSG_P2NETCAST_CONNECT), SizeIs(1));
    const VOICE_PARAMS_T& voice = logic.GetCallDataByID(logic.GetActiveCallID())->voice_params;
    EXPECT_EQ(Format("%s %d %d", voice.remote_address, voice.remote_port, voice.codec[1]), "239.0.0.1 4000 9");

    control.MultiCastPagingDialout("239.0.0.1:4000", "", 0, kCallFlagListed);
    EXPECT_THAT(Sent(peer::kNetcast, MSG_P2NETCAST_DISCONNECT), SizeIs(1));
}

TEST_F(CallEntryPoints, TheTalkingScreenCanWaitForTheMedia) {
    item::kIntercomOption.Set("1");
    TalkTo("101");
    EXPECT_EQ(GetUIManage()->GetCurDlgID(), DLG_ID_SENDING);
    control.SetRtpFlag(1);
    EXPECT_EQ(GetUIManage()->GetCurDlgID(), DLG_ID_TALKING);
}

TEST_F(CallEntryPoints, RedialStopsAtItsLimit) {
    item::kAutoRedialEnable.Set(1);
    item::kAutoRedialTimes.Set(2);
    std::vector<int> counts;
    for (int attempt = 0; attempt < 3; ++attempt) {
        control.DialOut(0, "101", kCallFlagListed, 0);
        sip.Fail(sip.LastPlaced());
        counts.push_back(control.GetAutoRedialCount());
    }
    EXPECT_THAT(counts, ElementsAre(1, 2, 0));
}

TEST_F(CallEntryPoints, ARingVolumeStepPlaysTheRingOnlyWhenItStartsToSound) {
    const struct {
        int from, step;
        const char* file;
        int to;
        bool plays, stops;
    } kSteps[] = {
        {15, 1, "", 15, false, false}, {5, 1, "", 6, false, false}, {5, 0, "", 5, true, false},
        {0, 1, "", 1, true, false},    {0, -1, "", 0, false, true}, {0, 1, "/tmp/remot_rt_http://x/", 1, false, false},
    };
    for (const auto& row : kSteps) {
        SCOPED_TRACE(Format("%d%+d %s", row.from, row.step, row.file));
        item::kRingVolume.Set(row.from);
        RestartTimeline();
        control.AddRingVol(row.step, "101", 0, row.file);
        EXPECT_EQ(item::kRingVolume.Get(), row.to);
        EXPECT_EQ(std::ranges::count(AudioCalls(), "start_boot_warning"), row.plays);
        EXPECT_EQ(std::ranges::count(AudioCalls(), "ring_off"), row.stops);
    }
}

TEST_F(CallEntryPoints, VolumeStepsAreStoredAndStopAtTheEnds) {
    control.SetVoiceMode(kVoiceModeHandsFree);
    const struct {
        IntItem volume;
        std::function<void(int)> step;
        int lowest;
    } kVolumes[] = {
        {item::kHandsFreeVolumes[0], [&](int by) { control.AddTalkVol(by); }, 1},
        {item::kHandsFreeVolumes[1], [&](int by) { control.AddToneVol(by, 0); }, 1},
        {item::kKeyVolume, [&](int by) { control.AddKeyVol(by); }, 0},
    };
    for (const auto& [volume, step, lowest] : kVolumes) {
        for (const auto& [from, by, to] : {std::tuple{lowest, -1, lowest}, {15, 1, 15}, {8, 1, 9}}) {
            volume.Set(from);
            step(by);
            EXPECT_EQ(volume.Get(), to) << volume.key;
        }
        EXPECT_EQ(AudioCalls().back(), "set_volume 20") << volume.key;
    }
}

TEST_F(CallEntryPoints, ACallFromTheDoorAsksForTheSnapshotsThatAreSwitchedOn) {
    control.OnSipCallEvent();
    item::kCallSnapshotByFtp.Set(1);
    item::kCallSnapshotByMail.Set(1);
    control.OnSipCallEvent();
    std::vector<std::string> paths;
    for (const SentMessage& request : Sent(peer::kCamera, MSG_P2CAMERA_SNAPSHOT))
        paths.push_back(request.TextAt(0));
    EXPECT_THAT(paths, ElementsAre("/tmp/ftp/snapshot.jpg", "/tmp/smtp/snapshot.jpg"));
}

TEST_F(CallEntryPoints, AnUnmanagedDoorCallsTheIndoorUnitThatIsItsGateway) {
    EXPECT_EQ(control.CallLocalNumber(), -1);
    item::kCurrentGateway.Set("10.0.0.1");
    EXPECT_EQ(control.CallLocalNumber(), 0);
    RunLoop();
    EXPECT_THAT(sip.Dialled(), ElementsAre("10.0.0.1"));
    EXPECT_EQ(control.CallLocalNumber(), -1) << "in a call";
}

TEST_F(CallEntryPoints, ATextMessageIsAddressedFromTheDoorsLocation) {
    DOORSETTING_DISCOVER location{
        .szBuilding = "7", .szUnit = "01", .szFloor = "02", .szRoom = "03", .szCommunity = "9"};
    SMS_DETAIL_T message{};
    EXPECT_EQ(control.GenerateSIPMessage(message, {.szAddress = "sip:101@flat.example"}, location), -1);
    ASSERT_EQ(control.GenerateSIPMessage(message, {.szAddress = "sip:101@192.0.2.51"}, location), 0);
    control.SendUDPDiscoverMessage(message, "h", "7", "1", "2", "3");
    const auto sent = Sent(peer::kFirstSipLine + kDirectIpAccount, MSG_P2S_SEND_SMS).at(0).As<SIP_SMS_T>();
    EXPECT_EQ(Format("%s %s %s:%d", sent.from, sent.to, sent.server, sent.port), "9007010203 101 192.0.2.51:5060");
    EXPECT_THAT(sent.text, HasSubstr("\t<building>7</building>\n"));

    CopyText(location.szBuilding, "1234");
    control.GenerateSIPMessage(message, {.szAddress = "sip:101@192.0.2.51"}, location);
    EXPECT_STREQ(message.from_username, "9234010203");
}

// The device's own address for calls and the one that it announces.
TEST(OwnAddress, IsFourNumbersAndNotAPlaceholder) {
    for (const char* address : {"10.0.0.1", "010.000.000.0001", "0001.2.3.255"})
        EXPECT_TRUE(CCallControl::IsValidIpAddr(address)) << address;
    for (const char* text : {"", "10.0.0", "10.0.0.1.", "10..0.1", "10.0.0.256", "10.0.0.00001", "10.0.0.a", "-1.2.3.4",
                             "0.0.0.0", "0.0.0.1"})
        EXPECT_FALSE(CCallControl::IsValidIpAddr(text)) << text;
}

}  // namespace
