#include "settings/SettingForwarders.h"

#include "settings/Fields.h"

int SettingForwarders::GetLinekeySetting(const SETTING_DATA_T* request) {
    return request ? Phone().GetLinekey(request) : Refuse("GetLinekeySetting failed, the struct settingdata is NULL");
}

int SettingForwarders::GetLinekeyList(SOFTKEY_LIST_T** list) {
    return list ? Phone().GetLinekeyList(list) : Refuse("GetLinekeyList failed, the headlist is NULL");
}

int SettingForwarders::GetBanlance(BALANCE_STR* account) {
    return account ? Phone().GetBalance(account) : Refuse("GetBanlance failed, the pBalanceStr is Failed");
}
