#include "platform/offline/OfflineDataHandler.h"

void ILogger::Debug(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    LogV(LogLevel::Debug, format, arguments);
    va_end(arguments);
}

void ILogger::Error(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    LogV(LogLevel::Error, format, arguments);
    va_end(arguments);
}
