/*
 * Owns the one configuration store and keeps the cached items and pending areas in step with it
 * when it is opened, closed or erased.
 */
#include "platform/config/Config.h"

#include <vector>

#include "platform/config/DialRules.h"
#include "platform/config/ItemCache.h"
#include "platform/config/PendingAreas.h"
#include "platform/config/Store.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr const char* kSchema =
#include "Schema.inc"
    ;

}  // namespace

Store& ConfigStore() {
    // Built on the first call, which C++ makes safe between threads.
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
    // Flushed first, while the store is still open.
    PendingAreas::Instance().Flush();
    ConfigStore().Close();
    ForgetItems();
}

int cfg_reset_to_factory() {
    const int erased = ConfigStore().Erase(kSchema);
    if (erased < 0)
        return -1;
    // Dropped, not flushed: they belong to the configuration just erased.
    PendingAreas::Instance().Forget();
    const bool reloaded = ReloadItems() == 0;
    if (!reloaded)
        kt_log_err("[%s-%s-%d] erased, but the items read before stay in force until a restart", KT_HERE);
    // A 1 means that the store was erased but something after that fell short.
    return erased == 0 && reloaded && RemoveTree(kDialRuleFolder) ? 0 : 1;
}
