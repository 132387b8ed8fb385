#pragma once

#include <string_view>

// Tar archives. All paths are device paths, and a failure leaves no archive behind. They return 0 or -1.

/// Packs one file, under its own name without the folder, into a gzip-compressed archive.
int cfg_compress_file(std::string_view source, std::string_view archive);

/// Packs the files of a folder, uncompressed. It fails when there are none.
int cfg_pack_folder(std::string_view folder, std::string_view archive);
