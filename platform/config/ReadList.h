#pragma once

#include "platform/config/Store.h"
#include "platform/util/Linked.h"

/// Builds a chain from one view of the configuration database, with `fill(db, chain)`. The caller owns the result,
/// which is null when the read failed: half a list is never handed out.
template <class Handle, class Fill>
typename Handle::pointer ReadList(Fill fill) {
    typename Handle::pointer head = nullptr;
    const int result = ConfigStore().Read([&](Database& db) {
        ChainBuilder chain(head);
        fill(db, chain);
    });
    Handle list(head);
    return result == 0 ? list.release() : nullptr;
}
