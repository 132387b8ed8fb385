/*
 * Packs files into a tar archive that is built whole in memory and only then written to its path.
 * Both entry points end in `Pack`, which adds the files one by one with `AddFile`, while
 * libarchive hands the finished blocks to `AppendToString`. Memory use thus grows with the
 * archive, and each file is also read whole.
 */
#include "platform/config/Archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/Clock.h"
#include "platform/util/Files.h"
#include "platform/util/Time.h"

namespace {

using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;
using Entry = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

bool AddFile(archive* writer, const std::string& path) {
    const std::optional<std::string> content = ReadFile(path);
    const Entry entry(archive_entry_new(), archive_entry_free);
    if (!content || !entry)
        return false;
    // Only the part after the last slash is kept: "/a/b/log.txt" is stored as "log.txt". Without a
    // slash, `rfind` gives `npos`, which plus 1 wraps to 0, so the whole name stays.
    archive_entry_set_pathname(entry.get(), path.substr(path.rfind('/') + 1).c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), kOwnerOnly);
    // The size has to be set before the header is written, since a tar header stands ahead of its
    // data and carries the length.
    archive_entry_set_size(entry.get(), std::ssize(*content));
    archive_entry_set_mtime(entry.get(), ToTimeT(Clock::WallSeconds()), 0);
    return archive_write_header(writer, entry.get()) == ARCHIVE_OK &&
           archive_write_data(writer, content->data(), content->size()) == std::ssize(*content);
}

la_ssize_t AppendToString(archive* /*writer*/, void* bytes, const void* block, size_t length) {
    static_cast<std::string*>(bytes)->append(static_cast<const char*>(block), length);
    // Returning less than the length would tell libarchive that the block was not fully taken.
    return static_cast<la_ssize_t>(length);
}

int Pack(const std::vector<std::string>& files, int filter, std::string_view path) {
    // Declared before the writer so that it outlives it: freeing a writer that is still open may
    // yet call `AppendToString`.
    std::string bytes;
    const Writer writer(archive_write_new(), archive_write_free);
    // The chain stops at the first failure. Closing belongs to it, because the end of the archive
    // and what the filter still holds reach `bytes` only then.
    const bool packed =
        writer && !files.empty() && archive_write_set_format_pax_restricted(writer.get()) == ARCHIVE_OK &&
        archive_write_add_filter(writer.get(), filter) == ARCHIVE_OK &&
        archive_write_set_bytes_in_last_block(writer.get(), 1) == ARCHIVE_OK &&
        archive_write_open(writer.get(), &bytes, nullptr, AppendToString, nullptr) == ARCHIVE_OK &&
        std::ranges::all_of(files, [&](const std::string& file) { return AddFile(writer.get(), file); }) &&
        archive_write_close(writer.get()) == ARCHIVE_OK;
    return packed && WriteFile(path, bytes, kOwnerOnly) ? 0 : -1;
}

}  // namespace

int cfg_compress_file(std::string_view source, std::string_view archive) {
    return Pack({std::string(source)}, ARCHIVE_FILTER_GZIP, archive);
}

int cfg_pack_folder(std::string_view folder, std::string_view archive) {
    std::vector<std::string> files = ListFolder(folder);
    for (std::string& name : files)
        name.insert(0, std::string(folder) + '/');
    return Pack(files, ARCHIVE_FILTER_NONE, archive);
}
