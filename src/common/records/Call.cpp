#include "common/records/Call.h"

#include <algorithm>

#include "platform/util/Time.h"

std::string CallDurationText(int seconds) {
    return kt_get_subtimestring({}, {.sec = static_cast<uint32_t>(std::max(seconds, 0))});
}
