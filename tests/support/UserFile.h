#pragma once

#include "platform/util/Text.h"

/// Users with the cards from `first` on, as a file to import.
inline std::string UserFile(int first, int count) {
    std::string file = "<UserData>\n";
    for (int n = first; n < first + count; ++n) {
        file += Format("<Data PerID=\"P%d\" Name=\"User %d\" ScheduleRelay=\"1001-1;\">\n", n, n);
        file += Format("<Card Code=\"%08X\"/>\n<Pin Code=\"%07d\"/>\n</Data>\n", n, n);
    }
    return file + "</UserData>\n";
}
