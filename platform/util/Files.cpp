#include "platform/util/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/util/Descriptor.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace fs = std::filesystem;

namespace {

std::string& Root() {
    static std::string root;
    return root;
}

bool ClimbsOut(std::string_view path) {
    int depth = 0;
    for (const std::string_view name : Split(path, "/")) {
        if (name != ".")
            depth += name == ".." ? -1 : 1;
        if (depth < 0)
            return true;
    }
    return false;
}

bool MakeParentFolders(const fs::path& file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return !error;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(write(fd, content.data(), content.size()));
        if (written <= 0)
            return false;
        content.remove_prefix(written);
    }
    return true;
}

bool SyncFolderAt(const std::string& folder) {
    const Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd && fsync(fd.Get()) == 0;
}

/// A new name is durable only once its folder is.
bool SyncFolderOf(const fs::path& file) {
    return SyncFolderAt(file.parent_path());
}

/// Whether `inside`, with every link followed, is the root or lies under it.
bool ResolvesIntoRoot(const fs::path& inside, bool mayBeTheRoot) {
    std::error_code error;
    const fs::path root = fs::weakly_canonical(Root(), error);
    if (error || root.empty())
        return false;
    const auto [rootEnd, insideAt] = std::mismatch(root.begin(), root.end(), inside.begin(), inside.end());
    return rootEnd == root.end() && (mayBeTheRoot || insideAt != inside.end());
}

/// Where the open file is, all links followed, as the system names it.
bool LiesInRoot(int fd) {
    std::error_code error;
    const fs::path file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return !error && ResolvesIntoRoot(file, false);
}

/// A link to a folder outside, on the way to the file, would take every write there. The file's own name may be a
/// link, which the call that opens it judges, and which can be removed.
bool FolderLiesInRoot(const std::string& file) {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::path(file).parent_path(), error);
    return !error && ResolvesIntoRoot(folder, true);
}

}  // namespace

Descriptor OpenToWrite(std::string_view path, int flags, mode_t mode) {
    const std::string file = DevicePath(path);
    constexpr int kNeverWaiting = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor fd(open(file.c_str(), flags | kNeverWaiting | O_NOFOLLOW, mode));
    // A link is followed only to a file that exists: creating through it would make the file wherever it leads.
    if (!fd && errno == ELOOP)
        fd = Descriptor(open(file.c_str(), (flags & ~O_CREAT) | kNeverWaiting));
    struct stat64 status {};
    if (!fd || fstat64(fd.Get(), &status) != 0)
        return {};
    if (!S_ISREG(status.st_mode) || !LiesInRoot(fd.Get())) {
        kt_log_err("[%s-%s-%d] %s is not a regular file in the device root: it is not written", KT_HERE,
                   std::string(path).c_str());
        return {};
    }
    if (fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) != 0)
        return {};
    return fd;
}

namespace {

/// The flags of `open` for a mode of `fopen`, but for truncation, which waits until the file has been judged.
int OpenFlags(std::string_view mode) {
    const int access = Contains(mode, '+') ? O_RDWR : mode.starts_with('r') ? O_RDONLY : O_WRONLY;
    if (mode.starts_with('r'))
        return access;
    return access | O_CREAT | (mode.starts_with('a') ? O_APPEND : 0) | (Contains(mode, 'x') ? O_EXCL : 0);
}

}  // namespace

void SetDeviceRoot(std::string_view folder) {
    Root() = folder.empty() ? "" : fs::absolute(folder).lexically_normal().string();
    if (Root().size() > 1 && Root().ends_with('/'))
        Root().pop_back();
}

std::string DevicePath(std::string_view path) {
    if (path.empty())
        return {};
    std::string file = Root().empty() ? "" : (Root() + (path.starts_with('/') ? "" : "/")).append(path);
    if (file.empty() || ClimbsOut(path) || Contains(path, '\0') || !FolderLiesInRoot(file)) {
        kt_log_err("[%s-%s-%d] refused a path outside the device root: %s", KT_HERE, std::string(path).c_str());
        return {};
    }
    return file;
}

File OpenFile(std::string_view path, const char* mode) {
    if (std::string_view(mode).starts_with('r') && !Contains(mode, '+'))
        return OpenRegularFile(path);
    Descriptor fd = OpenToWrite(path, OpenFlags(mode), kWorldReadable);
    if (!fd || (std::string_view(mode).starts_with('w') && ftruncate(fd.Get(), 0) != 0))
        return nullptr;
    File file(fdopen(fd.Get(), mode));
    if (file)
        fd.Release();
    return file;
}

bool FileExists(std::string_view path) {
    return kt_access(path, F_OK) == 0;
}

