#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "ReportingStation.h"
#include "common/items/Access.h"
#include "common/items/Account.h"
#include "common/items/DoorSettings.h"
#include "common/items/Events.h"
#include "common/items/Management.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/items/Uploads.h"
#include "common/messages/Peers.h"
#include "common/records/Alarm.h"
#include "core/Control.h"
#include "core/FactoryReset.h"
#include "core/Utilities.h"
#include "events/ActivityControl.h"
#include "events/EventLogControl.h"
#include "events/EventReportControl.h"
#include "events/MotionEventControl.h"
#include "events/OfflineDataControl.h"
#include "management/DclientControl.h"
#include "platform/config/Config.h"
#include "platform/config/EventLog.h"
#include "platform/config/RetransLog.h"
#include "platform/config/Store.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"
#include "support/HttpServer.h"
#include "support/StoreWriter.h"

namespace {

using Type = ACTIVITY_EVENT_TYPE_E;

constexpr const char* kNoon = "1705320000";

class ActivityReport : public ReportingStation {
protected:
    int Raise(const Activity& activity) {
        const int result = GetActivityControlInstance()->OnActivityEvent(activity);
        Settle();
        return result;
    }

    void Answer(uint32_t sequence, uint32_t response) {
        const uint32_t answer[] = {response, sequence};
        Receive(MSG_D2P_REPORT_ACTIVITY_ACK, 0, 0, answer, sizeof answer);
    }

