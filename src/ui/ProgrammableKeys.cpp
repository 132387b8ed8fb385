#include "ui/ProgrammableKeys.h"

#include <algorithm>

#include "common/KeyCodes.h"
#include "common/Limits.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/SettingControl.h"

namespace {

CSettingControl& Settings() {
    return *CSettingControl::GetInstance();
}

struct Source {
    const char* dispatcher;
    int (CSettingControl::*record)(const SETTING_DATA_T* request);
    int (CSettingControl::*allowedTypes)(SOFTKEY_LIST_T** list);
};

Source SourceOf(KeyFamily family) {
    switch (family) {
    case KeyFamily::Function:
        return {"OnFuncKeyFeature", &CSettingControl::GetFunckeySetting, &CSettingControl::GetFunckeyFeatureList};
    case KeyFamily::Soft:
        return {"OnSoftKeyFeature", &CSettingControl::GetSoftkeySetting, &CSettingControl::GetSoftkeyFeatureList};
    case KeyFamily::Line:
        return {"OnLineKeyFeature", &CSettingControl::GetLinekeySetting, &CSettingControl::GetLinekeyList};
    default:
        return {"OnDssKeyFeature", &CSettingControl::GetDsskeySetting, &CSettingControl::GetDsskeyFeatureList};
    }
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
    (Settings().*SourceOf(family).allowedTypes)(&types);
    return KeyTypeList(types);
}

const char* ProgrammableKeys::NameOf(const KeyTypeList& types, int type) {
    const Linked listed(types);
    const auto found = std::ranges::find(listed, type, &SOFTKEY_LIST_T::nType);
    return found == listed.end() ? nullptr : found->szName;
}

GENERAL_PROGRAMABLE_KEY_STR_T ProgrammableKeys::Record(int keyId) const {
    GENERAL_PROGRAMABLE_KEY_STR_T record{};
    const SETTING_DATA_T request{keyId, &record};
    (Settings().*SourceOf(family).record)(&request);
    return record;
}

ProgrammableKeys::Key ProgrammableKeys::Read(int keyId) const {
    const auto record = Record(keyId);
    return {ToInt(TextOf(record.type)), ToInt(TextOf(record.param2))};
}

int ProgrammableKeys::TypeInForce(int keyId, const GENERAL_PROGRAMABLE_KEY_STR_T& record) const {
    const int type = ToInt(TextOf(record.type));
    const KeyTypeList allowed = AllowedTypes();
    if (!allowed) {
        kt_log_err("Function: %s GetLinekeyList Failed!No Type Checked", SourceOf(family).dispatcher);
        return type;
    }
    const bool needsType = family == KeyFamily::Function && keyId != KEY_CODE_CANCEL && keyId != KEY_CODE_MUTE;
    return Allows(allowed, type) && !(needsType && type == kKeyTypeNone) ? type : Defaults(keyId).type;
}

void ProgrammableKeys::Run(int keyId) const {
    auto record = Record(keyId);
    RunFeature(TypeInForce(keyId, record), {keyId, &record});
}

ProgrammableKeys::Key ProgrammableKeys::Defaults(int keyId) {
    DEFAULT_DATA_T defaults{.nKeyID = keyId};
    Settings().GetDefFeatureID(&defaults);
    Settings().GetDefaultAccount(&defaults);
    return {ToInt(TextOf(defaults.szType)), ToInt(TextOf(defaults.szAccount))};
}

int ProgrammableKeys::AccountOf(int keyId, const GENERAL_PROGRAMABLE_KEY_STR_T& record) {
    for (const int fromOne : {ToInt(TextOf(record.param2)), Defaults(keyId).account}) {
        if (fromOne >= 1 && fromOne <= kAccountCount)
            return fromOne - 1;
    }
    return 0;
}
