#pragma once

#include <string_view>

#include "platform/config/BulkImport.h"

/// Begins to import `source` and cuts the power as its first batch is to be held: the store is left as a power cut
/// leaves an import of this kind that had begun.
void CutPowerDuringImport(BulkImport kind, std::string_view source);
