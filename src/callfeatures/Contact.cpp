#include "callfeatures/Contact.h"

#include "callfeatures/ContactRefusals.h"
#include "common/Banner.h"
#include "common/DataIds.h"
#include "platform/util/Text.h"

namespace {

constexpr const char* kVersion = "1.0";

}  // namespace

void CContact::ShowVersion() {
    LogBanner("Contact", kVersion);
}

int CContact::Reindexed(int result) {
    NotifyContactConfigChanged();
    return result;
}

int CContact::GetContactCount() {
    return static_cast<int>(cfg_get_contact_summary(kAllContacts).size());
}

int CContact::GetContactList(SEARCH_CONTACT_DATA_T* query) {
    if (!query)
        return RefuseMissing(__func__, "pSearchContact");
    if (query->nOperation == DATA_ID_CONTACT_LIST)
        query->result = cfg_get_contact_summary(TextOf(query->szText));
    else if (query->nOperation == DATA_ID_CONTACT_SEARCH)
        query->result = cfg_search_contact_summary(TextOf(query->szText));
    return 0;
}

int CContact::GetContact(CONTACT_DATA_T* contact) {
    return contact ? cfg_get_contact_data(contact->nID, *contact) : 0;
}

int CContact::AddContact(CONTACT_DATA_T* contact) {
    if (!contact)
        return RefuseMissing(__func__, "pContactInfo");
    return Reindexed(contact->IsNew() ? cfg_add_contact_data(*contact) : cfg_mod_contact_data(*contact));
}

int CContact::DelContact(int id) {
    return Reindexed(cfg_del_contact_data(id));
}

int CContact::MovContact(int id) {
    return Reindexed(cfg_mov_contact_data(id));
}

ContactList CContact::GetBlacklist() {
    return cfg_get_black_summary();
}

int CContact::SearchBlacklist(SEARCH_CONTACT_DATA_T* query) {
    if (!query)
        return RefuseMissing("GetBlackList", "pSearchContact");
    query->result = cfg_search_black_info(TextOf(query->szText));
    return 0;
}

int CContact::GetBlackData(CONTACT_DATA_T* entry) {
    return entry ? cfg_get_black_data(entry->nID, *entry) : -1;
}

int CContact::SetBlacklist(CONTACT_DATA_T* entry) {
    if (!entry)
        return RefuseMissing("SetBlackList", "pContactInfo");
    return entry->IsNew() ? cfg_add_black_data(*entry) : cfg_set_black_data(*entry);
}

int CContact::DelBlacklist(int id) {
    return Reindexed(id == kWholeBlacklist ? cfg_remove_black_all() : cfg_remove_black_data(id));
}

int CContact::MovBlacklist(int id) {
    return Reindexed(cfg_mov_black_data(id));
}

int CContact::GetGrouplist(GROUP_DATA_T** groups) {
    if (!groups)
        return RefuseMissing(__func__, "pGroupList");
    *groups = cfg_get_group_summary();
    return 0;
}

int CContact::DestroyGrouplist(GROUP_DATA_T* groups) {
    if (!groups)
        return RefuseMissing("DestoryGrouplist", "pGroupList");
    cfg_destory_group_summary(groups);
    return 0;
}

int CContact::GetGroupInfo(GROUP_DATA_T* group) {
    return group ? cfg_get_group_data(*group) : -1;
}

int CContact::AddGroupInfo(GROUP_DATA_T* group) {
    if (!group)
        return RefuseMissing(__func__, "pGroupInfo");
    return group->nID == GROUP_DATA_T::kNew ? cfg_add_group_data(*group) : cfg_mod_group_data(*group);
}

int CContact::DelGroupInfo(int id) {
    return cfg_del_group_data(id);
}

int CContact::DelAllGroupInfo() {
    return cfg_del_all_group_data();
}

int CContact::GetRingtoneList(RINGTONE_LIST_T* rings) {
    if (!rings)
        return RefuseMissing(__func__, "pRingtoneList");
    *rings = cfg_get_ringtone_list();
    return 0;
}
