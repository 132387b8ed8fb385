#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/util/Text.h"
#include "support/Paths.h"
#include "support/Process.h"
#include "support/StoreWriter.h"

// Each command that the device acknowledges meets a store that refuses it; after a restart, what was acknowledged is
// stored and what was refused is not. Nothing else is said of a refused command.

namespace {

constexpr const char* kLockdownAck = " ipc 11 0xf10080 ";
constexpr const char* kLockdownEvent = " ipc 11 0xf10089 ";
constexpr size_t kAckRelayOffset = 32;
constexpr const char* kActionUriAnswer = " ipc 4 0xb0001 ";
constexpr const char* kUsersAck = " ipc 11 0xf10036 ";
constexpr const char* kCardsAck = " ipc 11 0xf1003f ";
constexpr const char* kSchedulesAck = " ipc 11 0xf10039 ";
constexpr const char* kPinsAck = " ipc 11 0xf1003e ";
constexpr const char* kRulesAck = " ipc 11 0xf1008e ";
constexpr const char* kCardImportAnswer = " ipc 4 0xb0003 ";
constexpr const char* kHistoryImportAnswer = " ipc 4 0xb0004 ";
constexpr const char* kUserImportAnswer = " ipc 16 0x2c0003 ";
constexpr const char* kMainStore = "config/doorphone.db";
constexpr const char* kRuleStore = "config/Door/Key/EventTriggerRule.db";
/// Beyond the time that the store waits for another's lock, with room for a slow machine to begin taking a delivered
/// file before the lock is let go.
constexpr const char* kPastTheLock = "wait 15";

/// Where a fault is made: another process's connection to the store, and the file whose presence makes the store's
/// reads fail in a device started under `FailingReads`.
struct Store {
    StoreWriter& other;
    const std::string& unreadable;
};

/// How the store refuses: another process holds its write lock, it cannot take a row, as on a full disk, or it
/// cannot be read.
struct Fault {
    const char* name;
    std::function<void(const Store&)> begin;
    std::function<void(const Store&)> end;
    bool failingReads = false;
};

/// Every table of the store, so that a full disk refuses whatever a command writes.
std::vector<std::string> Tables(StoreWriter& store) {
    return store.Texts("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
}

const std::vector<Fault>& Faults() {
    const auto nothing = [](const Store&) {};
    static const std::vector<Fault> faults{
        {"none", nothing, nothing},
        {"locked", [](const Store& store) { store.other.Execute("BEGIN IMMEDIATE"); },
         [](const Store& store) { store.other.Execute("ROLLBACK"); }},
        {"full",
         [](const Store& store) {
             for (const std::string& table : Tables(store.other)) {
                 for (const char* change : {"INSERT", "UPDATE", "DELETE"})
                     store.other.Execute(Format("CREATE TRIGGER full_%s_%s BEFORE %s ON %s BEGIN SELECT RAISE(ABORT, "
                                                "'database or disk is full'); END",
                                                change, table.c_str(), change, table.c_str())
                                             .c_str());
             }
         },
         [](const Store& store) {
             for (const std::string& trigger :
                  store.other.Texts("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'full_%'"))
                 store.other.Execute(Format("DROP TRIGGER %s", trigger.c_str()).c_str());
         }},
        {"unreadable",
         [](const Store& store) {
             std::ofstream{store.unreadable};
             // A change by another process makes the device's connections read the store again, not their cache.
             store.other.Execute("CREATE TABLE unread(x); DROP TABLE unread");
         },
         [](const Store& store) { std::filesystem::remove(store.unreadable); }, true},
    };
    return faults;
}

/// An acknowledged command: how it is given, and whether the device said that it was carried out. `stored` tells
/// from a restarted device whether it is in force.
struct Command {
    const char* name;
    const char* before;  ///< A setting that the command changes back, or nothing.
    std::function<bool(HostProcess&)> give;
    std::function<bool(HostProcess&)> stored;
    /// It shuts doors before it is stored, and they stay shut, though refused, while the store cannot be read back.
    bool shutsFirst = false;
    /// In place of `stored`, for what no console command shows: whether the store holds it, read by another process
    /// from the root.
    std::function<bool(const std::string&)> inStore;
    /// The store that refuses, under the root.
    const char* store = kMainStore;
    /// A file of the fixture's that the web server leaves at a path under the root just before it gives the command,
    /// since one that is there at start is taken up then.
    std::pair<const char*, const char*> laid{};
    /// What this store refuses is kept in the main store, which takes it, until a start puts it here: the command is
    /// carried out and acknowledged.
    bool keptElsewhere = false;
    /// A line for the started device before the store refuses, for a state that a start ends.
    const char* atStart = nullptr;
};

std::string Text(std::string_view hex) {
    std::string text;
    for (size_t i = 0; i + 1 < hex.size() && hex.substr(i, 2) != "00"; i += 2)
        text += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return text;
}

/// The rest of the next line that holds `text`.
std::string LineAfter(HostProcess& host, const char* text) {
    if (!host.Expect(text))
        return "(none)";
    const std::string output = host.Output();
    const size_t start = output.rfind(text) + std::string_view(text).size();
    return output.substr(start, output.find('\n', start) - start);
}

/// The doors that the lockdown's acknowledgement names as being in force: "1" for door 1.
std::string AcknowledgedDoors(HostProcess& host) {
    const std::string line = LineAfter(host, kLockdownAck);
    return Text(line.substr(line.rfind(' ') + 1 + 2 * kAckRelayOffset));
}

/// The web server's action URI command, as a message to the device.
std::string ActionUri(std::string_view query) {
    return Format("msg 0xa00a0 0 0 %zu 0:%.*s", query.size() + 1, static_cast<int>(query.size()), query.data());
}

std::string PasswordChange() {
    return ActionUri("action=ModifyPassword&UserType=admin&OldPassword=hunter2&NewPassword=hunter3");
}

bool LockedDown(HostProcess& host) {
    host.Type("get 51 609");
    return LineAfter(host, " item 51 609 ") == "1";
}

bool Said(HostProcess& host, const char* line, const char* reply) {
    host.Type(line);
    host.Type("get 51 993");  // Its answer comes after the command's.
    EXPECT_TRUE(host.Expect(" item 51 993 1\n"));
    return Contains(host.Output(), reply);
}

/// Whether what a console command prints now holds `text`.
bool Printed(HostProcess& host, const char* command, const std::string& text) {
    const size_t from = host.Output().size();
    host.Type(command);
    host.Type("get 51 544");  // Its answer comes after the command's, and after every answer to the other commands.
    EXPECT_TRUE(host.Expect(" item 51 544 1\n"));
    return Contains(host.Output().substr(from), text);
}

/// Whether the user is in the list that is printed now.
bool Listed(HostProcess& host, const char* id) {
    return Printed(host, "user list", Format(" user %s ", id));
}

/// The rows that a query finds in a store under the root.
int RowsIn(const std::string& root, const char* store, const char* query) {
    StoreWriter reader(root + '/' + store);
    return reader.Rows(query);
}

/// The trigger rules are in their own store, or kept in the main store with the emergency rules of their file until
/// the next start puts them there.
bool HoldsTheRules(const std::string& root) {
    return RowsIn(root, kRuleStore, "SELECT uuid FROM rules WHERE uuid = 'duress-pin'") == 1 ||
           RowsIn(root, kMainStore, "SELECT version FROM pending_trigger_rules WHERE version = 'seven'") == 1;
}

bool GiveTheRules(HostProcess& host) {
    host.Type("msg 0xf00097 0 0 596 0:/tmp/rules 256:seven");
    return Said(host, kPastTheLock, kRulesAck);
}

bool OpensWithTheCard(HostProcess& host) {
    host.Type("card A ABCDEF");
    return LineAfter(host, " KeyCode:00ABCDEF ") == "Relay:1 Status:Successful";
}

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"lockdown on", "",
         [](HostProcess& host) {
             host.Type("msg 0xf0008d 0 0 472 0:ON 32:1 96:Admin 160:L1 224:EV1");
             return AcknowledgedDoors(host) == "1";
         },
         LockedDown, true},
        {"lockdown off", "set 51 609 1",
         [](HostProcess& host) {
             host.Type("msg 0xf0008d 0 0 472 0:OFF 32:1 96:Admin 160:L1 224:EV2");
             return AcknowledgedDoors(host) == "1";
         },
         [](HostProcess& host) { return !LockedDown(host); }},
        {"set", "", [](HostProcess& host) { return Said(host, "set 51 609 1", "") && host.Errors().empty(); },
         LockedDown},
        {"user add", "", [](HostProcess& host) { return Said(host, "user add id=P2", " user P2 added\n"); },
         [](HostProcess& host) { return Listed(host, "P2"); }},
        {"user delete", "user add id=P2",
         [](HostProcess& host) { return Said(host, "user delete P2", " user P2 deleted\n"); },
         [](HostProcess& host) { return !Listed(host, "P2"); }},
        {"platform users", "",
         [](HostProcess& host) {
             host.Type("msg 0xf0004c 0 0 292 0:/tmp/metas 256:two");
             host.Type("msg 0xf0004b 0 0 292 0:/tmp/users 256:three");
             return Said(host, kPastTheLock, kUsersAck);
         },
         [](HostProcess& host) { return Listed(host, "C1"); }},
        {"platform cards", "",
         [](HostProcess& host) {
             host.Type("msg 0xf00002 0 0 292 0:/tmp/cards 256:four");
             return Said(host, kPastTheLock, kCardsAck);
         },
         OpensWithTheCard},
        {"platform pins", "",
         [](HostProcess& host) {
             host.Type("msg 0xf00001 0 0 292 0:/tmp/pins 256:six");
             return Said(host, kPastTheLock, kPinsAck);
         },
         [](HostProcess& host) {
             host.Type("pin A 4321");
             return LineAfter(host, ":Type:PIN KeyCode:**** ") == "Relay:1 Status:Successful";
         }},
        {"platform schedules", "",
         [](HostProcess& host) {
             host.Type("msg 0xf00051 0 0 292 0:/tmp/schedules 256:five");
             return Said(host, kPastTheLock, kSchedulesAck);
         },
         nullptr, false,
         [](const std::string& root) {
             return RowsIn(root, kMainStore, "SELECT id FROM access_schedules WHERE id IN (5, 7)") == 2;
         }},
        {"uri password", "set 26 325 hunter2",
         [](HostProcess& host) {
             host.Type(PasswordChange());
             return LineAfter(host, kActionUriAnswer).starts_with("0 ");
         },
         [](HostProcess& host) {
             host.Type("get 26 325");
             return LineAfter(host, " item 26 325 ") == "hunter3";
         }},
        {.name = "uri card",
         .before = "",
         .give =
             [](HostProcess& host) {
                 host.Type(ActionUri("action=AddCard&CardID=00ABCDEF&CardName=Bo&DoorNum=1"));
                 return LineAfter(host, kActionUriAnswer).starts_with("0 ");
             },
         .stored =
             [](HostProcess& host) {
                 host.Type("set 51 775 0");  // Out of the card issuing mode, where a card is enrolled, not let in.
                 return OpensWithTheCard(host);
             },
         .atStart = "set 51 775 1"},
        {.name = "uri schedule",
         .before = "",
         .give =
             [](HostProcess& host) {
                 host.Type(ActionUri("action=AddSchedule&ScheduleName=Night&ScheduleType=2&ScheduleTime=00:00-06:00"));
                 return LineAfter(host, kActionUriAnswer).starts_with("0 ");
             },
         .inStore =
             [](const std::string& root) {
                 return RowsIn(root, kMainStore, "SELECT id FROM access_schedules WHERE name = 'Night'") == 1;
             }},
        {.name = "web cards",
         .before = "",
         .give =
             [](HostProcess& host) {
                 host.Type("msg 0xa0050 0 0");
                 return LineAfter(host, kCardImportAnswer).starts_with("0 ");
             },
         .stored = OpensWithTheCard,
         .laid = {"web-cards", "tmp/tmpICKey.xml"}},
        {.name = "web users",
         .before = "",
         .give =
             [](HostProcess& host) {
                 host.Type("msg 0xa00a1 0 0");
                 return LineAfter(host, kUserImportAnswer).starts_with("0 ");
             },
         .stored = [](HostProcess& host) { return Listed(host, "P2"); },
         .laid = {"web-users", "data/UserData/User.xml"}},
        {.name = "web history",
         .before = "",
         .give =
             [](HostProcess& host) {
                 host.Type("msg 0xa009b 0 0");
                 return LineAfter(host, kHistoryImportAnswer).starts_with("0 ");
             },
         .stored = [](HostProcess& host) { return Printed(host, "history", " history 2024-01-12 08:05:40 "); },
         .laid = {"web-history", "tmp/tmpDoorLog.xml"}},
        {.name = "platform rules", .before = "", .give = GiveTheRules, .inStore = HoldsTheRules},
        {.name = "platform rules in their store",
         .before = "",
         .give = GiveTheRules,
         .inStore = HoldsTheRules,
         .store = kRuleStore,
         .keptElsewhere = true},
    };
    return commands;
}

