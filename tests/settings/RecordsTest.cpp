#include <cstring>
#include <map>
#include <set>

#include "common/Item.h"
#include "platform/config/Items.h"
#include "platform/config/Store.h"
#include "settings/DoorSetting.h"
#include "settings/Fields.h"
#include "settings/SettingControl.h"
#include "support/Platform.h"

// Other processes and stored configurations depend on which item lies behind which field, so each record is checked
// against a layout that is written down independently of the facades' tables.

namespace {

/// A layout has one word for each field, "WIDTH:KEY", where the width "i" is an integer. "KEY..KEY" repeats the field,
/// a trailing "r" marks what the setter leaves alone, the key "-" has no item, and "@N" switches to section N.
struct Field {
    size_t offset;
    size_t width;
    bool isNumber;
    int section;
    int key;
    bool written;
};

std::pair<std::vector<Field>, size_t> ParseLayout(std::string_view layout) {
    std::vector<Field> fields;
    size_t offset = 0;
    int section = 0;
    for (const std::string_view word : Split(layout, " ")) {
        const auto parts = Split(word, ":.");
        const bool isNumber = parts[0] == "i";
        const size_t width = isNumber ? sizeof(int32_t) : ToInt(parts[0]);
        if (word[0] == '@') {
            section = ToInt(word.substr(1));
        } else if (parts[1] == "-") {
            offset += width;
        } else {
            for (int key = ToInt(parts[1]); key <= ToInt(parts.back()); ++key, offset += width)
                fields.push_back({offset, width, isNumber, section, key, !word.ends_with('r')});
        }
    }
    return {fields, offset};
}

struct RecordCase {
    const char* name;
    const char* layout;
    size_t size;
    std::function<int(void*)> get;
    std::function<int(const void*)> set;
    std::vector<uint32_t> announced;
};

template <class Record>
RecordCase Case(const char* name, const char* layout, std::function<int(Record*)> get,
                std::function<int(const Record*)> set, std::vector<uint32_t> announced = {}) {
    RecordCase result{name, layout, sizeof(Record), [get](void* r) { return get(static_cast<Record*>(r)); }};
    if (set)
        result.set = [set](const void* r) { return set(static_cast<const Record*>(r)); };
    result.announced = std::move(announced);
    return result;
}

template <class Facade, class Record>
RecordCase Case(const char* name, const char* layout, int (Facade::*get)(Record*),
                std::type_identity_t<int (Facade::*)(const Record*)> set = nullptr,
                std::vector<uint32_t> announced = {}) {
    const std::function<int(const Record*)> setter = [set](const Record* r) {
        return (Facade::GetInstance()->*set)(r);
    };
    return Case<Record>(
        name, layout, [get](Record* r) { return (Facade::GetInstance()->*get)(r); }, set ? setter : nullptr,
        std::move(announced));
}

template <class Record>
RecordCase FeatureCase(const char* name, const char* layout, int account, int (CFeature::*get)(Record*, int),
                       int (CFeature::*set)(const Record*, int, bool)) {
    return Case<Record>(
        name, layout, [=](Record* r) { return (CFeature::GetInstance()->*get)(r, account); },
        [=](const Record* r) { return (CFeature::GetInstance()->*set)(r, account, false); });
}

template <class Record>
RecordCase AccountCase(const char* name, const char* layout, int (CAccountSetting::*get)(int, Record*),
                       int (CAccountSetting::*set)(int, const Record*), std::vector<uint32_t> announced) {
    return Case<Record>(
        name, layout, [=](Record* r) { return (CAccountSetting::GetInstance()->*get)(1, r); },
        [=](const Record* r) { return (CAccountSetting::GetInstance()->*set)(1, r); }, std::move(announced));
}

RecordCase KeyCase(const char* name, const char* layout, int id, int (CPhoneSetting::*get)(const SETTING_DATA_T*),
                   int (CPhoneSetting::*set)(const SETTING_DATA_T*)) {
    using Key = GENERAL_PROGRAMABLE_KEY_STR_T;
    const auto call = [id](auto operation, const Key* key) {
        const SETTING_DATA_T request{id, const_cast<Key*>(key)};
        return (CPhoneSetting::GetInstance()->*operation)(&request);
    };
    return Case<Key>(
        name, layout, [=](Key* key) { return call(get, key); }, [=](const Key* key) { return call(set, key); },
        {section::kProgrammableKeys});
}

std::vector<RecordCase> AllRecords() {
    using D = CDoorSetting;
    using N = CNetworkSetting;
    using F = CFeature;
    using P = CPhoneSetting;
    using A = CAccountSetting;
    return {
        Case("General", "@51 i:0..2 i:5 i:6 i:9 i:10r i:11 i:- 64:7", &D::GetDoorGeneral, &D::SetDoorGeneral),
        Case("Password", "@51 i:217 i:824r 64:218..221", &D::GetDoorPassword, &D::SetDoorPassword),
        Case("Lock", "@51 i:222..225 i:230 i:235r i:231 i:232 i:233r 48:-", &D::GetDoorLock, &D::SetDoorLock),
        Case("Slideshow", "@51 64:288..292 12:293..297", &D::GetDoorSlidershow, &D::SetDoorSlidershow),
        Case("Contact", "@51 i:754 64:746..749 64:755..758 64:750..753 64:759..762", &D::GetDoorContact,
             &D::SetDoorContact),
        Case("Standby", "@51 i:226 i:227 256:228 i:229", &D::GetDoorStandby, &D::SetDoorStandby),
        Case("Led", "@51 i:509 i:510", &D::GetDoorLed, &D::SetDoorLed),
        Case("Volume", "@26 i:272 i:266 i:258", &D::GetDoorVolume, &D::SetDoorVolume),
        Case("Location", "@51 12:247..252 12:255 64:256r", &D::GetDoorDiscoverData, &D::SetDoorDiscoverData),
        Case("Rtsp", "@51 i:257", &D::GetRtspServer, &D::SetRtspServer),
        Case("WebRelay", "@51 i:302 64:303..305", &D::GetWebRelay, &D::SetWebRelay),
        Case("Motion",
             "@51 i:483 i:488 i:490 i:484 i:- i:486 i:487 i:489 64:457 i:458 64:459..462 i:463 64:464 64:465 "
             "64:467..472 64:495 64:496 i:497r i:498r i:500r i:499r i:507r",
             &D::GetMotionDetect, &D::SetMotionDetect),
        Case("Zolp", "@51 64:798 i:799 i:797 256:801r", &D::GetZolpDeviceData, &D::SetZolpDeviceData),
        Case("DeviceStatus", "@29 i:19 64:- @49 64:2 64:1 @29 64:21 64:16 64:2 64:3", &D::GetDoorDeviceStatus),
        Case("CallAction", "@51 i:821 i:822", &D::GetDoorAction),
        Case("Inputs", "@51 i:683 i:692 i:701 i:710 i:716 i:825..829", &D::GetInputSetting),
        Case("InputActions",
             "@51 i:688 i:690 i:691 i:689 i:722 i:697 i:699 i:700 i:698 i:723 i:706 i:708 i:709 i:707 i:724 "
             "64:495 64:496",
             &D::GetInputAction),
        Case("NetworkEvents", "@51 i:568..571", &D::GetRelayNetworkEvent),
        Case("SipEvents", "@51 i:572..575", &D::GetRelaySIPEvent),
        Case("CardAction", "@51 i:779 i:778 i:780 512:781", &D::GetCardAction),
        Case("CloudUpload", "@51 128:901 64:894 64:895", &D::GetCloudUpload),
        Case("Heat", "@51 i:770..774", &D::GetDoorHeatData),

        Case("Lan", "@17 12:1 12:7 12:8 48:2..6", &N::GetLanData, &N::SetLanData, {17}),
        Case("LanStatus", "@17 12:1 12:7 12:8 @29 48:21..25", &N::GetLanStatus),
        Case("Pppoe", "@17 64:16 64:17", &N::GetPPPoEData, &N::SetPPPoEData, {17}),
        Case("Router", "@17 12:32 12:35 48:33 48:34 48:36 48:37", &N::GetRouterData, &N::SetRouterData, {17}),
        Case("Vlan", "@17 12:128..133", &N::GetVlanData, &N::SetVlanData),
        Case("WebServer", "@26 12:323 24:- @17 12:144..146", &N::GetWebServerData, &N::SetWebServerData, {17}),
        Case("Ieee8021x", "@17 12:64 64:65 64:66", &N::Get8021XData, &N::Set8021XData, {17}),
        Case("Vpn", "@17 64:147", &N::GetVpnData, &N::SetVpnData, {17}),
        Case("PhoneStatus", "@29 64:1..4 64:7 64:8", &N::GetPhoneStatus),

        FeatureCase("Always", "@2 i:- i:352 i:- 64:353..355", 2, &F::GetAlwaysForward, &F::SetAlwaysForward),
        FeatureCase("Busy", "@1 i:- i:356 i:- 64:357..359", 1, &F::GetBusyForward, &F::SetBusyForward),
        FeatureCase("NoAnswer", "@0 i:- i:360 i:364 64:361..363", 0, &F::GetNoAnswerForward, &F::SetNoAnswerForward),
        FeatureCase("Dnd", "@1 i:336 i:339r 64:337 64:338", 1, &F::GetDndFeature, &F::SetDndFeature),
        FeatureCase("PhoneAlways", "@18 i:- i:1 i:- 64:2..4", kWholePhone, &F::GetAlwaysForward, &F::SetAlwaysForward),
        FeatureCase("PhoneBusy", "@18 i:- i:16 i:- 64:17..19", kWholePhone, &F::GetBusyForward, &F::SetBusyForward),
        FeatureCase("PhoneNoAnswer", "@18 i:- i:32 i:34 64:33 64:35 64:36", kWholePhone, &F::GetNoAnswerForward,
                    &F::SetNoAnswerForward),
        FeatureCase("PhoneDnd", "@24 i:48 i:51r 64:52 64:53", kWholePhone, &F::GetDndFeature, &F::SetDndFeature),
        Case("AutoRedial", "@24 12:32..34", &F::GetAutoRedial, &F::SetAutoRedial),
        Case("CallWaiting", "@24 12:0 12:1", &F::GetCallWaiting, &F::SetCallWaiting),
        Case("CallPark", "@18 12:49 64:50 12:51", &F::GetCallPark, &F::SetCallPark),
        Case("DialNow", "@24 64:192", &F::GetDialNowDelay, &F::SetDialNowDelay),
        Case("HotLine", "@24 12:16 64:17 12:18", &F::GetHotLine, &F::SetHotLine),
        Case("Intercom", "@24 12:64 12:65 12:68", &F::GetIntercom, &F::SetIntercom),
        Case("Acd", "@24 12:224 12:225 12:226r", &F::GetACDTimer, &F::SetACDTimer),
        Case("DialSearch", "@24 12:1296 12:1297", &F::GetDialSearchData),

        AccountCase("Account",
                    "@1 i:- i:1 64:2 64:3 64:5 64:4 64:6 64:16 i:18 64:17 i:19 i:32 64:33 i:34 64:35 i:36 i:64",
                    &A::GetAccountData, &A::SetAccountData, {1}),
        AccountCase("Hoteling", "@1 i:1088 i:1091 64:1089 64:1090", &A::GetHotelingData, &A::SetHotelingData, {}),
        Case("Autop", "@16 256:1 64:2 64:3 64:16 12:17 12:18", &CAutopSetting::GetAutopData,
             &CAutopSetting::SetAutopData, {16}),

        Case("SntpOff", "@26 12:72 64:64r 128:65r 64:66r 64:67r 24:- 12:68r", &P::GetSntpData, &P::SetSntpData, {26}),
        Case("Formats", "@26 12:- 12:33 12:34", &P::GetDatetimeFormat, &P::SetDatetimeFormat),
        Case("Backlight", "@26 12:80 12:81", &P::GetBacklight, &P::SetBacklight),
        Case("Login", "@26 64:321 64:322", &P::GetLoginInfo, &P::SetLoginInfo),
        Case("Pin", "@26 64:- 64:1282", &P::GetPinInfo),
        Case("Ring", "@26 64:224", &P::GetRingToneType, &P::SetRingToneType),
        Case("Greeting", "@26 i:1040 64:1039", &P::GetGreetMsg),
        KeyCase("SoftKey", "@30 12:272 64:275 256:273 64:274 64:276r", 33, &P::GetSoftkey, &P::SetSoftkey),
        KeyCase("LineKey", "@30 12:112 64:116 256:113 64:114 64:115", 47, &P::GetLinekey, &P::SetLinekey),
        KeyCase("FunctionKey", "@30 12:656 64:- 256:657 64:659 64:660", 24, &P::GetFunckey, &P::SetFunckey),
        KeyCase("DssKey", "@30 12:800 64:- 256:801 64:802 64:803", 50, &P::GetDsskey, &P::SetDsskey),
        KeyCase("ExpansionKey", "@41 12:1056r 64:1057r 256:1058r 64:1059r 64:1060r", 0x141, &P::GetDsskey,
                &P::SetDsskey),

        Case<BLF_LIST_DATA>(
            "BlfList", "@2 i:- 12:320 64:322 12:- 64:323 64:324",
            [](BLF_LIST_DATA* r) {
                if (r)
                    r->nAccount = 2;
                return CSetting::GetInstance()->GetBLFListData(r);
            },
            [](const BLF_LIST_DATA* r) {
                if (!r)
                    return CSetting::GetInstance()->SetBLFListData(r);
                BLF_LIST_DATA ofAccount = *r;
                ofAccount.nAccount = 2;
                return CSetting::GetInstance()->SetBLFListData(&ofAccount);
            }),
        Case("AreaCode", "@23 128:0 i:2 i:1 i:3", &CSetting::GetAreaCodeData, &CSetting::SetAreaCodeData),
        Case("RebootSchedule", "@16 i:22 i:25 i:23 i:24", &CSetting::GetAutopRebootSched),
        Case("InputIdle", "@26 i:2576 64:2577 64:2578", &CSetting::GetInputIdleData),
    };
}

/// What a field holds while its item is not set.
std::string DefaultOf(const Field& field) {
    static const std::map<std::pair<int, int>, const char*> kDefaults = {
        {{0, 364}, "120"}, {{18, 34}, "120"},   {{1, 18}, "5060"},    {{1, 19}, "5060"},      {{1, 34}, "5060"},
        {{1, 36}, "5060"}, {{24, 1296}, "1"},   {{24, 1297}, "800"},  {{26, 258}, "8"},       {{26, 266}, "8"},
        {{26, 272}, "8"},  {{26, 323}, "1"},    {{49, 1}, "Unknown"}, {{49, 2}, "Unknown"},   {{51, 1}, "4"},
        {{51, 5}, "60"},   {{51, 6}, "20"},     {{51, 9}, "37"},      {{51, 10}, "5"},        {{51, 11}, "32"},
        {{51, 217}, "1"},  {{51, 218}, "9462"}, {{51, 219}, "9406"},  {{51, 220}, "9462"},    {{51, 221}, "9352"},
        {{51, 222}, "1"},  {{51, 225}, "20"},   {{51, 227}, "60"},    {{51, 231}, "0"},       {{51, 232}, "0"},
        {{51, 233}, "-1"}, {{51, 252}, "0"},    {{51, 255}, "0"},     {{51, 256}, "0.0.0.0"}, {{51, 293}, "0"},
        {{51, 294}, "0"},  {{51, 295}, "0"},    {{51, 296}, "0"},     {{51, 297}, "0"},       {{51, 509}, "2"},
        {{51, 510}, "30"}, {{51, 754}, "4"},    {{51, 771}, "30"},    {{51, 773}, "100"},     {{51, 774}, "1"}};
    const auto found = kDefaults.find({field.section, field.key});
    if (found != kDefaults.end())
        return found->second;
    return field.isNumber ? "0" : "";
}

class Records : public Platform, public testing::WithParamInterface<RecordCase> {
protected:
    // Six fields in a row have values of their own. They are small, so that they pass as volumes, key types, relays and
    // the web relay type.
    static int FirstValue(size_t field) { return static_cast<int>(field % 6) + 1; }
    static int SecondValue(size_t field) { return FirstValue(field) + 1; }

