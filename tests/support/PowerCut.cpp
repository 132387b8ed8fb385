#include "support/PowerCut.h"

#include <gtest/gtest.h>

void CutPowerDuringImport(BulkImport kind, std::string_view source) {
    struct PowerCut {};
    EXPECT_THROW(cfg_bulk_import(kind, source, [](std::string_view) -> bool { throw PowerCut{}; }), PowerCut);
}