struct Case {
    const Fault& fault;
    const Command& command;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Fault& fault : Faults()) {
        for (const Command& command : Commands())
            cases.push_back({fault, command});
    }
    return cases;
}

class AcknowledgedCommand : public testing::TestWithParam<Case> {
protected:
    void Prepare(const char* before) const {
        HostProcess host(m_root.Path());
        for (const char* line : {"set 51 993 1", "set 51 544 1", "user add id=P1 name=Ann card=00123456 relays=1"})
            host.Type(line);
        if (before[0] != '\0')
            host.Type(before);
        host.Type("get 51 993");
        ASSERT_TRUE(host.Expect(" item 51 993 1\n")) << host.Errors();
        EXPECT_EQ(host.Finish(), 0) << host.Errors();
        m_root.Write("tmp/pins", R"(<KeyData><Key Code="4321" Name="Dora" Relay="1"/></KeyData>)");
        m_root.Write("tmp/web-cards",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KeyData>\n"
                     "<Key ID=\"1\" Code=\"00ABCDEF\" Name=\"Bo\" Relay=\"1\"/>\n</KeyData>\n");
        m_root.Write("tmp/web-users", ReadProjectFile("examples/users.xml"));
        m_root.Write("tmp/web-history", ReadProjectFile("examples/door-history.xml"));
        m_root.Write("tmp/rules", ReadProjectFile("examples/trigger-rules.json"));
        for (const char* file : {"metas.json", "users.json", "cards.xml", "schedules.json"})
            m_root.Write("tmp/" + std::string(file).substr(0, std::string_view(file).find('.')),
                         ReadProjectFile(std::string("examples/management/") + file));
    }

