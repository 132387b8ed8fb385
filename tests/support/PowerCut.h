#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/config/BulkImport.h"

/// Begins to import `source` and cuts the power as its first batch is to be held: the store is left as a power cut
/// leaves an import of this kind that had begun.
void CutPowerDuringImport(BulkImport kind, std::string_view source);

/// Cuts the power among the row changes of some databases: once `After(n)` arms it, the first n changes go through
/// and every later one fails, with the whole transaction that it belongs to, as a disk gone dead leaves them. Only
/// connections opened after it was made can change a database that it watches: restart the device in between.
class DiskCut {
public:
    DiskCut();
    ~DiskCut();
    DiskCut(const DiskCut&) = delete;
    DiskCut& operator=(const DiskCut&) = delete;

    /// The device paths of databases that exist, and the tables whose changes are counted: all when none are named.
    void Watch(const std::vector<std::string_view>& databases, const std::vector<std::string>& tables = {});
    void After(int changes);
    /// The disk works again. Returns whether the cut came.
    bool Lift();
};
