// Makes every read of a chosen file fail with EIO while a switch file exists, as a worn or damaged flash chip does.
// Preloaded into a program:
//
//     READ_FAULT_FILE=ROOT/config/doorphone.db READ_FAULT_SWITCH=/tmp/unreadable LD_PRELOAD=libread-fault.so PROGRAM
//
// A file is chosen when its path begins with READ_FAULT_FILE, so a database's side files are chosen with it. Creating
// the switch file switches the fault on, and removing it switches it off. As it is loaded, the library creates the file
// READ_FAULT_SWITCH.loaded, since a loader that cannot preload it only warns and goes on.
//
// WRITE_FAULT_FILE chooses a file that, while the switch file exists, can be neither written anew nor removed, as on a
// full disk: a draft beside it is not made, and it is not unlinked or renamed over. What it held stays.

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function Next(Function, const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

/// Whether a read of `fd` is to fail now.
bool Refused(int fd) {
    static const char* const chosen = std::getenv("READ_FAULT_FILE");
    static const char* const toggle = std::getenv("READ_FAULT_SWITCH");
    if (!chosen || !toggle || access(toggle, F_OK) != 0)
        return false;
    char link[32];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, path, sizeof path - 1);
    if (size < 0)
        return false;
    path[size] = '\0';
    return std::strncmp(path, chosen, std::strlen(chosen)) == 0;
}

/// Whether a change of the file at `path`, or of a draft beside it, is to fail now.
bool Full(const char* path) {
    static const char* const chosen = std::getenv("WRITE_FAULT_FILE");
    static const char* const toggle = std::getenv("READ_FAULT_SWITCH");
    return chosen && toggle && path && access(toggle, F_OK) == 0 &&
           std::strncmp(path, chosen, std::strlen(chosen)) == 0;
}

/// Tells that the fault can be switched on in this process.
__attribute__((constructor)) void SayLoaded() {
    const char* const toggle = std::getenv("READ_FAULT_SWITCH");
    if (!toggle)
        return;
    char loaded[4096];
    if (std::snprintf(loaded, sizeof loaded, "%s.loaded", toggle) >= static_cast<int>(sizeof loaded))
        return;
    const int fd = open(loaded, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
}

}  // namespace

extern "C" {

int mkostemp(char* draft, int flags) {
    static const auto next = Next(&mkostemp, "mkostemp");
    if (Full(draft)) {
        errno = ENOSPC;
        return -1;
    }
    return next(draft, flags);
}

int unlink(const char* path) {
    static const auto next = Next(&unlink, "unlink");
    if (Full(path)) {
        errno = ENOSPC;
        return -1;
    }
    return next(path);
}

int rename(const char* from, const char* to) {
    static const auto next = Next(&rename, "rename");
    if (Full(to)) {
        errno = ENOSPC;
        return -1;
    }
    return next(from, to);
}

ssize_t read(int fd, void* buffer, size_t size) {
    static const auto next = Next(&read, "read");
    if (Refused(fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    static const auto next = Next(&pread, "pread");
    if (Refused(fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    static const auto next = Next(&pread64, "pread64");
    if (Refused(fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, size, offset);
}

ssize_t readv(int fd, const iovec* vectors, int count) {
    static const auto next = Next(&readv, "readv");
    if (Refused(fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, vectors, count);
}
}
