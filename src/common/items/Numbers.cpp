#include "common/Item.h"

#include "common/items/NumberItems.h"
#include "platform/config/CustomProvisioning.h"
#include "platform/config/Items.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Log.h"

namespace {

void Declare(const IntItem& item) {
    if (!cfg_declare_int(item.section, item.key, item.rule))
        kt_log_err("%s-%s-%d: item %d %d is declared with two rules; the first stands", KT_HERE, int{item.section},
                   int{item.key});
}

}  // namespace

// The build lists the items from their declarations in common/items/, and fails on one it cannot read.
void DeclareNumberItems() {
    item::VisitNumberItems(
        [](const auto& items) { ForEachItem<IntItem>(items, [](const IntItem& item) { Declare(item); }); });
    item::VisitTextItems([](const auto& items) {
        ForEachItem<TextItem>(items, [](const TextItem& item) { cfg_declare_text(item.section, item.key); });
    });
    // The platform reads these by their places.
    cfg_declare_key_items();
    cfg_declare_autop_customed_params();
}
