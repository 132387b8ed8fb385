#include "common/DataIds.h"
#include "common/Item.h"
#include "common/items/CallFeatures.h"
#include "common/items/Status.h"
#include "common/messages/Control.h"
#include "common/records/Call.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/Items.h"
#include "platform/util/Files.h"
#include "settings/DoorSetting.h"
#include "settings/FeatureControl.h"
#include "settings/History.h"
#include "settings/SettingControl.h"
#include "support/Platform.h"

namespace {

class Facades : public Platform {
protected:
    static CDoorSetting& Door() { return *CDoorSetting::GetInstance(); }
    static CFeature& Feature() { return *CFeature::GetInstance(); }
    static CPhoneSetting& Phone() { return *CPhoneSetting::GetInstance(); }
    static CSetting& General() { return *CSetting::GetInstance(); }
    static CAutopSetting& Autop() { return *CAutopSetting::GetInstance(); }
    static CSettingControl& Switchboard() { return *CSettingControl::GetInstance(); }

    static std::string Text(int section, int key) { return cfg_get_string(section, key, "unset"); }
};

/// Frees the chain.
template <class Node, class Describe>
std::vector<std::string> Described(Node* head, Describe describe) {
    std::vector<std::string> texts;
    for (const Node& node : Linked(head))
        texts.emplace_back(describe(node));
    DeleteChain(head);
    return texts;
}

std::vector<std::string> DialNowRules() {
    DIALNOW_DATA_T* list = nullptr;
    CFeature::GetInstance()->GetDialNowList(&list);
    return Described(list, [](const auto& rule) { return Format("%d %s", rule.nSlot, rule.szPattern); });
}

TEST_F(Facades, FactoryAccessCodesAreSettingsThatAResetRestores) {
    DOORSETTING_PASSWORD codes{};
    cfg_set_string(39, 219, "1111");
    cfg_save(39);
    PowerCycle();
    Door().GetDoorPassword(&codes);
    EXPECT_STREQ(codes.szAccessCode[1], "1111");

    ASSERT_EQ(Phone().ResetToFactory(), 0);
    Door().GetDoorPassword(&codes);
    EXPECT_THAT((std::vector<std::string>{codes.szAccessCode[0], codes.szAccessCode[1], codes.szAccessCode[2],
                                          codes.szPublicCode}),
                ElementsAre("9462", "9406", "9462", "9352"));
    EXPECT_EQ(codes.nPublicCodeEnable, 1);
    EXPECT_EQ(Text(51, 221), "unset");
}

TEST_F(Facades, SingleSettingsHoldTheirDefaultsOnANewDevice) {
    const std::pair<int (*)(), int> settings[] = {
        {[] { return Feature().GetKeySend(); }, 1},
        {[] { return Feature().GetMaxCallTime(); }, 5},
        {[] { return Feature().GetCanHangUp(); }, 1},
        {[] { return Feature().GetCallCompEnable(); }, 0},
        {[] { return Phone().GetQuickResetMode(); }, 1},
        {[] { return Phone().GetOKToReset(); }, 0},
        {[] { return Phone().GetLogLevel(); }, 6},
        {[] { return General().GetDirectIPMode(); }, 1},
        {[] { return General().GetUseStarForIP(); }, 1},
        {[] { return General().GetCallPriorityBarge(); }, 3},
        {[] { return General().GetPagingPriorityIsActive(); }, 1},
        {[] { return General().GetLocalDndFwd(); }, 1},
        {[] { return General().GetListFrameType(); }, 1},
        {[] { return General().GetViewRemoteHistory(); }, 0},
        {[] { return General().GetKeyVolume(); }, 8},
        {[] { return CAccountSetting::GetInstance()->GetAocEnable(1); }, 0},
        {[] { return CDoorSetting::GetInstance()->GetDoorCardStatus(); }, 0},
    };
    for (size_t i = 0; i < std::size(settings); ++i)
        EXPECT_EQ(settings[i].first(), settings[i].second) << "setting " << i;
    LDAP_STR ldap{};
    Phone().GetLDAPSetting(&ldap);
    EXPECT_STREQ(ldap.szMaxHits, "500");
}

TEST_F(Facades, LockKeysConvertBetweenTextsAndCodes) {
    cfg_set_string(51, 231, "*");
    cfg_set_string(51, 232, "#");
    cfg_set_string(51, 560, "9*#05");
    cfg_set_string(51, 561, "12");
    cfg_set_string(51, 562, "a$");
    DOORSETTING_LOCK lock{};
    Door().GetDoorLock(&lock);
    EXPECT_THAT(lock.nDtmfKey, ElementsAre(10, 11, -1));
    EXPECT_THAT(lock.nKeySequence,
                ElementsAre(ElementsAre(9, 10, 11, 0), ElementsAre(1, 2, -1, -1), ElementsAre(-1, -12, -1, -1)));

    std::swap(lock.nDtmfKey[0], lock.nDtmfKey[1]);
    Door().SetDoorLock(&lock);
    EXPECT_EQ(Text(51, 231) + Text(51, 232), "#*");
}

TEST_F(Facades, TheLockPageShowsTheKeyThatOpensTheDoor) {
    // Key 0 opens a new device, and a stored text that names no key opens nothing.
    const std::pair<std::optional<std::string>, int> keys[] = {
        {std::nullopt, 0}, {"", -1}, {"abc", -1}, {"12abc", -1}, {"1.0", -1}, {" 5", 5}, {" * ", 10}, {"12", -1},
    };
    for (const auto& [stored, shown] : keys) {
        if (stored)
            cfg_set_string(51, 231, *stored);
        DOORSETTING_LOCK lock{};
        Door().GetDoorLock(&lock);
        EXPECT_EQ(lock.nDtmfKey[0], shown) << '"' << stored.value_or("none") << '"';
    }
}

TEST_F(Facades, TheCodesPageShowsThePublicPinOnOnlyWhereTheDeviceTakesIt) {
    // On while nothing is stored, as the page has always shown it; a stored text that is no number leaves it off, as
    // the readers take it, so that saving the page does not switch it on.
    const std::pair<std::optional<std::string>, int> switches[] = {
        {std::nullopt, 1}, {"abc", 0}, {"", 0}, {"99999999999", 0}, {" 1", 1}, {"+1", 1}, {"0", 0},
    };
    for (const auto& [stored, shown] : switches) {
        if (stored)
            cfg_set_string(51, 217, *stored);
        DOORSETTING_PASSWORD codes{};
        Door().GetDoorPassword(&codes);
        EXPECT_EQ(codes.nPublicCodeEnable, shown) << '"' << stored.value_or("none") << '"';
    }
}

TEST_F(Facades, VolumesOutOfRangeReadAsTheDefault) {
    const DOORSETTING_VOLUME stored{.nHandsFree = 0, .nRing = 0, .nKeyTone = 16};
    Door().SetDoorVolume(&stored);
    DOORSETTING_VOLUME read{};
    Door().GetDoorVolume(&read);
    EXPECT_THAT((std::array{read.nHandsFree, read.nRing, read.nKeyTone}), ElementsAre(8, 0, 8));
}

TEST_F(Facades, PlatformAddressIsPaddedToFiveParts) {
    for (const auto& [stored, full] :
         {std::pair{"10", "10.0.0.0.0"}, {"10.2.3", "10.2.3.0.0"}, {"1.2.3.4.5", "1.2.3.4.5"}, {"", ".0.0.0.0"}}) {
        cfg_set_string(51, 798, stored);
        DOORSETTING_ZOLP place{};
        Door().GetZolpFullDeviceData(&place);
        EXPECT_STREQ(place.szAddress, full);
    }
}

TEST_F(Facades, CloudUploadTakesTheMostSpecificSetting) {
    const std::tuple<int, const char*, const char*> steps[] = {
        {893, "http://old/", "http://old/"},
        {901, "http://new/", "http://new/"},
        {906, "files.example", "https://files.example/filesrv/upload"},
        {906, "http://files/x", "http://files/x"}};
    for (const auto& [key, value, url] : steps) {
        cfg_set_string(51, key, value);
        DOORSETTING_CLOUD_UPLOAD upload{};
        Door().GetCloudUpload(&upload);
        EXPECT_STREQ(upload.szUrl, url);
    }
}

TEST_F(Facades, OlderKeysAreCopiedIntoTheCallersList) {
    for (const DOOR_KEY_T& key :
         {DOOR_KEY_T{.Name = "Ann", .Code = "11", .Relay = 1}, DOOR_KEY_T{.Name = "Bob", .Code = "22", .Relay = 1}})
        ASSERT_EQ(Door().AddDoorICKey(&key), 0);
    const auto list = std::make_unique<DOOR_KEY_LIST_T>();
    ASSERT_EQ(Door().GetDoorICKeyList(list.get()), 0);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(Door().DelDoorICKey(&list->keys[0]), 0);

    Door().GetDoorICKeyList(list.get());
    EXPECT_EQ(list->count, 1);
    EXPECT_STREQ(list->keys[0].Name, "Bob");
    Door().GetDoorPrivateKeyList(list.get());
    EXPECT_EQ(list->count, 0);
}

TEST_F(Facades, ASettingsPageShowsANumberOutOfItsRangeAsTheDefaultThatTheDeviceUses) {
    cfg_set_string(section::kForward, item::kNoAnswerTimeout.key, "500");
    FORWARD_DATA rule{};
    ASSERT_EQ(Feature().GetNoAnswerForward(&rule, kWholePhone), 0);
    EXPECT_EQ(rule.nTimeout, item::kNoAnswerTimeout.rule.fallback);
}

TEST_F(Facades, TextsNeverRunIntoTheNextField) {
    VLAN_STR vlan{};
    cfg_set_string(17, 128, "12345678901234567890");
    CNetworkSetting::GetInstance()->GetVlanData(&vlan);
    EXPECT_STREQ(vlan.szOption[0], "12345678901");
    EXPECT_STREQ(vlan.szOption[1], "");

    std::memset(&vlan, 'x', sizeof vlan);
    CNetworkSetting::GetInstance()->SetVlanData(&vlan);
    EXPECT_EQ(Text(17, 133), "xxxxxxxxxxx");
}

TEST_F(Facades, AnAddressIsUsableOnlyOnceThePhoneIsInService) {
    struct Case {
        PhoneState phone;
        const char* address;
        bool usable;
    };
    const Case cases[] = {{kPhoneNotInService, "10.1.2.3", false},
                          {kPhoneIdle, "10.1.2.3", true},
                          {kPhoneInCall, "10.1.2.3", true},
                          {kPhoneIdle, "", false},
                          {kPhoneIdle, "0.0.0.0", false},
                          {kPhoneIdle, "0.0.0.1", false},
                          {kPhoneIdle, kObtainingAddressText, false}};
    for (const auto& [phone, address, usable] : cases) {
        cfg_set_int(29, 5, phone);
        cfg_set_string(29, 21, address);
        EXPECT_EQ(CNetworkControl::GetInstance()->CheckIsIpValid(), usable) << phone << " " << address;
        EXPECT_EQ(Switchboard().CheckIsIpValid(), usable);
    }
}

TEST_F(Facades, TheNetworkServicesReportIsAnnouncedAsAStatusChange) {
    const LAN_DATA report{.nState = kNetworkConnected, .szIpAddress = "10.1.2.3", .szGateway = "10.1.2.1"};
    ASSERT_EQ(CNetworkSetting::GetInstance()->SetLanStatus(&report), 0);
    LAN_STR inUse{};
    CNetworkSetting::GetInstance()->GetLanStatus(&inUse);
    EXPECT_EQ(Format("%s %s %s", Text(29, 19).c_str(), inUse.szIpAddress, inUse.szGateway), "1 10.1.2.3 10.1.2.1");
    EXPECT_THAT(Broadcasts(Broadcast::StatusChanged), ElementsAre(0));
    EXPECT_THAT(Broadcasts(Broadcast::ConfigChanged), IsEmpty());

    STATUS_GENERAL_STR status{.szModel = "M41", .szProductName = "Gate"};
    std::memset(status.szHardwareVersion, '7', sizeof status.szHardwareVersion);
    EXPECT_EQ(CNetworkSetting::GetInstance()->SetPhoneStatus(nullptr, &status), -1);
    ASSERT_EQ(CNetworkSetting::GetInstance()->SetPhoneStatus("Front door", &status), 0);
    EXPECT_EQ(Text(49, 2) + " " + Text(49, 1) + " " + Text(49, 3), "M41 Gate Front door");
    char version[kVersionTextSize];
    ASSERT_EQ(CStatusControl::GetInstance()->GetHardwareVer(version), 0);
    EXPECT_EQ(version, std::string(kVersionTextSize - 1, '7'));
    EXPECT_EQ(CStatusControl::GetInstance()->GetHardwareVer(nullptr), -1);
}

TEST_F(Facades, TheFirstAccountThatIsProtectedAgainstSipScansSpeaksForAll) {
    EXPECT_EQ(Switchboard().GetSipHackingEnable(), 0);
    cfg_set_int(1, 313, 2);
    cfg_set_int(2, 313, 1);
    EXPECT_EQ(Switchboard().GetSipHackingEnable(), 2);
}

TEST_F(Facades, ActionUrlEventsFindTheirItems) {
    const std::array<int, 3> places[] = {{34, 24, 802},  {54, 24, 822},  {55, 51, 781}, {56, 51, 1211}, {59, 51, 1244},
                                         {60, 51, 1254}, {63, 51, 1281}, {66, 51, 792}, {67, 24, 831},  {99, 24, 863}};
    for (const auto& [event, section, key] : places) {
        cfg_set_string(section, key, Format("http://h/%d", event));
        EXPECT_EQ(Feature().GetActionUrl(event), Format("http://h/%d", event));
    }
    EXPECT_EQ(Feature().GetActionUrl(33), std::nullopt);
    EXPECT_EQ(Feature().GetActionUrl(100), std::nullopt);

    cfg_set_string(51, 790, "/lift?f=FL&g=FL");
    EXPECT_EQ(Feature().GetActionUrl(64), "http://$dest_ip:$dest_port/lift?f=FL&g=FL");
    cfg_set_string(51, 789, "FL");
    EXPECT_EQ(Feature().GetActionUrl(64), "http://$dest_ip:$dest_port/lift?f=$floor&g=FL");
}

TEST_F(Facades, AnyActionUrlSwitchCounts) {
    for (const int key : {689, 698, 707, 713, 719, 1209, 1220, 1231, 1242, 1252, 1261, 1270, 1279, 823, 499, 780}) {
        EXPECT_FALSE(Feature().GetActionUrlEnable());
        cfg_set_int(51, key, 1);
        EXPECT_TRUE(Feature().GetActionUrlEnable()) << key;
        cfg_set_int(51, key, 0);
    }
}

TEST_F(Facades, AFeatureChangeIsReportedOnceAndOnlyForItsAccount) {
    Feature().Init();
    const DND_DATA dnd{.nEnable = 1};
    Feature().SetDndFeature(&dnd, 0, true);
    Feature().SetDndFeature(&dnd, 1, false);
    EXPECT_FALSE(Feature().UpdateDndFeature(0));
    EXPECT_FALSE(Feature().UpdateDndFeature(kWholePhone));
    EXPECT_TRUE(Feature().UpdateDndFeature(1));
    EXPECT_FALSE(Feature().UpdateDndFeature(1));
    EXPECT_EQ(Feature().SetDndFeature(&dnd, 3, true), -1);

    cfg_set_int(2, 364, 20);
    EXPECT_TRUE(Feature().IsFWDTimeOutChanged(2));
    EXPECT_FALSE(Feature().UpdateNoAnswerForward(2));
    EXPECT_FALSE(Feature().IsFWDTimeOutChanged(2));
    cfg_set_string(2, 361, "555");
    EXPECT_TRUE(Feature().UpdateNoAnswerForward(2));
    EXPECT_FALSE(Feature().IsFWDTimeOutChanged(2));
}

TEST_F(Facades, AnAccountsOwnDndAppliesOnlyInSeparatedMode) {
    Feature().SetDndMode(1, 2);
    EXPECT_EQ(CFeatureControl::GetInstance()->GetDNDModeByMode(2), 0);
    Feature().SetSeparatedMode(1);
    EXPECT_EQ(CFeatureControl::GetInstance()->GetDNDModeByMode(2), 1);
}

TEST_F(Facades, SpeedDialsWithoutANumberStayUntilCleared) {
    SPEEDDIAL_STR list{};
    list.entries[11] = {"101", "Ann", "1"};
    Feature().SetSpeedDial(&list);
    list = {.entries = {{"102"}}};
    Feature().SetSpeedDial(&list);
    Feature().ClearSpeedDial(0);
    EXPECT_EQ(Feature().ClearSpeedDial(12), -1);
    PowerCycle();

    Feature().GetSpeedDail(&list);
    EXPECT_EQ(list.nCount, 12);
    EXPECT_STREQ(list.entries[0].szNumber, "");
    EXPECT_STREQ(list.entries[11].szLabel, "Ann");
    EXPECT_EQ(Text(24, 155) + Text(24, 187), "1011");
}

TEST_F(Facades, ALongProvisioningUrlSurvivesBeingReadAndStoredAgain) {
    const std::string url = "https://provisioning.example/" + std::string(200, 'a');
    cfg_set_string(16, 1, url);
    AUTOP_STR data{};
    Autop().GetAutopData(&data);
    Autop().SetAutopData(&data);
    EXPECT_EQ(Text(16, 1), url);
}

TEST_F(Facades, ACustomProvisioningEntryReplacesTheServerAndKeepsABackup) {
    cfg_set_string(16, 1, "http://first/");
    cfg_set_string(16, 2048 + 16 + 1, "#77");
    cfg_set_string(16, 2048 + 16 + 2, "http://second/");
    const CustomProvisioningList entries(cfg_get_autop_customed_params_list());
    ASSERT_TRUE(entries && !entries->next);
    Autop().SetAutopCustomData(entries.get());
    Autop().SetAutopCustomData("ann", "secret");
    Autop().SaveAutopCustomData();
    EXPECT_THAT(Broadcasts(Broadcast::ConfigChanged), IsEmpty());
    PowerCycle();
    EXPECT_THAT((std::array{Text(16, 1), Text(16, 2), Text(16, 3), Text(16, 1280)}),
                ElementsAre("http://second/", "ann", "secret", "http://first/"));
}

TEST_F(Facades, SntpServersAreStoredInSntpMode) {
    const SETTING_SNTP_STR sntp{.szMode = "1", .szZoneName = "Berlin", .szPrimaryServer = "time.example"};
    Phone().SetSntpData(&sntp);
    EXPECT_THAT(Broadcasts(Broadcast::StatusChanged), ElementsAre(3));
    PowerCycle();
    EXPECT_EQ(Text(26, 65) + " " + Text(26, 66), "Berlin time.example");
}

TEST_F(Facades, AForbiddenDssTypeGivesWayToTheDefault) {
    cfg_set_string(30, 800, "25");
    cfg_set_string(39, 4896, "16");
    cfg_set_string(41, 1040, "25");
    cfg_set_string(41, 1042, "555");
    GENERAL_PROGRAMABLE_KEY_STR_T key{};
    SETTING_DATA_T request{50, &key};
    Phone().GetDsskey(&request);
    EXPECT_STREQ(key.type, "16");

    request.nKeyID = 0x140;
    Phone().GetDsskey(&request);
    EXPECT_STREQ(key.type, "0");
    EXPECT_STREQ(key.param1, "");
}

TEST_F(Facades, EachKeyFamilyHasItsOwnTypes) {
    const auto beyondTheCommonOnes = [](SOFTKEY_LIST_T* list) {
        auto types = Described(list, [](const auto& node) { return std::to_string(node.nType); });
        for (const int common : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 21, 26, 29, 30})
            EXPECT_EQ(std::erase(types, std::to_string(common)), 1) << common;
        return types;
    };
    EXPECT_THAT(beyondTheCommonOnes(cfg_get_linekey_list()),
                ElementsAre("14", "15", "16", "17", "20", "22", "24", "27"));
    EXPECT_THAT(beyondTheCommonOnes(cfg_get_funckey_list()), ElementsAre("14"));
    EXPECT_THAT(beyondTheCommonOnes(cfg_get_softkey_list()), ElementsAre("15", "25"));
    EXPECT_THAT(beyondTheCommonOnes(cfg_get_dsskey_list()), ElementsAre("14", "15", "16", "17", "24"));
}

