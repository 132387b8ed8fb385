#include "common/Item.h"

#include <algorithm>

#include "platform/config/Items.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"

int SaveSection(int section) {
    return cfg_save(section);
}

int SaveAndAnnounceSection(int section) {
    return cfg_save(section) == 0 ? ipc_broadcast(Broadcast::ConfigChanged, section) : -1;
}

int IntItem::Get() const {
    return cfg_get_int(section, key, rule);
}

bool IntItem::ReadsAsSafe() const {
    const std::optional<IntInEffect> shown = cfg_int_in_effect(section, key);
    return shown && shown->isSafe;
}

void IntItem::Set(int value) const {
    cfg_set_int(section, key, value);
}

std::string TextItem::GetOr(std::string_view otherFallback) const {
    return cfg_get_string(section, key, otherFallback);
}

void TextItem::Set(std::string_view value) const {
    cfg_set_string(section, key, value);
}

void TextItem::CopyTo(char* buffer, size_t size) const {
    cfg_get_string(section, key, buffer, size, fallback);
}
