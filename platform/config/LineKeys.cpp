#include "platform/config/LineKeys.h"

#include <algorithm>

#include "platform/config/Items.h"
#include "platform/config/KeyStore.h"

namespace {

constexpr size_t kLongestText = 63;
constexpr size_t kLongestValue = 255;

KeyPlace PlaceOf(int index) {
    return cfg_get_key_place(kFirstLineKey + index).value();
}

LineKeySetting Read(const KeyPlace& place) {
    const auto text = [&](int key, size_t longest) {
        return cfg_get_string(place.section, key, "").substr(0, longest);
    };
    return {.type = cfg_get_int(place.section, place.type, kKeyTypeNone),
            .label = text(place.label.value(), kLongestText),
            .value = text(place.param1, kLongestValue),
            .account = std::max(cfg_get_int(place.section, place.param2, 0), 0) - 1,
            .extension = text(place.param3, kLongestText)};
}

}  // namespace

KEYINBLF_STR cfg_get_general_programable_key_buf() {
    KEYINBLF_STR keys;
    for (int index = 0; index < MAX_BLF_KEY_NUMBER; ++index)
        keys[index] = Read(PlaceOf(index));
    return keys;
}

void cfg_set_line_key_party(int index, std::string_view label, std::string_view value) {
    const KeyPlace place = PlaceOf(index);
    cfg_set_string(place.section, place.label.value(), label);
    cfg_set_string(place.section, place.param1, value);
}