TEST_F(Facades, DialMenuEntriesOfAnUnknownTypeAreEmpty) {
    int key = 2048;
    for (const char* type : {"0", "9", "-2", "7"}) {
        cfg_set_string(30, key, type);
        key += 16;
    }
    DIAL_MENU_ITEM_T items[kDialMenuItemCount]{};
    const SETTING_DATA_T request{kDialMenuItemCount, items};
    ASSERT_EQ(Phone().GetDialMenuItem(&request), 0);
    std::string types;
    for (const DIAL_MENU_ITEM_T& entry : items)
        types += Format("%s ", entry.szType);
    EXPECT_EQ(types, "0 -1 -1 7 -1 -1 -1 -1 ");
}

TEST_F(Facades, ALanguageMovesToTheHeadOfItsList) {
    cfg_set_string(49, 64, "English;Deutsch;Polski");
    LANGUAGE_LIST_T* list = nullptr;
    Phone().GetLanguageList(&list);
    EXPECT_EQ(Phone().SetFirstLanguage(&list, "English"), 0);
    EXPECT_EQ(Phone().SetFirstLanguage(&list, "Polski"), 0);
    EXPECT_EQ(Phone().SetFirstLanguage(&list, "Latin"), -1);
    EXPECT_THAT(Described(list, [](const auto& node) { return node.szName; }),
                ElementsAre("Polski", "English", "Deutsch"));
}

