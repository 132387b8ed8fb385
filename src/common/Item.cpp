#include "common/Item.h"

#include "platform/config/Items.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"

int SaveSection(int section) {
    return cfg_save(section);
}

int SaveAndAnnounceSection(int section) {
    return cfg_save(section) == 0 ? ipc_broadcast(Broadcast::ConfigChanged, section) : -1;
}

int IntItem::GetOr(int otherFallback) const {
    return cfg_get_int(section, key, otherFallback);
}

int IntItem::GetWithin(int min, int max) const {
    const int value = Get();
    return value >= min && value <= max ? value : fallback;
}

int IntItem::GetChecked(int min, int max) const {
    const int value = Get();
    if (value >= min && value <= max)
        return value;
    const bool below = value < min;
    kt_log_warn("%s-%s-%d: item %d %d is %d, %s %d: its default %d is used", KT_HERE, section, key, value,
                below ? "below" : "above", below ? min : max, fallback);
    return fallback;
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
