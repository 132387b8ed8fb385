#include "common/Banner.h"

#include "platform/util/Log.h"

void LogBanner(const char* module, const char* version) {
    kt_log_info("Init %s, Version %s, Build at %s %s", module, version, __DATE__, __TIME__);
}