TEST_F(Facades, KeyVolumeBecomesAGain) {
    const std::array<int, 4> steps[] = {
        {5, 18, 5, 16}, {20, 18, 5, 16}, {0, 3, 0, 0}, {15, 35, 15, 35}, {-1, 99, 15, 26}};
    for (const auto& [requested, offset, stored, gain] : steps) {
        cfg_set_int(26, 268, offset);
        EXPECT_EQ(General().SetKeyVolume(requested), gain);
        EXPECT_EQ(General().GetKeyVolume(), stored);
    }
}

TEST_F(Facades, AHotDeskingOptionIsOnOnlyWhenItHoldsOne) {
    cfg_set_int(26, 512, 1);
    cfg_set_int(26, 513, 2);
    cfg_set_int(26, 514, 1);
    HOT_DESKING_CONFIGS configs;
    std::memset(&configs, 0xff, sizeof configs);
    ASSERT_EQ(General().GetHotDeskingConfigs(&configs), 0);
    EXPECT_THAT(configs.bOption, ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 0));
    EXPECT_EQ(General().GetHotDeskingConfigs(nullptr), -1);
}

TEST_F(Facades, DistinctiveRingingSkipsAPairWithoutAFile) {
    cfg_set_string(26, 353, "gate");
    cfg_set_string(26, 1296, "gate");
    cfg_set_string(26, 1297, "Gate.wav");
    cfg_set_string(26, 368, "Unpaired.wav");
    EXPECT_EQ(General().GetLocalDistinctiveRinging("gate"), "Gate.wav");
    EXPECT_EQ(General().GetLocalDistinctiveRinging("Gate"), std::nullopt);
    EXPECT_EQ(General().GetLocalDistinctiveRinging(""), std::nullopt);
}