    const TemporaryFolder m_root;
    const TemporaryFolder m_switches;
};

TEST_P(AcknowledgedCommand, IsStoredAndARefusedOneIsNeitherStoredNorReported) {
    const auto [fault, command] = GetParam();
    Prepare(command.before);
    const std::string database = m_root.Path() + '/' + command.store;
    const std::string unreadable = m_switches.Path() + "/unreadable";
    HostProcess host(m_root.Path(), {"--payloads"},
                     fault.failingReads ? FailingReads(database, unreadable) : std::vector<std::string>{});
    ASSERT_TRUE(host.Expect(" ready\n"));
    if (fault.failingReads && !std::filesystem::exists(unreadable + ".loaded")) {
        host.Finish();
        GTEST_SKIP() << "the library that makes reads fail cannot be preloaded into the host here:\n" << host.Errors();
    }
    StoreWriter other(database);
    const Store store{other, unreadable};
    if (command.atStart) {
        host.Type(command.atStart);
        host.Type("get 51 993");
        ASSERT_TRUE(host.Expect(" item 51 993 1\n"));
    }
    if (const auto [file, path] = command.laid; file)
        std::filesystem::rename(m_root.Path() + "/tmp/" + file, m_root.Path() + '/' + path);
    fault.begin(store);
    const bool acknowledged = command.give(host);
    fault.end(store);
    const auto stored = [&](HostProcess& device) {
        return command.inStore ? command.inStore(m_root.Path()) : command.stored(device);
    };
    if (!acknowledged && fault.failingReads && command.shutsFirst) {
        EXPECT_TRUE(stored(host)) << "the doors are let go though the store could not tell how they were";
    } else {
        EXPECT_EQ(stored(host), acknowledged) << "the device does not do what it said";
    }
    host.Finish();
    if (!acknowledged) {
        EXPECT_FALSE(Contains(host.Output(), kLockdownEvent)) << "a refused lockdown is reported:\n" << host.Output();
    }

    HostProcess restarted(m_root.Path());
    ASSERT_TRUE(restarted.Expect(" ready\n"));
    EXPECT_EQ(stored(restarted), acknowledged) << (acknowledged ? "acknowledged and lost" : "refused but stored");
    if (std::string_view(fault.name) == "none") {
        EXPECT_TRUE(acknowledged) << "nothing was in the way:\n" << host.Output();
    } else if (command.keptElsewhere) {
        EXPECT_TRUE(acknowledged) << "the main store took it, so it is in force";
    } else if (std::string_view(fault.name) != "none") {
        EXPECT_FALSE(acknowledged) << "the store refused, so the command must be refused";
    }
}

