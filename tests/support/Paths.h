#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A file of the project, such as "examples/demo.settings", as a path of this machine.
std::string ProjectPath(std::string_view relative);
std::string ReadProjectFile(std::string_view relative);
std::string HostProgram();
/// The library that makes reads of a chosen file fail (tests/read-fault).
std::string ReadFaultLibrary();
/// The words that start a program of this build: none, or the emulator's when the build is for another machine.
std::vector<std::string> Emulator();

/// An empty folder that is removed with all that it holds.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }
    /// Returns the path of the file.
    std::string Write(std::string_view name, std::string_view content) const;
    /// Empty when there is no such file.
    std::string Read(std::string_view name) const;

private:
    std::string m_path;
};
