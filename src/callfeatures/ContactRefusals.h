#pragma once

#include "platform/util/Log.h"

/// Logs that the phone book's operation was not given its record, and returns -1.
inline int RefuseMissing(const char* operation, const char* record) {
    kt_log_err("%s fail, %s is NULL.", operation, record);
    return -1;
}
