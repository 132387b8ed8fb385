#include "platform/config/AllocatedIndex.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

/// Followed in memory by the file of the file system that it wraps.
struct alignas(8) IndexedFile {
    sqlite3_file base;

    sqlite3_file* Wrapped() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

IndexedFile& Indexed(sqlite3_file* file) {
    return *reinterpret_cast<IndexedFile*>(file);
}

template <auto Method,
          typename Function =
              std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<sqlite3_io_methods>().*Method)>>>
struct Forward;

template <auto Method, typename Result, typename... Args>
struct Forward<Method, Result(sqlite3_file*, Args...)> {
    static Result To(sqlite3_file* file, Args... args) {
        sqlite3_file* wrapped = Indexed(file).Wrapped();
        return (wrapped->pMethods->*Method)(wrapped, args...);
    }
};

/// SQLite writes one byte in each page that it adds to the index, which leaves the rest of a page unallocated on a
/// file system whose blocks are smaller than a page. Faulting the pages in for writing allocates them, or fails
/// where a write would have killed the process.
bool Allocate(void volatile* region, int size) {
    static const uintptr_t page = sysconf(_SC_PAGESIZE);
    const uintptr_t start = reinterpret_cast<uintptr_t>(region) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(region) + size;
    if (TEMP_FAILURE_RETRY(madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE)) == 0)
        return true;
    return errno == EINVAL;  // A kernel that cannot tell: SQLite's own care is all there is.
}

int MapIndex(sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
    const int result = Forward<&sqlite3_io_methods::xShmMap>::To(file, region, size, extend, mapped);
    if (result != SQLITE_OK || *mapped == nullptr || Allocate(*mapped, size))
        return result;
    *mapped = nullptr;  // Else SQLite would keep the page.
    return SQLITE_IOERR_SHMSIZE;
}

constexpr sqlite3_io_methods kMethods = {
    .iVersion = 3,
    .xClose = Forward<&sqlite3_io_methods::xClose>::To,
    .xRead = Forward<&sqlite3_io_methods::xRead>::To,
    .xWrite = Forward<&sqlite3_io_methods::xWrite>::To,
    .xTruncate = Forward<&sqlite3_io_methods::xTruncate>::To,
    .xSync = Forward<&sqlite3_io_methods::xSync>::To,
    .xFileSize = Forward<&sqlite3_io_methods::xFileSize>::To,
    .xLock = Forward<&sqlite3_io_methods::xLock>::To,
    .xUnlock = Forward<&sqlite3_io_methods::xUnlock>::To,
    .xCheckReservedLock = Forward<&sqlite3_io_methods::xCheckReservedLock>::To,
    .xFileControl = Forward<&sqlite3_io_methods::xFileControl>::To,
    .xSectorSize = Forward<&sqlite3_io_methods::xSectorSize>::To,
    .xDeviceCharacteristics = Forward<&sqlite3_io_methods::xDeviceCharacteristics>::To,
    .xShmMap = MapIndex,
    .xShmLock = Forward<&sqlite3_io_methods::xShmLock>::To,
    .xShmBarrier = Forward<&sqlite3_io_methods::xShmBarrier>::To,
    .xShmUnmap = Forward<&sqlite3_io_methods::xShmUnmap>::To,
    .xFetch = Forward<&sqlite3_io_methods::xFetch>::To,
    .xUnfetch = Forward<&sqlite3_io_methods::xUnfetch>::To,
};

int Open(sqlite3_vfs* system, sqlite3_filename name, sqlite3_file* file, int flags, int* openedFlags) {
    auto* indexed = new (file) IndexedFile{};
    auto* wrapped = static_cast<sqlite3_vfs*>(system->pAppData);
    const int result = wrapped->xOpen(wrapped, name, indexed->Wrapped(), flags, openedFlags);
    indexed->base.pMethods = indexed->Wrapped()->pMethods ? &kMethods : nullptr;
    return result;
}

bool IsUnderTheRoot(std::string_view path) {
    const std::string root = DevicePath("/");
    return !root.empty() && path.starts_with(root);
}

/// Whether a descriptor may be used as what SQLite opened: a file, a folder that it only reads to sync it, or the
/// machine's source of random bytes, which lies outside the root.
bool IsUsable(int fd, const char* path, int flags) {
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return false;
    if (S_ISREG(status.st_mode))
        return true;
    if ((flags & O_ACCMODE) != O_RDONLY)
        return false;
    return S_ISDIR(status.st_mode) || (S_ISCHR(status.st_mode) && !IsUnderTheRoot(path));
}

/// Every file that SQLite opens, its journal, log and index included, is opened without waiting and without
/// following a link, and is used only when it is a regular file: a FIFO or a device in its place would hold the
/// device in `open` or `read` for good.
int OpenWithoutWaiting(const char* path, int flags, int mode) {
    const int fd = open(path, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        return fd;
    if (!IsUsable(fd, path, flags)) {
        close(fd);
        kt_log_err("[%s-%s-%d] %s is not a regular file: the database does not use it", KT_HERE, path);
        errno = EINVAL;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

sqlite3_vfs* Register() {
    // The built-in one, whose calls other than the files' take no state from the file system they are given.
    sqlite3_vfs* wrapped = sqlite3_vfs_find("unix");
    if (wrapped->xSetSystemCall(wrapped, "open", reinterpret_cast<sqlite3_syscall_ptr>(OpenWithoutWaiting)) !=
        SQLITE_OK)
        return nullptr;
    static sqlite3_vfs system = *wrapped;
    system.zName = "doorphone";
    system.szOsFile = static_cast<int>(sizeof(IndexedFile)) + wrapped->szOsFile;
    system.pNext = nullptr;
    system.pAppData = wrapped;
    system.xOpen = Open;
    return sqlite3_vfs_register(&system, 0) == SQLITE_OK ? &system : nullptr;
}

}  // namespace

const char* AllocatedIndexFileSystem() {
    static const sqlite3_vfs* const system = Register();
    return system ? system->zName : nullptr;
}
