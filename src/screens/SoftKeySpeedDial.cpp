/*
 * Carries out a soft key's speed dial in up to three stages. A key without a number may first
 * become a call to all residents through the cloud, which ends the work. Otherwise the address
 * book may rewrite the key's number in place, and the form of the resulting number decides between
 * paging and dialling.
 */
#include "screens/SoftKeySpeedDial.h"

#include <algorithm>

#include "calls/SequenceCallControl.h"
#include "calls/ZolpCallControl.h"
#include "common/DialogIds.h"
#include "common/items/Management.h"
#include "common/messages/Control.h"
#include "common/records/Dial.h"
#include "management/DclientControl.h"
#include "settings/SettingControl.h"
#include "ui/UIManage.h"

namespace {

constexpr int kCloudTypesWithGroups[] = {0, 2};

CZolpCallControl& AddressBook() {
    return *CZolpCallControl::GetInstance();
}

/// False when the cloud has no group of residents to call.
bool CallAllResidents() {
    if (std::ranges::count(kCloudTypesWithGroups, CZolpCallControl::GetCloudServerType()) == 0)
        return false;
    DIAL_DATA call{.nVideoMode = kWithVideo};
    CopyText(call.DisplayName, kAllResidents);
    const auto group = AddressBook().GetDialDataFromRoomNumForCloud(kAllResidents, &call);
    // A sequential group goes to the sequence control; a filled one has its numbers in `call` and
    // goes out as one multicall.
    if (group == CZolpCallControl::kGroupIsSequential)
        GetSequenceCallControl()->OnPushButton(&call, SequenceCallControl::kCloudContacts);
    else if (group == CZolpCallControl::kGroupFilled)
        GetUIManage()->PostMsg(MSG_CTRL_MAKE_MULTICALL, kMultiCallWithDialData, DLG_ID_NONE, &call, sizeof call);
    else
        return false;
    return true;
}

// Leaves its result in param1, whether that held a node's address or nothing.
void LookUpDevices(GENERAL_PROGRAMABLE_KEY_STR_T& key) {
    if (!CZolpCallControl::IsEmptyDialNum(TextOf(key.param1)))
        return AddressBook().GetZolpSameDeviceNodeAddr(key.param1);
    DIAL_DATA everybody{.nVideoMode = kWithVideo};
    AddressBook().GetDialDataFromRoomNum("", &everybody);
    CopyText(key.param1, TextOf(everybody.szDialNum));
}

}  // namespace

void SoftKeySpeedDial(const SETTING_DATA_T& request) {
    GENERAL_PROGRAMABLE_KEY_STR_T& key = *request.Key();
    const int server = CDclientControl::GetInstance()->GetServerConnectMode();
    // CallAllResidents stands last because it places the call. If it fails, the empty number goes
    // on to the steps below.
    if (server == kServerCloud && CZolpCallControl::IsEmptyDialNum(TextOf(key.param1)) && CallAllResidents())
        return;
    if (server == kServerZolp || (server == kServerNone && CDclientControl::GetInstance()->GetDiscoveryMode() != 0))
        LookUpDevices(key);

    // Tested after the lookup, which may have changed the number. "host:5000" is paged, while
    // "user@host:5060" is dialled.
    if (Contains(TextOf(key.param1), ':') && !Contains(TextOf(key.param1), '@'))
        CSettingControl::GetInstance()->FeatureMulticastPaging(&request);
    else
        CSettingControl::GetInstance()->FeatureSpeedDial(&request);
}
