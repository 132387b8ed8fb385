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

namespace {

/// The default is good whatever the range, and so is a value equal to it.
int WithinOr(const IntItem& item, int value, int low, int high, int otherFallback) {
    if ((value >= low && value <= high) || value == otherFallback)
        return value;
    const bool below = value < low;
    if (cfg_warn_once(item.section, item.key, std::to_string(value)))
        kt_log_warn("%s-%s-%d: item %d %d is %d, %s %d: its default %d is used", KT_HERE, item.section, item.key, value,
                    below ? "below" : "above", below ? low : high, otherFallback);
    return otherFallback;
}

}  // namespace

int IntItem::GetOr(int otherFallback) const {
    return WithinOr(*this, cfg_get_int(section, key, otherFallback), min, max, otherFallback);
}

int IntItem::GetWithin(int low, int high) const {
    const int value = Get();
    return value >= low && value <= high ? value : fallback;
}

int IntItem::GetChecked(int low, int high) const {
    return WithinOr(*this, Get(), low, high, fallback);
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
