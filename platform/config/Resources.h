#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The device path of a language's texts. A language that the device does not offer has those of the first one.
std::string cfg_get_language_file(int language);

/// The names of the files in a font folder, sorted.
std::vector<std::string> cfg_get_font_list(std::string_view folder);
