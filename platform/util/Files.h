#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Descriptor.h"
#include "platform/util/Hook.h"

/// Sets the folder that stands for the device's "/". Call it before any other thread runs. There is no default.
void SetDeviceRoot(std::string_view folder);

/// Where a device path such as "/tmp/ftp/" lies on this machine. For a path that climbs out of the root, and while
/// there is no root, it logs an error and gives the empty text, on which every file call fails.
std::string DevicePath(std::string_view path);

// Everything below takes device paths, and returns false or nothing on failure.

inline constexpr mode_t kOwnerOnly = 0600;
inline constexpr mode_t kWorldReadable = 0644;

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File OpenFile(std::string_view path, const char* mode);
/// Opens a file that another process names, for reading: anything but a regular file, such as a FIFO or a device,
/// which could keep the reader waiting for good, and a link that leads out of the root, are refused after a log line.
File OpenRegularFile(std::string_view path);
/// Opens a file that other processes can replace, for writing, with `open`'s `flags` but never waiting: anything but a
/// regular file, such as a FIFO without a reader, and a link that leads out of the root, are refused after a log
/// line, before anything is written. `OpenFile` and `TouchFile` open through it.
Descriptor OpenToWrite(std::string_view path, int flags, mode_t mode);
bool FileExists(std::string_view path);
bool IsLink(std::string_view path);  ///< The name itself, not what it leads to.
/// The largest file that the device reads whole: twice the largest that a platform sends (60,000 users), and far less
/// than the device's memory.
inline constexpr int64_t kLargestFileRead = 32 << 20;

/// The whole regular file, as `OpenRegularFile` opens it; none, after a log line, when it holds more than
/// `kLargestFileRead` bytes, which is seen before any is read.
std::optional<std::string> ReadFile(std::string_view path);

/// Replaces the file in one step and makes it durable: a reader or a power cut sees the old content or the new.
/// Missing folders are created.
bool WriteFile(std::string_view path, std::string_view content, mode_t mode = kWorldReadable);
/// Told of each file that `WriteFile` has made durable, on the thread that wrote it: it shows which thread waits for
/// the disk.
Hook<std::string_view>& FileWritten();

/// Creates the file, and missing folders, unless it exists, and makes its name durable: a mark outlasts a power cut.
bool TouchFile(std::string_view path, mode_t mode = kWorldReadable);
bool CopyFile(std::string_view from, std::string_view to);
bool MoveFile(std::string_view from, std::string_view to);
bool RemoveFile(std::string_view path);  ///< Succeeds when there is none.
bool RemoveTree(std::string_view path);  ///< Succeeds when there is none.
bool MakeFolders(std::string_view path);
/// Makes the names that were created or removed in the folder durable.
bool SyncFolder(std::string_view path);

/// The names in a folder, sorted.
std::vector<std::string> ListFolder(std::string_view path);

int kt_access(std::string_view path, int mode);  ///< As `access`.
int64_t kt_file_size(std::string_view path);     ///< -1 when there is no such file.
/// Less room is left on the disk that holds the path than one more change to a database needs, or none at all.
bool DiskIsFull(std::string_view path);
inline constexpr int64_t kRoomForAChange = 64 << 10;
int64_t kt_file_size(FILE* file);  ///< Of an open file, such as `OpenRegularFile` gives; -1 on failure.