    static std::vector<std::string> InvalidAccesses() {
        std::vector<std::string> infos;
        GetEventLogControl()->Flush();
        for (const EVENT_LOG_RECORD_T& entry : db_get_event_log()) {
            if (entry.nType == 26)
                infos.emplace_back(entry.szInfo);
        }
        return infos;
    }
};

TEST_F(ActivityReport, ACardThatOpensADoorIsReportedWithinASecond) {
    SetClock("2024-01-15 12:00:00");
    item::kPictureNameVersion.Set(4600);
    AddUser({.id = "P1", .card = "00123456"});
    Swipe('A', "123456");
    Advance(1s);

    ASSERT_THAT(Activities(), SizeIs(1));
    const DCLIENT_REPORT_ACTIVITY_T report = Activities()[0];
    EXPECT_EQ(report.nSeq, 1u);
    EXPECT_EQ(report.nType, Type::Rfcard);
    EXPECT_EQ(report.nResponse, ActivityResult::Success);
    EXPECT_STREQ(report.szInitiator, "00123456");
    EXPECT_STREQ(report.szPerID, "P1");
    EXPECT_STREQ(report.szRelay, "1");
    EXPECT_STREQ(report.szPicName, "1705320000_0_DD.jpg");
    EXPECT_STREQ(report.szTCPicName, "1705320000_0_TC.jpg");
    EXPECT_THAT(LogLines("Acquire DoorLogTraceId success"), ElementsAre(HasSubstr(report.szTraceID)));
    EXPECT_THAT(InvalidAccesses(), IsEmpty());
}

/// Relay H is used as a door; G is a plain output, which has no access to refuse.
TEST_F(ActivityReport, ARefusedCredentialIsLoggedOnceForEachDoor) {
    Set(item::kOutputUsage[3], kRelayDoor);
    const auto refuse = [&](Type type, std::string_view relays) {
        Raise({.type = type,
               .result = ActivityResult::Refused,
               .initiator = "who",
               .perId = "P1",
               .relays = relays,
               .failDetailCode = AccessFailure::NotInSchedule});
    };
    refuse(Type::Rfcard, "2,1,2,9");
    refuse(Type::Remote, "87");
    refuse(Type::Input, "3");
    EXPECT_THAT(InvalidAccesses(), ElementsAre("P1;B", "P1;A", "who;H"));
    EXPECT_TRUE(Logged("OPENDOOR_LOG: Type: Rfcard, Status: Failed, Reason: Not in schedule"));
}

TEST_F(ActivityReport, TheEntryModeFollowsTheOrderOfTheDoors) {
    item::kDoorExitReaders[0].Set("Wiegand_B");
    item::kDoorEntryReaders[2].Set("Wiegand_B");
    item::kDoorExitReaders[2].Set("Wiegand_B");
    item::kDoorEntryReaders[3].Set("Wiegand_B");
    Announce();
    Raise({.type = Type::Rfcard, .relays = "321", .reader = WiegandReader(1)});
    Raise({.type = Type::Rfcard, .result = ActivityResult::LockedDown, .relays = "321", .reader = WiegandReader(1)});
    Advance(1s);
    EXPECT_STREQ(Activities().at(0).szEntryMode, "01");
    EXPECT_STREQ(Activities().at(1).szEntryMode, "");
}

TEST_F(ActivityReport, WithTheDoorLogOffOnlyAccessesAreDropped) {
    Set(item::kDoorLogEnabled, 0);
    EXPECT_EQ(Raise({.type = Type::Ble, .result = ActivityResult::Refused, .relays = "1"}), -1);
    EXPECT_EQ(Raise({.type = Type::PmLock}), 0);
    Advance(1s);
    EXPECT_THAT(Activities(), ElementsAre(testing::Field(&DCLIENT_REPORT_ACTIVITY_T::nType, Type::PmLock)));
    EXPECT_THAT(InvalidAccesses(), IsEmpty());
}

TEST_F(ActivityReport, ACapturedCallNamesBothParties) {
    const auto capture = [&](ActivityResult direction) {
        GetActivityControlInstance()->AddEvent({.type = Type::CallCapture, .result = direction, .initiator = "2002"});
        Advance(1s);
        const auto report = Reports<DCLIENT_REPORT_CALL_CAPTURE_T>(MSG_P2D_REPORT_CALL_CAPTURE).back();
        return Format("%s>%s", report.szCaller, report.szCallee);
    };
    EXPECT_EQ(capture(ActivityResult::IncomingCall), "2002>192.0.2.10");
    item::kAccountUserName[0].Set("1001");
    EXPECT_EQ(capture(ActivityResult::OutgoingCall), "1001>2002");
    Advance(kSilence);
    EXPECT_THAT(Stored("Seq"), IsEmpty());
}

/// A refusal answers the report too: only the one that nobody answered is uploaded again.
TEST_F(ActivityReport, OnlyAnAnsweredReportStaysOutOfTheOfflineStore) {
    CaptureFile picture;
    Raise({.type = Type::Http, .initiator = "accepted", .capture = &picture});
    Raise({.type = Type::Http, .initiator = "refused"});
    Raise({.type = Type::Http, .initiator = "unanswered"});
    WriteFile("/sdcard/capture/" + picture.name, "jpeg");
    Advance(1s);
    EXPECT_TRUE(FileExists("/sdcard/capture/" + picture.name));
    Answer(1, 0);
    EXPECT_FALSE(FileExists("/sdcard/capture/" + picture.name));
    Answer(2, 1);
    Advance(kSilence);
    EXPECT_THAT(Stored("Initiator"), ElementsAre("unanswered"));
}

/// A power cut while a report waits for its answer must not take it: it is on the disk from the start, and once.
TEST_F(ActivityReport, WaitsForItsAnswerInTheOfflineStore) {
    Raise({.type = Type::Http, .initiator = "answered"});
    Raise({.type = Type::Http, .initiator = "unanswered"});
    Advance(1s);
    EXPECT_THAT(Stored("Initiator"), ElementsAre("answered", "unanswered"));
    Answer(1, 0);
    EXPECT_THAT(Stored("Initiator"), ElementsAre("unanswered"));
    Advance(kSilence);
    EXPECT_THAT(Stored("Initiator"), ElementsAre("unanswered")) << "the time-out stores it no second time";
}

/// The reports of a moment reach the disk together, on the offline store's writer, before the first of them is sent.
TEST_F(ActivityReport, IsSentOnlyOnceTheOfflineStoreHasItWithTheOthersOfTheMoment) {
    std::mutex mutex;
    std::vector<std::vector<std::string>> storedAtEachSend;
    ipc_set_observer([&](int, const IpcMessage& message) {
        if (message.id != MSG_P2D_REPORT_ACTIVITY)
            return;
        const std::lock_guard lock(mutex);
        storedAtEachSend.push_back(Stored("Initiator"));
    });
    Raise({.type = Type::Http, .initiator = "first"});
    Raise({.type = Type::Http, .initiator = "second"});
    Advance(1s);
    ipc_set_observer(nullptr);
    const std::vector<std::string> both{"first", "second"};
    EXPECT_THAT(storedAtEachSend, ElementsAre(both, both));
}

/// What the device saw before a factory reset is reported: a report that still waits for the offline store's writer
/// is stored and sent before the store is erased, and its acknowledgement is then awaited no more.
TEST_F(ActivityReport, ThatWaitsForTheOfflineStoreAtAFactoryResetIsSentBeforeTheErasure) {
    Worker eraser;
    {
        const auto gathered = COfflineDataControl::GetInstance()->GatherWrites();
        Raise({.type = Type::Http, .initiator = "before the reset"});
        Advance(1s);
        ASSERT_THAT(Activities(), IsEmpty()) << "the writer holds it";
        ASSERT_TRUE(eraser.Start("Eraser", [] { EraseDevice(); }));
        Settle();
    }
    eraser.Join();

    ASSERT_THAT(Activities(), SizeIs(1));
    EXPECT_STREQ(Activities()[0].szInitiator, "before the reset");
    EXPECT_THAT(Stored("Initiator"), IsEmpty());
    Answer(Activities()[0].nSeq, 1);
    Advance(kSilence);
    EXPECT_THAT(Stored("Initiator"), IsEmpty()) << "nothing of before the reset is kept after it";
}

/// A factory reset waits for what was handed to the offline store's writer before it, not for a stream that goes on
/// after it: here every send hands over the next, until the reset is over.
TEST_F(ActivityReport, AFactoryResetIsNotHeldBackByWritesHandedOverAfterItBegan) {
    std::atomic<bool> erased = false;
    std::function<void()> next = [&] {
        if (!erased)
            CEventReportControl::GetInstance()->SendInTurn(next);
    };
    Worker eraser;
    {
        const auto gathered = COfflineDataControl::GetInstance()->GatherWrites();
        CEventReportControl::GetInstance()->SendInTurn(next);
        ASSERT_TRUE(eraser.Start("Eraser", [&erased] {
            EraseDevice();
            erased = true;
        }));
        Settle();
    }
    Settle();
    EXPECT_TRUE(erased);
    eraser.Join();
}

TEST_F(ActivityReport, TheAcknowledgementOfAnAlarmCompletesNoActivity) {
    Raise({.type = Type::Input, .initiator = "unanswered"});
    Advance(1s);
    CDclientControl::GetInstance()->SendEmergencyAlarmRestore(9, 0, "event");
    Settle();  // It is sent once the offline store has it.
    const SentMessage alarm = Sent(peer::kManagement).back();
    Receive(MSG_D2P_ALARM_REPORT_ACK, 0, 0, alarm.data.data(), alarm.data.size());
    EXPECT_TRUE(Logged("report success"));
    Advance(kSilence);
    EXPECT_THAT(Stored("Initiator"), ElementsAre("unanswered"));
}

TEST_F(ActivityReport, TheTimeOutGivesUpEveryOpenActivity) {
    for (int count = 0; count < 3; ++count)
        Raise({.type = Type::Input});
    Advance(kSilence);
    EXPECT_THAT(LogLines("IPC ACK failed for seq="), SizeIs(3));
    EXPECT_EQ(GetActivityControlInstance()->AddOpenActivityToReTransFile(), -1);
}

TEST_F(ActivityReport, AStopStoresWhatWasSentAndWhatWasNotYet) {
    Raise({.type = Type::Input, .initiator = "sent"});
    Advance(1s);
    Raise({.type = Type::Input, .initiator = "pending"});
    Restart();
    EXPECT_THAT(Stored("Initiator"), testing::UnorderedElementsAre("sent", "pending"));
}

/// As the device stops, the offline store's writer takes what waits as its last batch: what another thread hands over
/// meanwhile comes after that batch, so that an answer does not overtake the report of what it did.
TEST_F(ActivityReport, WhatIsHandedOverAsTheDeviceStopsFollowsTheWritersLastBatch) {
    std::mutex mutex;
    std::vector<std::string> sent;
    std::promise<void> reportOnItsWay;
    std::promise<void> goOn;
    ipc_set_observer([&](int, const IpcMessage& message) {
        if (message.id != MSG_P2D_REPORT_ACTIVITY)
            return;
        reportOnItsWay.set_value();
        goOn.get_future().wait();
        const std::lock_guard lock(mutex);
        sent.emplace_back("report");
    });
    std::thread stop;
    {
        const auto gathered = COfflineDataControl::GetInstance()->GatherWrites();
        Raise({.type = Type::Http, .initiator = "last"});
        Advance(1s);
        stop = std::thread([] { Worker::StopAll(); });
        reportOnItsWay.get_future().wait();
    }
    CEventReportControl::GetInstance()->SendInTurn([&] {
        const std::lock_guard lock(mutex);
        sent.emplace_back("answer");
    });
    goOn.set_value();
    stop.join();
    ipc_set_observer(nullptr);
    EXPECT_THAT(sent, ElementsAre("report", "answer"));
}

/// The loop draws the reports' sequence numbers, and the next block of them is kept in the store by a worker ahead of
/// time: the loop never waits for that forced write, and a restart still goes on above every number drawn.
TEST_F(ActivityReport, SequenceNumbersAreKeptOffTheLoopAndGoOnAboveThoseDrawnAcrossRestarts) {
    constexpr int kReports = 2500;
    std::atomic<int> onTheLoop = 0;
    ConfigStore().committed.Set([&onTheLoop] { onTheLoop += CControl::IsLoopThread(); });
    for (int count = 0; count < kReports; ++count)
        GetActivityControlInstance()->OnActivityEvent({.type = Type::Input});
    Advance(1s);
    ConfigStore().committed.Set({});
    ASSERT_THAT(Activities(), SizeIs(kReports));
    EXPECT_EQ(onTheLoop, 0);

    const uint32_t drawn = std::ranges::max(Activities(), {}, &DCLIENT_REPORT_ACTIVITY_T::nSeq).nSeq;
    Restart();
    Raise({.type = Type::Input});
    Advance(1s);
    EXPECT_GT(Activities().back().nSeq, drawn);
}

/// A number goes out only once the store holds it as used, so that no restart after a power cut draws it again. An
/// alarm is sent at once, not by the offline store's writer; here it is drawn while the second's reports are built
/// with the writer held, past the block that the store held before: it must wait for that block's keeping.
TEST_F(ActivityReport, AnAlarmCarriesOnlyANumberThatTheStoreHoldsAsUsed) {
    StoreWriter other(DevicePath(kConfigDatabasePath));
    const auto kept = [&other] {
        const std::string last =
            other.Stored(item::kReportSequencesKept.section, item::kReportSequencesKept.key).value_or("0");
        return std::stoul(last);
    };
    const auto expectKept = [&] {
        for (const DCLIENT_ALARM_MSG_T& alarm : Reports<DCLIENT_ALARM_MSG_T>(MSG_P2D_ALARM))
            EXPECT_LE(alarm.nSequenceNum, kept()) << "a power cut now would have a restart draw it again";
    };
    {
        const auto gathered = COfflineDataControl::GetInstance()->GatherWrites();
        for (int count = 0; count < 1100; ++count)
            GetActivityControlInstance()->OnActivityEvent({.type = Type::Input});
        Advance(1s);
        CDclientControl::GetInstance()->SendAlarm("forced open", 0, 0, 0, 0, 0, "");
        Settle();
        expectKept();
    }
    Settle();
    ASSERT_THAT(Reports<DCLIENT_ALARM_MSG_T>(MSG_P2D_ALARM), SizeIs(1));
    EXPECT_GT(Reports<DCLIENT_ALARM_MSG_T>(MSG_P2D_ALARM)[0].nSequenceNum, 1000u) << "drawn past the first block";
    expectKept();
}

class OfflineUpload : public ActivityReport {
protected:
    void BeforeBoot() override {
        item::kCloudUploadHost.Set(m_server.Url("/offline%25"));
        item::kDeviceId.Set("D1");
        SaveSection(section::kDoor);
    }

