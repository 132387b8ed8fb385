#include "ui/ProgrammableKeys.h"

#include <algorithm>

#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/SettingControl.h"

namespace {

CSettingControl& Settings() {
    return *CSettingControl::GetInstance();
}

GENERAL_PROGRAMABLE_KEY_STR_T ReadRecord(bool isLineKey, int keyId) {
    GENERAL_PROGRAMABLE_KEY_STR_T record{};
    const SETTING_DATA_T request{keyId, &record};
    if (isLineKey)
        Settings().GetLinekeySetting(&request);
    else
        Settings().GetDsskeySetting(&request);
    return record;
}

void RunFeature(int type, const SETTING_DATA_T& request) {
    if (type == kKeyTypeSpeedDial)
        Settings().FeatureSpeedDial(&request);
    else if (type == kKeyTypeAccount)
        Settings().FeatureAccount(request.nKeyID, &request);
    else if (type == kKeyTypeAcd)
        Settings().FeatureACD(&request);
    else if (type == kKeyTypeBlf || type == kKeyTypeBlfList)
        Settings().FeatureBLF(&request);
    else if (type == kKeyTypePaging)
        Settings().FeatureMulticastPaging(&request);
}

}  // namespace

KeyTypeList ProgrammableKeys::AllowedTypes() const {
    SOFTKEY_LIST_T* types = nullptr;
    if (areLineKeys)
        Settings().GetLinekeyList(&types);
    else
        Settings().GetDsskeyFeatureList(&types);
    return KeyTypeList(types);
}

bool ProgrammableKeys::Allows(const KeyTypeList& types, int type) {
    return std::ranges::count(Linked(types), type, &SOFTKEY_LIST_T::nType) > 0;
}

ProgrammableKeys::Key ProgrammableKeys::Read(int keyId) const {
    const auto record = ReadRecord(areLineKeys, keyId);
    return {ToInt(TextOf(record.type)), ToInt(TextOf(record.param2))};
}

void ProgrammableKeys::Run(int keyId) const {
    auto record = ReadRecord(areLineKeys, keyId);
    int type = ToInt(TextOf(record.type));
    if (const KeyTypeList allowed = AllowedTypes(); !allowed)
        kt_log_err("Function: %s GetLinekeyList Failed!No Type Checked",
                   areLineKeys ? "OnLineKeyFeature" : "OnDssKeyFeature");
    else if (!Allows(allowed, type))
        type = Defaults(keyId).type;
    RunFeature(type, {keyId, &record});
}

ProgrammableKeys::Key ProgrammableKeys::Defaults(int keyId) {
    DEFAULT_DATA_T defaults{.nKeyID = keyId};
    Settings().GetDefFeatureID(&defaults);
    Settings().GetDefaultAccount(&defaults);
    return {ToInt(TextOf(defaults.szType)), ToInt(TextOf(defaults.szAccount))};
}