    std::string Read(const Field& field) const { return Read(field, m_record); }

    static std::string Read(const Field& field, const std::vector<char>& record) {
        const char* place = record.data() + field.offset;
        int32_t number = 0;
        std::memcpy(&number, place, sizeof number);
        return field.isNumber ? std::to_string(number) : place;
    }

    void Write(const Field& field, int32_t value) {
        if (field.isNumber)
            std::memcpy(m_record.data() + field.offset, &value, sizeof value);
        else
            CopyText(m_record.data() + field.offset, field.width, std::to_string(value));
    }

    std::vector<char> m_record = std::vector<char>(GetParam().size);
};

TEST_P(Records, HoldTheirDefaultsOnANewDevice) {
    ASSERT_EQ(GetParam().get(m_record.data()), 0);
    for (const Field& field : ParseLayout(GetParam().layout).first) {
        if (field.section != section::kStatus) {
            EXPECT_EQ(Read(field), DefaultOf(field)) << "key " << field.key;
        }
    }
}

TEST_P(Records, AreReadFromTheirItemsAndSurviveARestart) {
    const RecordCase& record = GetParam();
    const auto [fields, size] = ParseLayout(record.layout);
    ASSERT_EQ(size, record.size);
    for (size_t i = 0; i < fields.size(); ++i) {
        cfg_set_int(fields[i].section, fields[i].key, FirstValue(i));
        cfg_save(fields[i].section);
    }

    EXPECT_EQ(record.get(nullptr), -1);
    ASSERT_EQ(record.get(m_record.data()), 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(Read(fields[i]), std::to_string(FirstValue(i))) << "key " << fields[i].key;
        Write(fields[i], SecondValue(i));
    }
    if (!record.set)
        return;

    EXPECT_EQ(record.set(nullptr), -1);
    ASSERT_EQ(record.set(m_record.data()), 0);
    EXPECT_EQ(Broadcasts(Broadcast::ConfigChanged), record.announced);

    PowerCycle();
    ASSERT_EQ(record.get(m_record.data()), 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        const int expected = fields[i].written ? SecondValue(i) : FirstValue(i);
        EXPECT_EQ(Read(fields[i]), std::to_string(expected)) << "key " << fields[i].key;
    }
}

TEST_P(Records, ThatTheStoreRefusesAreNotKeptInMemoryNorStoredByALaterSave) {
    const RecordCase& record = GetParam();
    const auto [fields, size] = ParseLayout(record.layout);
    if (!record.set)
        return;
    std::set<int> sections;
    for (size_t i = 0; i < fields.size(); ++i) {
        cfg_set_int(fields[i].section, fields[i].key, FirstValue(i));
        cfg_save(fields[i].section);
        sections.insert(fields[i].section);
        Write(fields[i], SecondValue(i));
    }
    const auto run = [](const char* sql) {
        ASSERT_EQ(ConfigStore().Write([&](Database& db) { db.RunScript(sql); }), 0);
    };
    run("CREATE TRIGGER full_insert BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
        "CREATE TRIGGER full_update BEFORE UPDATE ON items BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    const bool stored = record.set(m_record.data()) == 0;
    run("DROP TRIGGER full_insert; DROP TRIGGER full_update");
    for (const int section : sections)
        cfg_save(section);  // Such as a later change of another item of the section.

    for (const bool restarted : {false, true}) {
        if (restarted)
            PowerCycle();
        std::vector<char> read(record.size);
        ASSERT_EQ(record.get(read.data()), 0);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].written && fields[i].section != section::kStatus) {
                EXPECT_EQ(Read(fields[i], read), std::to_string(stored ? SecondValue(i) : FirstValue(i)))
                    << "key " << fields[i].key << (restarted ? " after a restart" : " in memory")
                    << (stored ? ", said to be stored" : ", refused");
            }
        }
    }
}

