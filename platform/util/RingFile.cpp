#include "platform/util/RingFile.h"

#include "platform/util/Files.h"

int kt_check_ringfile(std::string_view path) {
    char bytes[12];
    const File file = OpenRegularFile(path);
    if (!file || fread(bytes, sizeof bytes, 1, file.get()) != 1)
        return -1;
    const std::string_view header(bytes, sizeof bytes);
    return header.starts_with("RIFF") && header.ends_with("WAVE") ? 0 : -1;
}