bool IsLink(std::string_view path) {
    struct stat64 status {};
    return lstat64(DevicePath(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

File OpenRegularFile(std::string_view path) {
    // A FIFO without a writer would hold up the open itself.
    Descriptor fd(open(DevicePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat64 status {};
    if (!fd || fstat64(fd.Get(), &status) != 0)
        return nullptr;
    if (!S_ISREG(status.st_mode)) {
        kt_log_err("[%s-%s-%d] %s is not a regular file: it is not read", KT_HERE, std::string(path).c_str());
        return nullptr;
    }
    if (!LiesInRoot(fd.Get())) {
        kt_log_err("[%s-%s-%d] %s leads out of the device root: it is not read", KT_HERE, std::string(path).c_str());
        return nullptr;
    }
    File file(fdopen(fd.Get(), "rb"));
    if (file)
        fd.Release();
    return file;
}

std::optional<std::string> ReadFile(std::string_view path) {
    const File file = OpenRegularFile(path);
    struct stat64 status {};
    if (!file || fstat64(fileno(file.get()), &status) != 0)
        return std::nullopt;
    const auto tooLarge = [&] {
        kt_log_err("[%s-%s-%d] %s is larger than the %lld bytes that the device reads: it is not read", KT_HERE,
                   std::string(path).c_str(), static_cast<long long>(kLargestFileRead));
        return std::nullopt;
    };
    if (status.st_size > kLargestFileRead)
        return tooLarge();
    std::string content;
    content.reserve(status.st_size);
    char block[BUFSIZ];
    while (const size_t count = fread(block, 1, sizeof block, file.get())) {
        if (std::ssize(content) + static_cast<int64_t>(count) > kLargestFileRead)  // It grew while it was read.
            return tooLarge();
        content.append(block, count);
    }
    if (ferror(file.get()))
        return std::nullopt;
    return content;
}

bool WriteFile(std::string_view path, std::string_view content, mode_t mode) {
    const std::string file = DevicePath(path);
    if (file.empty() || !MakeParentFolders(file))
        return false;
    std::string draft = file + ".XXXXXX";
    const Descriptor fd(mkostemp(draft.data(), O_CLOEXEC));
    if (!fd)
        return false;
    if (fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), content) && fsync(fd.Get()) == 0 &&
        rename(draft.c_str(), file.c_str()) == 0) {
        const bool synced = SyncFolderOf(file);
        FileWritten()(path);
        return synced;
    }
    unlink(draft.c_str());
    return false;
}

Hook<std::string_view>& FileWritten() {
    static Hook<std::string_view> written;
    return written;
}

bool TouchFile(std::string_view path, mode_t mode) {
    const std::string file = DevicePath(path);
    return !file.empty() && MakeParentFolders(file) && OpenToWrite(path, O_WRONLY | O_CREAT, mode) &&
           SyncFolderOf(file);
}

bool CopyFile(std::string_view from, std::string_view to) {
    const auto content = ReadFile(from);
    return content && WriteFile(to, *content);
}

bool MoveFile(std::string_view from, std::string_view to) {
    if (rename(DevicePath(from).c_str(), DevicePath(to).c_str()) == 0)
        return true;
    return errno == EXDEV && CopyFile(from, to) && RemoveFile(from);
}

bool RemoveFile(std::string_view path) {
    const std::string file = DevicePath(path);
    return !file.empty() && (unlink(file.c_str()) == 0 || errno == ENOENT);
}

bool RemoveTree(std::string_view path) {
    const std::string tree = DevicePath(path);
    std::error_code error;
    fs::remove_all(tree, error);
    return !tree.empty() && !error;
}

bool MakeFolders(std::string_view path) {
    std::error_code error;
    fs::create_directories(DevicePath(path), error);
    return !error;
}

bool SyncFolder(std::string_view path) {
    const std::string folder = DevicePath(path);
    return !folder.empty() && SyncFolderAt(folder);
}

std::vector<std::string> ListFolder(std::string_view path) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(DevicePath(path), error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename());
    std::ranges::sort(names);
    return names;
}

int kt_access(std::string_view path, int mode) {
    return access(DevicePath(path).c_str(), mode);
}

int64_t kt_file_size(std::string_view path) {
    struct stat64 status {};  // Its size has 64 bits, even where off_t has 32.
    return stat64(DevicePath(path).c_str(), &status) == 0 ? status.st_size : -1;
}

bool DiskIsFull(std::string_view path) {
    struct statvfs disk {};
    return statvfs(DevicePath(path).c_str(), &disk) == 0 &&
           static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize) < kRoomForAChange;
}

int64_t kt_file_size(FILE* file) {
    struct stat64 status {};
    return file && fstat64(fileno(file), &status) == 0 ? status.st_size : -1;
}
