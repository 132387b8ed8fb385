// Counts the forced writes of a process by the name of the thread that made them, and can make each one as slow as a
// slow flash chip's. The benchmarks link it, and any program can preload it:
//
//     SYNC_SHIM_DELAY_MS=5 SYNC_SHIM_REPORT=/tmp/syncs LD_PRELOAD=build/bench/libsync-shim.so build/doorphone-host
//
// With SYNC_SHIM_REPORT, it writes one line `THREAD COUNT` for each thread name to that file at the exit.
// SYNC_SHIM_TRACE=THREAD prints the call stack of each forced write of that thread to standard error, or to a file
// named by the process id in the folder SYNC_SHIM_TRACE_FOLDER.

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "SyncShim.h"

namespace {

constexpr size_t kThreadNames = 128;
constexpr size_t kNameSize = 16;  // The kernel's, with the terminator.

struct ThreadCount {
    char name[kNameSize];
    long count;
};

std::mutex countsMutex;
ThreadCount counts[kThreadNames];
std::atomic<long> delayMicroseconds = 0;
const char* tracedThread = nullptr;
int traceFd = STDERR_FILENO;

using SyncFunction = int (*)(int);

SyncFunction Next(const char* name) {
    return reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, name));
}

void Count() {
    char name[kNameSize] = "?";
    pthread_getname_np(pthread_self(), name, sizeof name);
    const std::lock_guard lock(countsMutex);
    if (tracedThread && std::strcmp(tracedThread, name) == 0) {
        void* frames[32];
        backtrace_symbols_fd(frames, backtrace(frames, 32), traceFd);
        write(traceFd, "--\n", 3);
    }
    for (ThreadCount& slot : counts) {
        if (slot.name[0] == '\0')
            std::memcpy(slot.name, name, sizeof name);
        if (std::strcmp(slot.name, name) == 0) {
            ++slot.count;
            return;
        }
    }
}

void Delay() {
    const long micro = delayMicroseconds;
    if (micro <= 0)
        return;
    timespec wait{.tv_sec = micro / 1000000, .tv_nsec = micro % 1000000 * 1000};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

int Forced(const char* name, int fd) {
    static const SyncFunction fsyncFunction = Next("fsync");
    static const SyncFunction fdatasyncFunction = Next("fdatasync");
    Count();
    Delay();
    return (std::strcmp(name, "fsync") == 0 ? fsyncFunction : fdatasyncFunction)(fd);
}

__attribute__((constructor)) void ReadSettings() {
    if (const char* delay = std::getenv("SYNC_SHIM_DELAY_MS"))
        delayMicroseconds = std::atol(delay) * 1000;
    tracedThread = std::getenv("SYNC_SHIM_TRACE");
    if (const char* folder = std::getenv("SYNC_SHIM_TRACE_FOLDER")) {
        char path[4096];
        std::snprintf(path, sizeof path, "%s/%d", folder, static_cast<int>(getpid()));
        if (const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); fd >= 0)
            traceFd = fd;
    }
}

__attribute__((destructor)) void Report() {
    const char* path = std::getenv("SYNC_SHIM_REPORT");
    FILE* out = path ? std::fopen(path, "w") : nullptr;
    if (!out)
        return;
    const std::lock_guard lock(countsMutex);
    for (const ThreadCount& slot : counts) {
        if (slot.name[0] != '\0')
            std::fprintf(out, "%s %ld\n", slot.name, slot.count);
    }
    std::fclose(out);
}

}  // namespace

int fsync(int fd) {
    return Forced("fsync", fd);
}

int fdatasync(int fd) {
    return Forced("fdatasync", fd);
}

void sync_shim_set_delay_us(long microseconds) {
    delayMicroseconds = microseconds;
}

long sync_shim_count(const char* thread) {
    const std::lock_guard lock(countsMutex);
    for (const ThreadCount& slot : counts) {
        if (std::strncmp(slot.name, thread, kNameSize - 1) == 0)
            return slot.count;
    }
    return 0;
}
