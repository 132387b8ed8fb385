#include "platform/config/Languages.h"

#include "platform/config/Items.h"
#include "platform/util/Linked.h"
#include "platform/util/Text.h"

LANGUAGE_LIST_T* cfg_get_lang_list(int section) {
    constexpr int kLanguageNamesKey = 64;
    const std::string names = cfg_get_string(section, kLanguageNamesKey, "English");
    LANGUAGE_LIST_T* head = nullptr;
    ChainBuilder chain(head);
    for (const std::string_view name : Split(names, ";"))
        CopyText(chain.Add().szName, name);
    return head;
}
