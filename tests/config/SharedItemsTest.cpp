#include <malloc.h>

#include <atomic>
#include <functional>
#include <string>

#include "platform/config/Config.h"
#include "platform/config/ItemCache.h"
#include "platform/config/Items.h"
#include "platform/util/Files.h"
#include "platform/util/Worker.h"
#include "support/Platform.h"
#include "support/StoreWriter.h"

// Another process, such as the web server, saves items in the store and announces their section: the device reads
// the section again, and keeps over it the changes that it has not saved yet.

namespace {

constexpr int kSection = 51;

class SharedItems : public Platform {
protected:
    StoreWriter m_other{DevicePath(kConfigDatabasePath)};
};

TEST_F(SharedItems, AReloadTakesWhatTheOtherProcessStoredAndKeepsWhatTheDeviceHasNotSaved) {
    cfg_set_string(kSection, 1, "the device's, saved");
    cfg_set_string(kSection, 2, "the device's, saved, then removed by the other");
    cfg_set_string(kSection, 6, "the device's, saved, then changed by the other");
    ASSERT_EQ(cfg_save(kSection), 0);
    cfg_set_string(kSection, 3, "the device's, unsaved");
    cfg_set_string(kSection, 4, "the device's, unsaved, stored by both");
    cfg_set_int(kRunTimeStatusSection, 200, 1);
    m_other.Save(kSection, 4, "the other's");
    m_other.Save(kSection, 5, "the other's");
    m_other.Remove(kSection, 2);
    m_other.Save(kSection, 6, "the other's");
    m_other.Save(26, 1, "the other's, not announced");
    EXPECT_EQ(cfg_get_string(kSection, 5, "unseen"), "unseen");

    ASSERT_EQ(cfg_reload(kSection) + cfg_reload(kRunTimeStatusSection), 0);
    const auto readsAsStored = [](int key, const std::string& stored) {
        EXPECT_EQ(cfg_get_string(kSection, key, "absent"), stored) << "item " << key;
    };
    readsAsStored(1, "the device's, saved");
    readsAsStored(2, "absent");
    readsAsStored(3, "the device's, unsaved");
    readsAsStored(4, "the device's, unsaved, stored by both");  // It is saved after the other's.
    readsAsStored(5, "the other's");
    readsAsStored(6, "the other's");
    EXPECT_EQ(cfg_get_string(26, 1, "unseen"), "unseen");
    EXPECT_EQ(cfg_get_int(kRunTimeStatusSection, 200, 0), 1);

    ASSERT_EQ(cfg_save(kSection), 0);
    EXPECT_EQ(m_other.Stored(kSection, 3), "the device's, unsaved");
    EXPECT_EQ(m_other.Stored(kSection, 4), "the device's, unsaved, stored by both");
    EXPECT_EQ(m_other.Stored(kSection, 5), "the other's");
    EXPECT_EQ(m_other.Stored(kSection, 2), std::nullopt);
}

// The device sets an item back to the value that it read, after the other process stored another one and before it
// announced it: the device's set is the later change, whether it is saved before the announcement or after it.
TEST_F(SharedItems, TheDevicesLaterSetOfTheValueInMemoryStandsOverTheOthersEarlierOne) {
    for (const bool savedFirst : {true, false}) {
        cfg_set_string(kSection, 609, "0");
        ASSERT_EQ(cfg_save(kSection), 0);
        m_other.Save(kSection, 609, "1");
        cfg_set_string(kSection, 609, "0");
        if (savedFirst) {
            ASSERT_EQ(cfg_save(kSection), 0);
        }
        ASSERT_EQ(cfg_reload(kSection), 0);
        ASSERT_EQ(cfg_save(kSection), 0);
        EXPECT_EQ(cfg_get_string(kSection, 609, ""), "0") << "saved first: " << savedFirst;
        EXPECT_EQ(m_other.Stored(kSection, 609), "0") << "saved first: " << savedFirst;
    }
}

// The section of an announcement is whatever the message says: sections that hold nothing take no memory.
TEST_F(SharedItems, AnnouncedSectionsThatHoldNothingTakeNoMemory) {
    constexpr int kSections = 5000;
    constexpr size_t kAllowedBytes = 100'000;  // Well below the two map entries that each section would take.
    ASSERT_EQ(cfg_reload(-1), 0);              // The store's connection and statement are made once.
    const size_t before = mallinfo2().uordblks;
    for (int section = 0; section < kSections; ++section)
        ASSERT_EQ(cfg_reload(section % 2 == 0 ? -2 - section : 100'000 + section), 0);
    EXPECT_LT(mallinfo2().uordblks, before + kAllowedBytes);
    m_other.Save(-7, 1, "stored");  // A section that the store holds is read as any other.
    ASSERT_EQ(cfg_reload(-7), 0);
    EXPECT_EQ(cfg_get_string(-7, 1, ""), "stored");
}

TEST_F(SharedItems, AStoredTextIsReadByTheItemsRuleWhoeverStoredIt) {
    const IntRule lockdown{.badText = LeastOpen(1)};
    for (const auto& [text, value] : {std::pair{"0", 0}, {" 0 ", 0}, {"on", 1}, {"0x", 1}, {"", 1}, {"1.0", 1}}) {
        m_other.Save(kSection, 609, text);
        ASSERT_EQ(cfg_reload(kSection), 0);
        EXPECT_EQ(cfg_get_int(kSection, 609, lockdown), value) << '"' << text << '"';
    }
}

// Cut to an int, such a key would read as item 609 and lift its lockdown, and a text key would read as item 0.
TEST_F(SharedItems, AStoredRowWhoseSectionOrKeyIsNoIntIsLeftOut) {
    m_other.Save(kSection, 609, "1");
    m_other.Execute(
        "INSERT INTO items VALUES (51, 4294967905, '0'), (51, 'x', 'x'), (51, 0.5, 'half'), "
        "(4294967347, 609, '0'), ('51', 7, 'numeric text is a number')");
    for (const auto& reload :
         {std::function<int()>(ReloadItems), std::function<int()>([] { return cfg_reload(51); })}) {
        ASSERT_EQ(reload(), 0);
        EXPECT_EQ(cfg_get_string(kSection, 609, ""), "1");
        EXPECT_FALSE(cfg_has_item(kSection, 0));
        EXPECT_EQ(cfg_get_string(kSection, 7, ""), "numeric text is a number");
    }
}

TEST_F(SharedItems, NeitherProcessLosesAChangeWhenBothChangeTheSectionAtOnce) {
    constexpr int kChanges = 300;
    constexpr int kOurs = 1000;
    constexpr int kTheirs = 2000;
    const auto value = [](int key) { return "value " + std::to_string(key); };
    std::atomic<bool> ourChangesMade = false;
    Worker other;
    other.Start("other process", [&] {
        // It reads more often than it writes, so that the device's saves meet its readings too.
        for (int reading = 0, change = 0; (change < kChanges || !ourChangesMade) && !Worker::StopRequested();
             ++reading) {
            if (reading % 4 == 0 && change < kChanges) {
                m_other.Save(kSection, kTheirs + change, value(kTheirs + change));
                ++change;
            }
            EXPECT_EQ(cfg_reload(kSection), 0);  // As its announcement makes the device do.
        }
    });
    for (int change = 0; change < kChanges; ++change) {
        cfg_set_string(kSection, kOurs + change, value(kOurs + change));
        if (change % 3 == 0) {  // Some stay unsaved for a while.
            EXPECT_EQ(cfg_save(kSection), 0);
        }
        for (int made = 0; made <= change; ++made)
            ASSERT_EQ(cfg_get_string(kSection, kOurs + made, ""), value(kOurs + made)) << "after change " << change;
    }
    ourChangesMade = true;
    other.Join();
    ASSERT_EQ(cfg_save(kSection), 0);

    for (const int key : {kOurs, kTheirs}) {
        for (int change = 0; change < kChanges; ++change) {
            EXPECT_EQ(cfg_get_string(kSection, key + change, ""), value(key + change));
            EXPECT_EQ(m_other.Stored(kSection, key + change), value(key + change));
        }
    }
}

}  // namespace