class UnreadableStore : public AcknowledgedCommand {};

/// The doors of a lockdown that the store refused stay shut while the store cannot tell how they were, and their status
/// says so; but the next save of their settings, whoever makes it, must not store what the platform was told is in
/// force on no door.
TEST_F(UnreadableStore, ALockdownThatItRefusedIsNotStoredByTheNextSave) {
    Prepare("");
    const std::string database = m_root.Path() + "/config/doorphone.db";
    const std::string unreadable = m_switches.Path() + "/unreadable";
    {
        HostProcess host(m_root.Path(), {"--payloads"}, FailingReads(database, unreadable));
        ASSERT_TRUE(host.Expect(" ready\n"));
        if (!std::filesystem::exists(unreadable + ".loaded")) {
            host.Finish();
            GTEST_SKIP() << "the library that makes reads fail cannot be preloaded into the host here:\n"
                         << host.Errors();
        }
        StoreWriter other(database);
        const Store store{other, unreadable};
        const Fault& fault = Faults().back();
        ASSERT_TRUE(fault.failingReads);
        fault.begin(store);
        host.Type("msg 0xf0008d 0 0 472 0:ON 32:1 96:Admin 160:L1 224:EV1");
        ASSERT_EQ(AcknowledgedDoors(host), "-");
        // The door's status tells the platform that it stays locked down, though the lockdown was not taken.
        host.Type("msg 0xf00072 0 0");
        EXPECT_TRUE(host.Expect(" ipc 11 0xf10085 0 0 120 04000000")) << host.Output();
        fault.end(store);
        host.Type("set 51 545 1");
        EXPECT_EQ(host.Finish(), 0) << host.Errors();
    }
    HostProcess restarted(m_root.Path());
    EXPECT_FALSE(LockedDown(restarted)) << "refused, and then stored by another change";
}

