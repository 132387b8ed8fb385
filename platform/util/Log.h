#pragma once

#include <functional>
#include <string_view>

/// The file, function and line for a log text that begins with "[%s-%s-%d]".
#define KT_HERE __FILE_NAME__, __func__, __LINE__

enum class LogLevel { Critical, Error, Warning, Notice, Info, Debug };

// Each call writes one line, from any thread. A trailing line feed is dropped and other control characters are
// escaped, so that text from outside cannot forge a line.
[[gnu::format(printf, 1, 2)]] void kt_log_crit(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void kt_log_err(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void kt_log_warn(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void kt_log_notice(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void kt_log_info(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void kt_log_debug(const char* format, ...);

/// Starts writing to a device file. At one megabyte it becomes "<path>.1", in place of the previous one.
bool kt_log_open(std::string_view path);
void kt_log_close();

/// Drops lines less important than `level`; the default is `LogLevel::Info`.
void kt_log_set_level(LogLevel level);

/// Sees each line that is not dropped, on the thread that logs it. It must not log.
using LogObserver = std::function<void(LogLevel, std::string_view line)>;
void kt_log_set_observer(LogObserver observer);
