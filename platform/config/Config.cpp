#include "platform/config/Config.h"

#include <vector>

#include "platform/config/DialRules.h"
#include "platform/config/ItemCache.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"

namespace {

constexpr const char* kSchema =
#include "Schema.inc"
    ;

}  // namespace

Store& ConfigStore() {
    static Store store;
    return store;
}

std::string cfg_open() {
    ForgetItems();
    if (std::string error = ConfigStore().Open(kConfigDatabasePath, kSchema); !error.empty())
        return error;
    return ReloadItems() == 0 ? "" : "cannot read the configuration items";
}

void cfg_close() {
    ConfigStore().Close();
    ForgetItems();
}

int cfg_reset_to_factory() {
    const int result = ConfigStore().Erase(kSchema);
    return result == 0 && ReloadItems() == 0 && RemoveTree(kDialRuleFolder) ? 0 : -1;
}