INSTANTIATE_TEST_SUITE_P(Refusals, AcknowledgedCommand, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = std::string(info.param.fault.name) + "_" + info.param.command.name;
                             std::ranges::replace(name, ' ', '_');
                             return name;
                         });

// The keep-opens of an emergency are kept in a file of their own, over a restart. One that cannot be stored still
// opens its doors, but its acknowledgement says that it is not in force, as after a restart it is not: the platform
// is told what a restart finds.

constexpr const char* kKeepOpenAck = " ipc 11 0xf10056 ";
constexpr const char* kCloseAck = " ipc 11 0xf10057 ";
constexpr size_t kEmergencyAckRelayOffset = 65;
constexpr const char* kKeepOpen = "msg 0xf00066 0 0 516 0=1 4:K1 69:EV1 197:Admin 325:1 392=0";
constexpr const char* kClose = "msg 0xf00067 0 0 512 0=1 4:C1 69:EV1 133:Admin 261:1";

constexpr const char* kUnnamedKeepOpen = "msg 0xf00066 0 0 516 0=1 4:K3 197:Admin 325:1 392=0";
constexpr const char* kUnnamedClose = "msg 0xf00067 0 0 512 0=1 4:C3 133:Admin 261:1";

struct EmergencyCase {
    const char* name;
    std::vector<const char*> stored;  ///< Carried out and stored, before a restart.
    const char* command;
    bool full;     ///< The keep-opens file can be neither written anew nor removed.
    bool retried;  ///< Sent again once the file takes writes again.
    const char* acknowledged;
    const char* kept;  ///< The events of the keep-opens of door 1 that a restart finds.
};

