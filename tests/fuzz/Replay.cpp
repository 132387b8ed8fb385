#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

/// Runs a fuzz target on every file of a folder. It fails by crashing, or when there is no file.
int main(int argc, char** argv) {
    std::set<std::filesystem::path> files;
    if (argc == 2)
        files.insert(std::filesystem::directory_iterator(argv[1]), {});
    for (const auto& file : files) {
        std::printf("%s\n", file.c_str());
        std::fflush(stdout);
        std::ifstream stream(file, std::ios::binary);
        const std::string input(std::istreambuf_iterator<char>(stream), {});
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    return files.empty() ? 1 : 0;
}