TEST_F(Facades, DialRulesStayContiguousUntilAFactoryReset) {
    const auto send = [](uint32_t msg, DIALNOW_DATA_T rule) {
        Switchboard().OnCtrlMessage(msg, 0, 0, &rule, sizeof rule);
    };
    for (const DIALNOW_DATA_T& rule : {DIALNOW_DATA_T{.szPattern = "1xx"}, {.szPattern = "2xx"}, {.szPattern = "<&\""}})
        send(MSG_CTRL_ADD_DIALNOW_RULE, rule);
    send(MSG_CTRL_DEL_DIALNOW_RULE, {.nSlot = 2});
    send(MSG_CTRL_DEL_DIALNOW_RULE, {.nSlot = 9});
    send(MSG_CTRL_SET_DIALNOW_RULE, {.nSlot = 1, .szPattern = "9x"});
    send(MSG_CTRL_SET_DIALNOW_RULE, {.nSlot = 3, .szPattern = "nowhere"});
    PowerCycle();
    EXPECT_THAT(DialNowRules(), ElementsAre("1 9x", "2 <&\""));

    Phone().ResetToFactory();
    EXPECT_THAT(DialNowRules(), IsEmpty());
}

TEST_F(Facades, ADamagedRuleFileIsLeftAsItIs) {
    const std::string sample = ReadProjectFile("examples/dial-replace.xml");
    WriteFile(kDialReplaceFile, sample);
    EXPECT_THAT(
        Described(cfg_get_dialreplace_list(),
                  [](const auto& rule) { return Format("%d %s %s", rule.nLine, rule.szPattern, rule.szReplacement); }),
        ElementsAre("0 0 concierge", "2 9 0049"));

    const std::string damaged = sample.substr(0, sample.find("</"));
    WriteFile(kDialReplaceFile, damaged);
    const DIALREPLACE_DATA_T rule{.nSlot = 1};
    EXPECT_EQ(General().AddDialReplaceRule(&rule), -1);
    EXPECT_EQ(General().DelDialReplaceRule(&rule), -1);
    EXPECT_EQ(cfg_get_dialreplace_list(), nullptr);
    EXPECT_EQ(ReadFile(kDialReplaceFile), damaged);
}

