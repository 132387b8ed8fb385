#include "platform/util/Log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdarg>
#include <mutex>

#include "platform/util/Clock.h"
#include "platform/util/Descriptor.h"
#include "platform/util/Files.h"
#include "platform/util/Hook.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr off_t kMaxFileSize = 1024 * 1024;
constexpr size_t kMaxLineLength = 4096;
constexpr const char* kLevelNames[] = {"crit", "error", "warn", "notice", "info", "debug"};

class LogFile {
public:
    bool Open(std::string file) {
        const std::lock_guard lock(m_mutex);
        m_file = std::move(file);
        return Reopen();
    }

    void Close() {
        const std::lock_guard lock(m_mutex);
        m_fd = {};
    }

    void Append(std::string_view text) {
        const std::lock_guard lock(m_mutex);
        if (m_fd && m_size >= kMaxFileSize && rename(m_file.c_str(), (m_file + ".1").c_str()) == 0)
            Reopen();
        if (m_fd)
            m_size += std::max<ssize_t>(write(m_fd.Get(), text.data(), text.size()), 0);
    }

private:
    /// Another process may have put something in the place of the file that was moved aside: anything but a regular
    /// file is left alone without waiting, and the log is silent until the next start.
    bool Reopen() {
        constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
        m_fd = Descriptor(open(m_file.c_str(), kFlags, kOwnerOnly));
        struct stat64 status {};
        if (m_fd && (fstat64(m_fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)))
            m_fd = {};
        m_size = m_fd ? lseek(m_fd.Get(), 0, SEEK_END) : 0;
        return static_cast<bool>(m_fd);
    }

    std::mutex m_mutex;
    std::string m_file;
    Descriptor m_fd;
    off_t m_size = 0;
};

struct Log {
    std::atomic<LogLevel> level = LogLevel::Info;
    LogFile file;
    Hook<LogLevel, std::string_view> observer;
};

Log& TheLog() {
    static Log log;
    return log;
}

std::string AsOneLine(std::string_view text) {
    while (text.ends_with('\n') || text.ends_with('\r'))
        text.remove_suffix(1);
    std::string line;
    for (const unsigned char character : text) {
        if (std::iscntrl(character) && character != '\t')
            line += Format("\\x%02x", character);
        else
            line += static_cast<char>(character);
    }
    return line;
}

[[gnu::format(printf, 2, 0)]] void Write(LogLevel level, const char* format, va_list arguments) {
    Log& log = TheLog();
    if (level > log.level.load(std::memory_order_relaxed))
        return;
    char text[kMaxLineLength];
    vsnprintf(text, sizeof text, format, arguments);
    const std::string line = AsOneLine(text);
    const kt_time_val now = kt_gettimeofday();
    log.file.Append(Format("%s.%03d %-6s %s\n", kt_get_timestring2(now.sec, TimeText::DateAndTime).c_str(),
                           now.usec / 1000, kLevelNames[static_cast<int>(level)], line.c_str()));
    log.observer(level, line);
}

}  // namespace

#define DEFINE_LOG_FUNCTION(name, level) \
    void name(const char* format, ...) { \
        va_list arguments;               \
        va_start(arguments, format);     \
        Write(level, format, arguments); \
        va_end(arguments);               \
    }

DEFINE_LOG_FUNCTION(kt_log_crit, LogLevel::Critical)
DEFINE_LOG_FUNCTION(kt_log_err, LogLevel::Error)
DEFINE_LOG_FUNCTION(kt_log_warn, LogLevel::Warning)
DEFINE_LOG_FUNCTION(kt_log_notice, LogLevel::Notice)
DEFINE_LOG_FUNCTION(kt_log_info, LogLevel::Info)
DEFINE_LOG_FUNCTION(kt_log_debug, LogLevel::Debug)

bool kt_log_open(std::string_view path) {
    return TouchFile(path, kOwnerOnly) && TheLog().file.Open(DevicePath(path));
}

void kt_log_close() {
    TheLog().file.Close();
}

void kt_log_set_level(LogLevel level) {
    TheLog().level = level;
}

void kt_log_set_observer(LogObserver observer) {
    TheLog().observer.Set(std::move(observer));
}
