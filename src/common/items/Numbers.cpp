#include "common/Item.h"

#include <array>
#include <cstddef>

#include "common/items/NumberItems.h"
#include "platform/config/Items.h"
#include "platform/util/Log.h"

namespace {

void Declare(const IntItem& item) {
    if (!cfg_declare_int(item.section, item.key, item.rule))
        kt_log_err("%s-%s-%d: item %d %d is declared with two rules; the first stands", KT_HERE, item.section,
                   item.key);
}

template <size_t N>
void Declare(const IntItems<N>& items) {
    for (size_t i = 0; i < N; ++i)
        Declare(items[i]);
}

/// Every account of the device has the item, in its own section.
void Declare(const AccountIntItem& item) {
    for (int account = 0; account < kAccountCount; ++account)
        Declare(item[account]);
}

template <class Item, size_t N>
void Declare(const Item (&items)[N]) {
    for (const Item& item : items)
        Declare(item);
}

template <class Item, size_t N>
void Declare(const std::array<Item, N>& items) {
    for (const Item& item : items)
        Declare(item);
}

}  // namespace

// The build lists the number items from their declarations in common/items/, and fails on one it cannot read.
void DeclareNumberItems() {
    item::VisitNumberItems([](const auto& item) { Declare(item); });
}
