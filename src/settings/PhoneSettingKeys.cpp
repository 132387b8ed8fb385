#include <algorithm>
#include <span>

#include "common/KeyCodes.h"
#include "platform/util/Linked.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/Fields.h"
#include "settings/PhoneSetting.h"

namespace {

using Key = GENERAL_PROGRAMABLE_KEY_STR_T;

constexpr int kLastDialMenuType = 7;
constexpr int kEmptyDialMenuSlot = -1;

bool HasRecord(const SETTING_DATA_T* request) {
    return request && request->pData;
}

/// Empty unless the key is of this family.
Fields KeyFields(Key& key, int keyId, KeyFamily family) {
    const auto place = cfg_get_key_place(keyId);
    if (!place || place->family != family)
        return {};
    const Fields param3(key.param3, TextItem{place->section, place->param3});
    Fields fields = {{key.type, TextItem{place->section, place->type}},
                     {key.param1, TextItem{place->section, place->param1}},
                     {key.param2, TextItem{place->section, place->param2}},
                     family == KeyFamily::Soft ? ReadOnly(param3) : param3};
    if (place->label)
        fields.Add({key.label, TextItem{place->section, *place->label}});
    return fields;
}

int GetKey(const SETTING_DATA_T* request, KeyFamily family, const char* operation = __builtin_FUNCTION()) {
    if (!HasRecord(request))
        return RefuseNull(operation);
    if (request->nKeyID != KEY_CODE_HOME)  // It can be set, but always leads home.
        KeyFields(*request->Key(), request->nKeyID, family).Load();
    return 0;
}

int SetKey(const SETTING_DATA_T* request, KeyFamily family, const char* operation = __builtin_FUNCTION()) {
    if (!HasRecord(request))
        return RefuseNull(operation);
    // Every family is announced as the programmable keys, whichever section holds it.
    const auto commit = [](int /*section*/) { return SaveAndAnnounceSection(section::kProgrammableKeys); };
    return StoreFields(KeyFields(*request->Key(), request->nKeyID, family), commit, operation);
}

template <size_t N>
void LoadDefault(char (&field)[N], std::optional<int> key) {
    if (key)
        TextItem{section::kKeyDefaults, *key}.CopyTo(field);
}

void ReplaceForbiddenType(const SETTING_DATA_T& request) {
    CPhoneSetting& phone = *CPhoneSetting::GetInstance();
    Key& key = *request.Key();
    if (phone.CheckDsskeyType(&key) == 0)
        return;
    if (request.nKeyID >= kFirstExpansionKey) {
        key = {.type = "0"};
        return;
    }
    DEFAULT_DATA_T defaults{.nKeyID = request.nKeyID};
    phone.GetDefaultType(&defaults);
    CopyText(key.type, defaults.szType);
}

void LoadExpansionKey(Key& key, int keyId) {
    const auto place = cfg_get_key_place(keyId);
    if (!place)
        return;
    KeyFields(key, keyId, KeyFamily::Expansion).Load();
    kt_log_debug("nDsskeyNum = %X, CFG_ID_EM_01 + nExtID = %d", keyId, place->section);
    kt_log_debug("pDssKeyData->type = %s", key.type);
    kt_log_debug("pDssKeyData->label = %s", key.label);
    kt_log_debug("pDssKeyData->param1 = %s", key.param1);
    kt_log_debug("pDssKeyData->param2 = %s", key.param2);
    kt_log_debug("pDssKeyData->param3 = %s", key.param3);
}

}  // namespace

int CPhoneSetting::GetSoftkey(const SETTING_DATA_T* request) {
    return GetKey(request, KeyFamily::Soft);
}

int CPhoneSetting::SetSoftkey(const SETTING_DATA_T* request) {
    return SetKey(request, KeyFamily::Soft);
}

int CPhoneSetting::GetLinekey(const SETTING_DATA_T* request) {
    return GetKey(request, KeyFamily::Line, "GetLineKey");
}

int CPhoneSetting::SetLinekey(const SETTING_DATA_T* request) {
    return SetKey(request, KeyFamily::Line, "SetLineKey");
}

int CPhoneSetting::GetFunckey(const SETTING_DATA_T* request) {
    return GetKey(request, KeyFamily::Function, "GetFuncKey");
}

int CPhoneSetting::SetFunckey(const SETTING_DATA_T* request) {
    return SetKey(request, KeyFamily::Function);
}

int CPhoneSetting::GetDsskey(const SETTING_DATA_T* request) {
    if (GetKey(request, KeyFamily::Dss) != 0)
        return -1;
    if (request->nKeyID >= kFirstExpansionKey)
        LoadExpansionKey(*request->Key(), request->nKeyID);
    ReplaceForbiddenType(*request);
    return 0;
}

int CPhoneSetting::SetDsskey(const SETTING_DATA_T* request) {
    if (HasRecord(request))
        ReplaceForbiddenType(*request);
    return SetKey(request, KeyFamily::Dss);
}

int CPhoneSetting::CheckDsskeyType(const GENERAL_PROGRAMABLE_KEY_STR_T* key) {
    if (!key)
        return RefuseNull();
    const ListHandle<SOFTKEY_LIST_T, DeleteChain<SOFTKEY_LIST_T>> types(cfg_get_dsskey_list());
    if (std::ranges::count(Linked(types), ToInt(TextOf(key->type)), &SOFTKEY_LIST_T::nType) > 0)
        return 0;
    kt_log_err("CheckDsskeyType failed, the type outof range");
    return -1;
}

int CPhoneSetting::GetDefaultType(DEFAULT_DATA_T* defaults) {
    if (!defaults)
        return RefuseNull();
    if (const auto place = cfg_get_key_place(defaults->nKeyID))
        LoadDefault(defaults->szType, place->defaultType);
    return 0;
}

int CPhoneSetting::GetDefaultAccount(DEFAULT_DATA_T* defaults) {
    if (!defaults)
        return RefuseNull();
    if (const auto place = cfg_get_key_place(defaults->nKeyID))
        LoadDefault(defaults->szAccount, place->DefaultAccount());
    return 0;
}

int CPhoneSetting::GetDialMenuItem(const SETTING_DATA_T* request) {
    if (!HasRecord(request))
        return RefuseNull();
    if (request->nKeyID != kDialMenuItemCount)
        return -1;
    const std::span items(static_cast<DIAL_MENU_ITEM_T*>(request->pData), kDialMenuItemCount);
    cfg_get_whole_dial_menu_item(items.data(), static_cast<int>(items.size_bytes()));
    for (DIAL_MENU_ITEM_T& entry : items) {
        const int type = ToInt(entry.szType);
        if (entry.szType[0] == '\0' || type < kEmptyDialMenuSlot || type > kLastDialMenuType)
            CopyText(entry.szType, std::to_string(kEmptyDialMenuSlot));
    }
    return 0;
}

int CPhoneSetting::GetSoftkeyList(SOFTKEY_LIST_T** list) {
    return GetList(list, cfg_get_softkey_list);
}

int CPhoneSetting::GetLinekeyList(SOFTKEY_LIST_T** list) {
    return GetList(list, cfg_get_linekey_list);
}

int CPhoneSetting::GetFunckeyList(SOFTKEY_LIST_T** list) {
    return GetList(list, cfg_get_funckey_list);
}

int CPhoneSetting::GetDsskeyList(SOFTKEY_LIST_T** list) {
    return list ? GetList(list, cfg_get_dsskey_list) : Refuse("GetDsskeyList failed, the list is null");
}
