/*
 * Builds the path of a language's text file from the device's language list, and lists font
 * folders.
 */
#include "platform/config/Resources.h"

#include "platform/config/Languages.h"
#include "platform/util/Files.h"
#include "platform/util/Linked.h"
#include "platform/util/Text.h"

namespace {

constexpr int kDeviceTextsSection = 49;

}  // namespace

std::string cfg_get_language_file(int language) {
    const ListHandle<LANGUAGE_LIST_T, DeleteChain<LANGUAGE_LIST_T>> languages(cfg_get_lang_list(kDeviceTextsSection));
    // The first language stands unless the loop reaches the wanted number, which counts from 0.
    // English serves only when the list is empty.
    std::string name = languages ? languages->szName : "English";
    for (int number = 0; const LANGUAGE_LIST_T& offered : Linked(languages)) {
        if (number++ == language)
            name = offered.szName;
    }
    return "/app/resources/Language/" + kt_str_trim_char(name, '/') + ".txt";
}

std::vector<std::string> cfg_get_font_list(std::string_view folder) {
    return ListFolder(folder);
}