    /// Returns the upload notices once there are `count` of them.
    std::vector<DCLIENT_OFFLINE_DATA_UPLOADED_T> Synchronise(size_t count) {
        RestartTimeline();
        Receive(MSG_D2P_SYNC_ACTIVITY);
        EXPECT_TRUE(Eventually([&] { return Sent(peer::kManagement, MSG_P2D_OFFLINE_DATA_UPLOADED).size() >= count; }));
        return Reports<DCLIENT_OFFLINE_DATA_UPLOADED_T>(MSG_P2D_OFFLINE_DATA_UPLOADED);
    }

    void Confirm(uint32_t sequence, uint32_t response = 0) {
        const uint32_t answer[] = {sequence, response};
        Receive(MSG_D2P_SYNC_ACTIVITY_ACK, 0, 0, answer, sizeof answer);
    }

    void StoreOneReport(std::string_view initiator) {
        Raise({.type = Type::Input, .initiator = initiator});
        Advance(kSilence);
    }

    HttpServer m_server;
};

TEST_F(OfflineUpload, AReportSurvivesARestartAndIsDeletedOnlyWhenConfirmed) {
    AddUser({.id = "P1", .card = "00123456"});
    Swipe('A', "123456");
    Advance(kSilence);
    Restart();

    const DCLIENT_OFFLINE_DATA_UPLOADED_T notice = Synchronise(1).at(0);
    const HttpRequest upload = m_server.Requests().at(0);
    EXPECT_EQ(upload.method + " " + upload.target, "POST /offline%25");
    EXPECT_THAT(upload.body, HasSubstr(Format("filename=\"%s\"", notice.szFileName)));
    const size_t begin = upload.body.find("[{");
    const std::string file = upload.body.substr(begin, upload.body.find("\r\n", begin) - begin);
    EXPECT_EQ(Md5Text(file), notice.szFileMd5);
    EXPECT_THAT(file, HasSubstr(R"("Initiator":"00123456")"));

    Confirm(notice.nSeq, 1);
    Confirm(notice.nSeq + 1);
    StoreOneReport("later");
    EXPECT_THAT(Stored("Initiator"), ElementsAre("00123456", "later"));
    Confirm(notice.nSeq);
    EXPECT_THAT(Stored("Initiator"), ElementsAre("later"));
}

TEST_F(OfflineUpload, APinIsKeptForThePlatformInFilesThatOnlyTheOwnerCanRead) {
    EnterPin('A', "73914682");
    Advance(kSilence);
    for (const std::string suffix : {"", "-wal"}) {
        struct stat file {};
        ASSERT_EQ(stat(DevicePath("/config/Door/Log/OfflineData.db" + suffix).c_str(), &file), 0);
        EXPECT_EQ(file.st_mode & (S_IRWXG | S_IRWXO), 0u) << suffix;
    }
    Synchronise(1);
    EXPECT_THAT(m_server.Requests().at(0).body, HasSubstr(R"("Initiator":"73914682")"));
    EXPECT_FALSE(Logged("73914682"));
}

TEST_F(OfflineUpload, EachBatchIsConfirmedByItself) {
    LogEntries entries;
    for (int number = 1; number <= 500; ++number)
        entries.push_back(std::make_unique<DefaultLogEntry>(OFFLINE_DATA_TYPE::Activity, ReportFields{}));
    SqliteLogStorage("/config/Door/Log/OfflineData.db").Save(entries, 10000);
    cfg_add_retrans_log({.Seq = 4294967295, .Caller = "from \"old\" times", .Duration = -1});

    const auto notices = Synchronise(2);
    ASSERT_THAT(notices, SizeIs(2));
    EXPECT_EQ(RetransLogList(cfg_get_retrans_log(0, 1)), nullptr);
    EXPECT_EQ(Synchronise(2).at(0).nSeq, notices[0].nSeq);
    Confirm(notices[0].nSeq);
    EXPECT_THAT(Stored("Seq"), ElementsAre("4294967295"));
    EXPECT_THAT(Stored("Caller"), ElementsAre("from \"old\" times"));
    EXPECT_THAT(Stored("Duration"), ElementsAre("-1"));
}

/// What waits for a confirmation is bounded by the store: an upload sent again replaces the batches of the last.
TEST_F(OfflineUpload, OnlyTheNewestUploadOfAnEntryCanBeConfirmed) {
    StoreOneReport("first");
    const DCLIENT_OFFLINE_DATA_UPLOADED_T replaced = Synchronise(1).at(0);
    StoreOneReport("second");
    const DCLIENT_OFFLINE_DATA_UPLOADED_T newest = Synchronise(1).at(0);
    ASSERT_NE(replaced.nSeq, newest.nSeq);
    Confirm(replaced.nSeq);
    EXPECT_THAT(Stored("Initiator"), ElementsAre("first", "second"));
    EXPECT_TRUE(Logged("not found seq"));
    Confirm(newest.nSeq);
    EXPECT_THAT(Stored("Initiator"), IsEmpty());
}

/// A report that waits for its answer has been sent already: an upload made meanwhile leaves it to that answer, and
/// takes it once the answer has not come.
TEST_F(OfflineUpload, AReportIsNotUploadedWhileItWaitsForItsAnswer) {
    StoreOneReport("unanswered");
    Raise({.type = Type::Input, .initiator = "waiting"});
    Advance(1s);
    Synchronise(1);
    ASSERT_THAT(m_server.Requests(), SizeIs(1));
    EXPECT_THAT(m_server.Requests().at(0).body, AllOf(HasSubstr("unanswered"), Not(HasSubstr("waiting"))));
    Advance(kSilence);
    Synchronise(1);
    EXPECT_THAT(m_server.Requests().back().body, HasSubstr("waiting"));
}

TEST_F(OfflineUpload, ARefusedBatchIsTriedFourTimesAndNeverAnnounced) {
    StoreOneReport("kept");
    for (const int status : {500, 302}) {
        m_server.AnswerWith({.status = status, .headers = {"Location: /login"}});
        Synchronise(0);
        ASSERT_TRUE(Eventually([&] { return LogLines("offline upload to").size() == 4; }));
        Settle();
        EXPECT_THAT(Sent(peer::kManagement, MSG_P2D_OFFLINE_DATA_UPLOADED), IsEmpty());
    }
    EXPECT_THAT(m_server.Requests(), SizeIs(8));
    EXPECT_THAT(Stored("Initiator"), ElementsAre("kept"));
}

TEST_F(OfflineUpload, AStalledServerHoldsUpNeitherADoorNorAStop) {
    StoreOneReport("kept");
    m_server.AnswerWith({.stall = true});
    Synchronise(0);
    m_server.WaitForRequests(1);
    AddUser({.id = "P1", .card = "00123456"});
    Swipe('A', "123456");
    Advance(200ms);
    EXPECT_EQ(MovedRelays(), "1");
    Restart();
    EXPECT_THAT(m_server.Requests(), SizeIs(1));
    EXPECT_THAT(Stored("Initiator"), ElementsAre("kept", "00123456"));
}

class Pictures : public ActivityReport {
protected:
    void UseCloud(const std::string& url) {
        item::kServerConnectMode.Set(kServerCloud);
        item::kCloudUploadUrl.Set(url);
    }