class CallHistory : public Facades {
protected:
    static int Add(int account, int type, std::string_view remote = "remote") {
        CALL_DATA call{
            .account = account, .history_type = type, .remote_displayname = "Ann", .dialed_number = "dialled"};
        CopyText(call.remote_username, remote);
        call.MarkStart();
        call.start_time.sec -= 75;  // It began 75 s ago, by either clock.
        call.start_uptime.sec -= 75;
        return GetHistoryInstance()->AddHistory(&call);
    }

    static std::vector<HISTORY_DATA> Entries() {
        HISTORY_SUMMARY_GET summary;
        CHistoryControl::GetInstance()->GetData(0, DATA_ID_HISTORY_LIST, &summary);
        return summary.entries;
    }

    static std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (const HISTORY_DATA& call : Entries()) {
            calls.push_back(Format("%d %s %s@%s:%d", call.nType, call.szRemoteNumber, call.szLocalUser,
                                   call.szRemoteServer, call.nRemotePort));
        }
        return calls;
    }
};

TEST_F(CallHistory, RecordsEachCallWithItsAccount) {
    cfg_set_string(1, 4, "door");
    cfg_set_string(1, 17, "backup");
    cfg_set_int(1, 18, 5070);
    cfg_set_int(2, 1072, 0);
    cfg_set_int(16, 18, 7);  // The provisioning section, which has the number of the direct-IP line.
    Add(1, kHistoryReceived);
    Add(1, 6);
    Add(kDirectIpAccount, kHistoryMissed);
    EXPECT_EQ(Add(2, kHistoryMissed), -1);
    PowerCycle();

    ASSERT_THAT(Calls(), ElementsAre("2 remote door@backup:5070", "1 dialled door@backup:5070", "3 remote @:5060"));
    const HISTORY_DATA first = Entries().front();
    EXPECT_EQ(Format("%s %s %s %s", first.szRemoteName, first.szDate, first.szTime, first.szDuration),
              "Ann 2024-01-15 11:58:45 00:01:15");
}