class Refusals : public Platform {
protected:
    static constexpr IntItem kChanged{section::kForward, 1, {.badText = kDecidesNoDoor}};
    static constexpr IntItem kOther{section::kForward, 3, {.badText = kDecidesNoDoor}};
};

TEST_F(Refusals, UndoOnlyWhatTheRefusedChangeSetAndKeepWhatAnotherSetMeanwhile) {
    kChanged.Set(1);
    kOther.Set(1);
    ASSERT_EQ(cfg_save(section::kForward), 0);
    int32_t changed = 2;
    int32_t other = 2;
    // Another thread sets one of the items while the save of the change is under way, and the store refuses the save.
    const auto refusedWhileAnotherSets = [](int /*section*/) {
        kChanged.Set(3);
        return -1;
    };
    EXPECT_EQ(StoreFields({Fields(changed, kChanged), Fields(other, kOther)}, refusedWhileAnotherSets), -1);
    EXPECT_EQ(kOther.Get(), 1) << "the refused change is kept in memory";
    EXPECT_EQ(kChanged.Get(), 3) << "the undoing of the refused change threw away what another set meanwhile";
    ASSERT_EQ(cfg_save(section::kForward), 0);
    PowerCycle();
    EXPECT_EQ(kChanged.Get(), 3) << "what another set meanwhile was not stored by its save";
    EXPECT_EQ(kOther.Get(), 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, Records, testing::ValuesIn(AllRecords()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
