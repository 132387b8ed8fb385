#include "platform/config/DoorKeys.h"
#include "settings/DoorSetting.h"
#include "settings/Fields.h"

namespace {

int CopyKeys(const DoorKeyList& keys, DOOR_KEY_LIST_T& list) {
    list.count = 0;
    for (const DOOR_KEY_T& key : Linked(keys)) {
        if (list.count == kMaxDoorKeys)
            break;
        list.keys[list.count] = key;
        list.keys[list.count++].next = nullptr;
    }
    return 0;
}

}  // namespace

int CDoorSetting::GetDoorPrivateKeyList(DOOR_KEY_LIST_T* list) {
    return list ? CopyKeys(DoorKeyList(cfg_get_private_doorkey_list()), *list) : RefuseNull();
}

int CDoorSetting::GetDoorICKeyList(DOOR_KEY_LIST_T* list) {
    if (!list)
        return RefuseNull();
    return cfg_sort_ic_doorkey() == 0 ? CopyKeys(DoorKeyList(cfg_get_ic_doorkey_list()), *list) : -1;
}

int CDoorSetting::AddDoorPrivateKey(const DOOR_KEY_T* key) {
    return key ? cfg_add_private_doorkey(key) : RefuseNull();
}

int CDoorSetting::SetDoorPrivateKey(const DOOR_KEY_T* key) {
    return key ? cfg_set_private_doorkey(key) : RefuseNull();
}

int CDoorSetting::DelDoorPrivateKey(const DOOR_KEY_T* key) {
    return key ? cfg_del_private_doorkey(key->ID) : RefuseNull();
}

int CDoorSetting::AddDoorICKey(const DOOR_KEY_T* key) {
    return key ? cfg_add_ic_doorkey(key) : RefuseNull();
}

int CDoorSetting::SetDoorICKey(const DOOR_KEY_T* key) {
    return key ? cfg_set_ic_doorkey(key) : RefuseNull();
}

int CDoorSetting::DelDoorICKey(const DOOR_KEY_T* key) {
    return key ? cfg_del_ic_doorkey(key->ID) : RefuseNull();
}