    /// Pictures are named and signed for device D1, and the external camera's snapshot comes from this address.
    void UseSignedNamesAndCamera(const std::string& snapshotUrl) {
        UseCloud(m_cloud.Url("/up"));
        item::kPictureNameVersion.Set(4600);
        item::kPictureNamePrefix.Set("secret");
        item::kDeviceId.Set("D1");
        item::kCameraAddress.Set("127.0.0.1");
        Set(item::kFixedSnapshotUrl, snapshotUrl);
        SetClock("2024-01-15 12:00:00");
    }

    HttpServer m_cloud;
    HttpServer m_camera;
};

TEST_F(Pictures, TheExternalCamerasPictureIsUploadedAndReportedUnderASignedName) {
    m_camera.AnswerWith({.body = "the picture"});
    UseSignedNamesAndCamera(m_camera.Url("/snapshot"));

    Raise({.type = Type::Rfcard});
    ASSERT_TRUE(Eventually([] {
        const std::vector<std::string> stored = ListFolder(ExternalPicturePath(""));
        return stored.size() == 1 && ReadFile(ExternalPicturePath(stored[0])) == "the picture";
    }));
    Advance(1s);

    const std::string name = "D1-1705320000_0_TC_" + Md5Text("secret:D1:1705320000:" + Md5Text("the picture")) + ".jpg";
    EXPECT_EQ(Activities().at(0).szTCPicName, name);
    const HttpRequest upload = m_cloud.WaitForRequests(1).at(0);
    EXPECT_EQ(upload.target, "/up/pic/");
    EXPECT_THAT(upload.body, testing::AllOf(HasSubstr(name), HasSubstr("the picture")));
    EXPECT_TRUE(Eventually([] { return ListFolder(ExternalPicturePath("")).empty(); }));
    EXPECT_FALSE(Logged("secret"));
}

TEST_F(Pictures, TwoActivitiesInOneSecondEachUploadTheirOwnPicture) {
    int served = 0;
    HttpServer camera(
        [&served](const HttpRequest&) { return HttpAnswer{.body = "picture " + std::to_string(++served)}; });
    UseSignedNamesAndCamera(camera.Url("/snapshot"));

    Raise({.type = Type::Rfcard});
    Raise({.type = Type::Rfcard});
    ASSERT_TRUE(Eventually([this] { return LogLines("DownloadSnapshot success").size() == 2; }));
    Advance(1s);

    const auto nameOf = [](const std::string& picture) {
        return "D1-1705320000_0_TC_" + Md5Text("secret:D1:1705320000:" + Md5Text(picture)) + ".jpg";
    };
    std::vector<std::string> reported;
    for (const DCLIENT_REPORT_ACTIVITY_T& activity : Activities())
        reported.emplace_back(activity.szTCPicName);
    EXPECT_THAT(reported, testing::UnorderedElementsAre(nameOf("picture 1"), nameOf("picture 2")));
    const std::vector<HttpRequest> uploads = m_cloud.WaitForRequests(2);
    ASSERT_THAT(uploads, SizeIs(2));
    for (const std::string picture : {"picture 1", "picture 2"}) {
        EXPECT_THAT(uploads, testing::Contains(testing::Field(
                                 &HttpRequest::body, testing::AllOf(HasSubstr(nameOf(picture)), HasSubstr(picture)))));
    }
}

TEST_F(Pictures, AReportWaitsFiveChecksForAStalledCamera) {
    m_camera.AnswerWith({.stall = true});
    item::kCameraAddress.Set("127.0.0.1");
    Set(item::kFixedSnapshotUrl, m_camera.Url("/snapshot"));
    Raise({.type = Type::Rfcard});
    Advance(4s);
    EXPECT_THAT(Activities(), IsEmpty());
    Advance(1s);
    EXPECT_THAT(Activities(), SizeIs(1));
}

TEST_F(Pictures, APictureThatComesAfterItsReportIsRemovedAndTheQueuedOnesAreNotFetched) {
    std::atomic<int> asked = 0;
    std::atomic<bool> answering = false;
    const HttpServer camera([&](const HttpRequest&) {
        ++asked;
        while (!answering)
            std::this_thread::sleep_for(10ms);
        return HttpAnswer{.body = "late picture"};
    });
    UseSignedNamesAndCamera(camera.Url("/snapshot"));
    for (int card = 0; card < 3; ++card)
        Raise({.type = Type::Rfcard});
    ASSERT_TRUE(Eventually([&] { return asked == 1; }));
    Advance(5s);
    EXPECT_THAT(Activities(), SizeIs(3));

    answering = true;
    EXPECT_TRUE(Eventually([this] { return Logged("DownloadSnapshot success"); }));
    EXPECT_TRUE(Eventually([] { return ListFolder(ExternalPicturePath("")).empty(); }));
    EXPECT_EQ(asked, 1);
}

TEST_F(Pictures, APictureThatComesAsTheCameraIsSwitchedOffIsRemoved) {
    m_camera.AnswerWith({.body = "the picture"});
    UseSignedNamesAndCamera(m_camera.Url("/snapshot"));
    Raise({.type = Type::Rfcard});
    ASSERT_TRUE(Eventually([] { return ListFolder(ExternalPicturePath("")).size() == 1; }));
    Set(item::kCameraAddress, "");
    Advance(1s);
    EXPECT_THAT(Activities(), SizeIs(1));
    EXPECT_THAT(ListFolder(ExternalPicturePath("")), IsEmpty());
}

TEST_F(Pictures, WithoutAnAddressTheCloudIsToldTheCamerasName) {
    UseCloud("");
    item::kCameraName.Set("Gate");
    Raise({.type = Type::Rfcard});
    Advance(1s);
    EXPECT_STREQ(Activities().at(0).szTCPicName, "IPCScreenshot-Gate");
}

TEST_F(Pictures, TheKindOfFileChoosesTheFolderOnTheServer) {
    UseCloud(m_cloud.Url("/up"));
    for (const auto& [name, isLog] : {std::pair{"log.tar.gz", true}, {"X.JPG", false}}) {
        WriteFile(CapturePath(name), "content");
        EXPECT_EQ(CActivityControl::SendCaptureFile(CapturePath(name), name, isLog), 0);
    }
    EXPECT_THAT(m_cloud.WaitForRequests(2), ElementsAre(testing::Field(&HttpRequest::target, "/up/offline_zip"),
                                                        testing::Field(&HttpRequest::target, "/up")));
}

TEST_F(Pictures, AFileWithNowhereToGoIsDeleted) {
    item::kZolpUploadServer.Set("ftp://127.0.0.1");
    WriteFile("/tmp/x.jpg", "content");
    EXPECT_EQ(CActivityControl::SendCaptureFile("/tmp/x.jpg", "x.jpg", false), -1);
    EXPECT_FALSE(FileExists("/tmp/x.jpg"));
}

TEST_F(Pictures, ADeviceIdCannotSteerAPictureIntoAnotherFolder) {
    item::kDeviceId.Set("../D1");
    CaptureFile file{"812_0_TC.jpg", "/tmp/812_0_TC.jpg"};
    WriteFile(file.path, "content");
    EXPECT_EQ(CActivityControl::ModifyCaptureFileName(Type::Rfcard, file, true), -1);
    EXPECT_TRUE(FileExists("/tmp/812_0_TC.jpg"));
}

TEST_F(Pictures, APictureThatCannotTakeItsSignedNameIsNotLeftBehind) {
    item::kPictureNamePrefix.Set("secret");
    item::kDeviceId.Set("D1");
    CaptureFile file{"812_0_TC.jpg", ExternalPicturePath("812_0_TC.jpg")};
    WriteFile(file.path, "content");
    const std::string signedName = "D1-812_0_TC_" + Md5Text("secret:D1:812:" + Md5Text("content")) + ".jpg";
    TouchFile(ExternalPicturePath(signedName) + "/in/the/way");
    EXPECT_EQ(CActivityControl::ModifyCaptureFileName(Type::Rfcard, file, true), -1);
    EXPECT_EQ(file.name, signedName);
    EXPECT_FALSE(FileExists(ExternalPicturePath("812_0_TC.jpg")));
}

class Motion : public ReportingStation {
protected:
    void Configure(int serverMode, int delay) {
        item::kMacAddress.Set("0A:1B:2C:3D:4E:5F");
        item::kPhoneState.Set(kPhoneIdle);
        item::kServerConnectMode.Set(serverMode);
        item::kMotionEnabled.Set(1);
        item::kMotionWeekDays.Set("12345");
        item::kMotionDelay.Set(delay);
        SetClock("2024-01-15 12:00:00");
        m_motion->Init();
    }

