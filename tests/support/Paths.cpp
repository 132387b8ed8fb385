/*
 * Locates what the tests read and run, from folders fixed when the tests are built, and gives them
 * scratch space. TemporaryFolder makes its folder on construction and deletes it on destruction;
 * its files are read through the same helper as the project's.
 */
#include "support/Paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ContentOf(const fs::path& file) {
    std::ostringstream content;
    content << std::ifstream(file, std::ios::binary).rdbuf();
    return content.str();
}

}  // namespace

std::string ProjectPath(std::string_view relative) {
    return fs::path(SOURCE_FOLDER) / relative;
}

std::string ReadProjectFile(std::string_view relative) {
    // ContentOf yields an empty text for a file that it cannot open, so a missing one is caught
    // here.
    if (!fs::exists(ProjectPath(relative)))
        throw std::runtime_error("no file " + ProjectPath(relative));
    return ContentOf(ProjectPath(relative));
}

std::string HostProgram() {
    return BUILD_FOLDER "/doorphone-host";
}

std::string ReadFaultLibrary() {
    return BUILD_FOLDER "/tests/read-fault/libread-fault.so";
}

std::vector<std::string> Emulator() {
#ifdef EMULATOR
    return {EMULATOR};
#else
    return {};
#endif
}

TemporaryFolder::TemporaryFolder() : m_path(fs::temp_directory_path() / "doorphone-XXXXXX") {
    // Replaces the X's inside m_path itself, which then holds the real name.
    if (!mkdtemp(m_path.data()))
        throw std::runtime_error("cannot make " + m_path);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ignored);
}

std::string TemporaryFolder::Write(std::string_view name, std::string_view content) const {
    const fs::path file = fs::path(m_path) / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string TemporaryFolder::Read(std::string_view name) const {
    return ContentOf(fs::path(m_path) / name);
}