TEST_F(CallHistory, AnEntryIsDatedByTheClockAndTimedByTheUptime) {
    CALL_DATA call{.account = 1, .history_type = kHistoryReceived, .remote_username = "7"};
    call.MarkStart();
    Advance(30s);
    StepClock(-1h);
    Advance(45s);
    ASSERT_EQ(GetHistoryInstance()->AddHistory(&call), 0);
    const HISTORY_DATA entry = Entries().front();
    EXPECT_EQ(Format("%s %s %s", entry.szDate, entry.szTime, entry.szDuration), "2024-01-15 12:00:00 00:01:15");
}

TEST_F(CallHistory, EntriesAreChangedAndDeleted) {
    for (const HistoryType type : {kHistoryMissed, kHistoryReceived, kHistoryMissed, kHistoryDialled})
        Add(0, type);
    CHistoryControl& control = *CHistoryControl::GetInstance();
    HISTORY_SUMMARY_GET summary{Entries()};
    HISTORY_DATA received = summary.entries[1];
    CopyText(received.szRemoteName, "Bob");
    EXPECT_EQ(control.SetHistoryInfo(&received), 0);
    control.GetData(0, DATA_ID_HISTORY_REMOTE_NAME, &summary);
    EXPECT_STREQ(summary.entries[1].szRemoteName, "Bob");

    control.OnCtrlMessage(MSG_CTRL_DEL_ALL_HISTORY, kHistoryMissed, 0, nullptr, 0);
    control.OnCtrlMessage(MSG_CTRL_DEL_HISTORY, received.nID, 0, nullptr, 0);
    EXPECT_EQ(control.SetHistoryInfo(&received), -1);
    EXPECT_THAT(Calls(), ElementsAre("1 dialled @:5060"));
}

TEST_F(CallHistory, TheOldestCallMakesRoom) {
    for (int i = 0; i <= kMaxCallLogEntries; ++i)
        Add(0, kHistoryReceived, std::to_string(i));
    const auto entries = Entries();
    EXPECT_THAT(entries, SizeIs(kMaxCallLogEntries));
    EXPECT_STREQ(entries.front().szRemoteNumber, "1");
}

TEST_F(CallHistory, CallReturnFindsTheNewestIncomingCall) {
    Add(0, kHistoryDialled);
    Switchboard().FeatureCallReturn();
    EXPECT_TRUE(Logged("callreturn not find incoming history!"));
    Add(0, kHistoryReceived, "older");
    Add(0, kHistoryMissed, "newer");
    Add(0, kHistoryDialled);
    Switchboard().FeatureCallReturn();
    EXPECT_THAT(LogLines("callreturn find"), ElementsAre(HasSubstr("id=3,remote=newer")));
}

}  // namespace