    /// Returns how many times the actions have run so far.
    size_t Tick(int ticks) {
        while (ticks-- > 0)
            m_motion->OnTimer();
        return Sent(peer::kCamera, MSG_P2CAMERA_MOTION).size();
    }

    MotionEventControl* m_motion = GetMotionEventControl();
};

TEST_F(Motion, PicturesAreTakenAtOnceAndTheActionsRunAfterTheDelay) {
    HttpServer server;
    item::kMotionFtp.Set(1);
    item::kMotionEmail.Set(1);
    item::kMotionActionUrl.Set(1);
    Command("set 24 804 " + server.Url("/motion"));
    Configure(kServerZolp, 2);

    m_motion->Trig();
    EXPECT_EQ(Tick(9), 0u);
    m_motion->Trig();
    const std::string name = std::string("0A1B2C3D4E5F-") + kNoon;
    const std::vector<SentMessage> requests = Sent(peer::kCamera, MSG_P2CAMERA_SNAPSHOT);
    ASSERT_THAT(requests, SizeIs(2));
    EXPECT_EQ(requests[0].TextAt(0), "/data/jpeg//" + name + "_0.jpg");
    EXPECT_EQ(requests[1].TextAt(0), "/data/jpeg//" + name + "_1.jpg");

    EXPECT_EQ(Tick(1), 1u);
    Advance(1s);
    const auto reports = Reports<DCLIENT_REPORT_MOTION_CAPTURE_T>(MSG_P2D_REPORT_MOTION);
    ASSERT_THAT(reports, SizeIs(1));
    EXPECT_EQ(reports[0].szPicName, "MotionDetect/" + name + "_0.jpg");
    EXPECT_EQ(server.WaitForRequests(1).at(0).target, "/motion");
}

TEST_F(Motion, ACallOrWithTheCloudARingPreventsTheActions) {
    Configure(kServerCloud, 0);
    m_motion->Trig();
    m_motion->OnPushButton();
    EXPECT_EQ(Tick(5), 0u);

    item::kPhoneState.Set(kPhoneInCall);
    m_motion->Trig();
    EXPECT_EQ(Tick(5), 0u);

    Configure(kServerNone, 0);
    m_motion->Trig();
    m_motion->OnPushButton();
    EXPECT_EQ(Tick(1), 1u);
}

TEST_F(Motion, TheWindowIncludesBothEndsAndNeverPassesMidnight) {
    SetClock("2024-01-15 12:00:30");
    const struct {
        const char *days, *start, *end;
        bool matches;
    } cases[] = {{"", "", "", false},           {"023456", "", "", false},      {"1", "13:00", "", true},
                 {"1", "12:00", "12:00", true}, {"1", "12:01", "13:00", false}, {"1", "08:00", "11:59", false},
                 {"1", "11:00", "02:00", false}};
    for (const auto& [days, start, end, matches] : cases) {
        item::kMotionWeekDays.Set(days);
        item::kMotionStart.Set(start);
        item::kMotionEnd.Set(end);
        EXPECT_EQ(MotionEventControl::IsIRTimeMatch(), matches) << days << ' ' << start << '-' << end;
    }
}

}  // namespace