class AcknowledgedEmergency : public testing::TestWithParam<EmergencyCase> {
protected:
    /// The events of the keep-opens of door 1 on file, each followed by a blank.
    std::string KeptOpen() const {
        std::string events;
        const std::string file = m_root.Read("data/keep_opens");
        for (const std::string_view line : Split(file, "\n")) {
            if (line.starts_with("1 "))
                events += std::string(line.substr(line.find(' ', 2) + 1)) + " ";
        }
        return events;
    }

    /// The relays that the acknowledgement names as being in force, as it names them.
    static std::string AcknowledgedRelays(HostProcess& host, const char* command) {
        const std::string line =
            LineAfter(host, std::string_view(command).starts_with("msg 0xf00066") ? kKeepOpenAck : kCloseAck);
        return Text(line.substr(line.rfind(' ') + 1 + 2 * kEmergencyAckRelayOffset));
    }

    const TemporaryFolder m_root;
    const TemporaryFolder m_switches;
};

TEST_P(AcknowledgedEmergency, IsInForceAfterARestartOnlyWhereItsAcknowledgementSaysSo) {
    const EmergencyCase& emergency = GetParam();
    if (!emergency.stored.empty()) {
        HostProcess host(m_root.Path(), {"--payloads"});
        for (const char* command : emergency.stored) {
            host.Type(command);
            ASSERT_EQ(AcknowledgedRelays(host, command), "1") << host.Output();
        }
        EXPECT_EQ(host.Finish(), 0) << host.Errors();
    }
    const bool opening = std::string_view(emergency.command).starts_with("msg 0xf00066");
    const std::string toggle = m_switches.Path() + "/full";
    HostProcess host(m_root.Path(), {"--payloads"}, FailingWrites(m_root.Path() + "/data/keep_opens", toggle));
    ASSERT_TRUE(host.Expect(" ready\n"));
    if (emergency.full)
        std::ofstream{toggle};
    host.Type(emergency.command);
    // An emergency's keep-open opens its door whether or not it can be stored, unless another holds it; a close
    // shuts it.
    if (!opening || emergency.stored.empty()) {
        EXPECT_TRUE(host.Expect(opening ? " relay 1 1\n" : " relay 1 0\n")) << host.Output();
    }
    std::string acknowledged = AcknowledgedRelays(host, emergency.command);
    std::filesystem::remove(toggle);
    if (emergency.retried) {
        EXPECT_EQ(acknowledged, "-") << host.Output();
        host.Type(emergency.command);
        acknowledged = AcknowledgedRelays(host, emergency.command);
    }
    host.Finish();
    EXPECT_EQ(acknowledged, emergency.acknowledged) << host.Output();

    HostProcess restarted(m_root.Path());
    ASSERT_TRUE(restarted.Expect(" ready\n"));
    EXPECT_EQ(KeptOpen(), emergency.kept) << "a restart finds what the acknowledgement did not say: " << acknowledged;
    restarted.Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AcknowledgedEmergency,
    testing::Values(EmergencyCase{"keep_open", {}, kKeepOpen, false, false, "1", "EV1 "},
                    EmergencyCase{"full_keep_open", {}, kKeepOpen, true, false, "-", ""},
                    EmergencyCase{"retried_keep_open", {}, kKeepOpen, true, true, "1", "EV1 "},
                    EmergencyCase{"close", {kKeepOpen}, kClose, false, false, "1", ""},
                    EmergencyCase{"full_close", {kKeepOpen}, kClose, true, false, "-", "EV1 "},
                    EmergencyCase{"retried_close", {kKeepOpen}, kClose, true, true, "1", ""},
                    EmergencyCase{"unnamed_close", {kUnnamedClose, kKeepOpen}, kUnnamedClose, false, false, "1", ""},
                    EmergencyCase{"unnamed_keep_open_closed",
                                  {kUnnamedKeepOpen, kUnnamedClose, kKeepOpen},
                                  kUnnamedClose,
                                  false,
                                  false,
                                  "1",
                                  ""}),
    [](const testing::TestParamInfo<EmergencyCase>& info) { return info.param.name; });

}  // namespace
