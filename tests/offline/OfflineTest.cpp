#include "platform/offline/EventReportManager.h"
#include "platform/offline/LogStorage.h"
#include "platform/util/Files.h"
#include "support/Platform.h"

namespace {

class ReportManager : public Platform, public IEventReportCallback {
protected:
    ReportManager() { m_manager.RegisterCallback(this); }

    void Add(const std::string& key, const std::string& name) {
        ASSERT_EQ(m_manager.AddNode(key, OFFLINE_DATA_TYPE::Activity, {{"Name", name}}), 0);
    }

    void OnEventComplete(const std::string&, bool success, std::unique_ptr<ILogEntry> entry) override {
        Note(entry->GetFields()["Name"] + (success ? " delivered" : " failed"));
    }

    void Note(std::string outcome) {
        const std::lock_guard lock(m_mutex);
        m_outcomes.push_back(std::move(outcome));
    }

    std::vector<std::string> Outcomes() {
        const std::lock_guard lock(m_mutex);
        return m_outcomes;
    }

    std::mutex m_mutex;
    std::vector<std::string> m_outcomes;
    EventReportManager m_manager{3s};
};

TEST_F(ReportManager, EachNodeEndsExactlyOnce) {
    Add("7", "first");
    Add("7", "second");
    Advance(1s);
    Add("8", "third");
    m_manager.Acknowledge("7");
    m_manager.Acknowledge("unknown");
    Advance(1900ms);
    EXPECT_THAT(Outcomes(), ElementsAre("first delivered"));

    Advance(100ms);
    m_manager.Acknowledge("7");  // Too late.
    EXPECT_THAT(Outcomes(), ElementsAre("first delivered", "second failed"));
    Advance(1min);
    EXPECT_THAT(Outcomes(), ElementsAre("first delivered", "second failed", "third failed"));
}

TEST_F(ReportManager, NodesFailAtAStopAndAfterIt) {
    Add("1", "waiting");
    Worker::StopAll();
    Add("2", "late");
    EXPECT_THAT(Outcomes(), ElementsAre("waiting failed", "late failed"));
}

TEST_F(ReportManager, AForgetWaitsForAReportThatIsFailingThisMoment) {
    // The offline store, slow to write, is still taking the failed report when the device is erased.
    class SlowStore : public IEventReportCallback {
    public:
        explicit SlowStore(IEventReportCallback& store) : m_store(store) {}
        void OnEventComplete(const std::string& key, bool success, std::unique_ptr<ILogEntry> entry) override {
            Worker::Sleep(1s);
            m_store.OnEventComplete(key, success, std::move(entry));
        }

    private:
        IEventReportCallback& m_store;
    } store(*this);
    EventReportManager manager{3s};
    manager.RegisterCallback(&store);
    ASSERT_EQ(manager.AddNode("1", OFFLINE_DATA_TYPE::Activity, {{"Name", "first"}}), 0);
    Advance(3s);

    Worker eraser;
    eraser.Start("Eraser", [&] {
        manager.Forget();
        Note("forgotten");
    });
    Advance(1s);
    eraser.Join();
    EXPECT_THAT(Outcomes(), ElementsAre("first failed", "forgotten"));
}

using LogStorage = Platform;
constexpr const char* kDatabase = "/config/Door/Log/OfflineData.db";

LogEntries Numbered(int first, int last) {
    LogEntries entries;
    for (int number = first; number <= last; ++number) {
        entries.push_back(std::make_unique<DefaultLogEntry>(OFFLINE_DATA_TYPE::DoorOperation,
                                                            ReportFields{{"N", std::to_string(number)}}));
    }
    return entries;
}

std::string NumbersIn(SqliteLogStorage& storage) {
    std::string numbers;
    for (const StoredLog& log : storage.Read("", 100))
        numbers += FieldsFromJson(log.fieldsJson)["N"];
    return numbers;
}

TEST_F(LogStorage, DropsTheOldestOnlyWhenItIsFull) {
    SqliteLogStorage storage(kDatabase);
    storage.Save(Numbered(1, 4), 4);
    const std::vector<StoredLog> logs = storage.Read("", 100);
    storage.Delete({logs.at(1).id, logs.at(2).id});
    storage.Save(Numbered(5, 6), 4);
    EXPECT_EQ(NumbersIn(storage), "1456");
    EXPECT_FALSE(Logged("dropped"));
    storage.Save(Numbered(7, 8), 4);
    EXPECT_EQ(NumbersIn(storage), "5678");
    EXPECT_THAT(LogLines("offline store"), ElementsAre(HasSubstr("is full: dropped its 2 oldest reports")));
}

TEST_F(LogStorage, ARepeatedConfirmationSparesNewerEntries) {
    SqliteLogStorage storage(kDatabase);
    storage.Save(Numbered(1, 1), 4);
    const LogIds confirmed{storage.Read("", 1).at(0).id};
    storage.Delete(confirmed);
    storage.Save(Numbered(2, 2), 4);
    storage.Delete(confirmed);
    EXPECT_EQ(NumbersIn(storage), "2");
}

TEST_F(LogStorage, ADamagedFileIsReportedAndLeftAlone) {
    const std::string garbage(8192, 'x');
    WriteFile(kDatabase, garbage);
    SqliteLogStorage storage(kDatabase);
    EXPECT_FALSE(storage.Save(Numbered(1, 1), 4));
    EXPECT_TRUE(Logged("the offline store cannot be used"));
    EXPECT_EQ(ReadFile(kDatabase), garbage);
}

}  // namespace
