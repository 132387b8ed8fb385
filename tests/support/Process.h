#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Descriptor.h"
#include "support/Paths.h"

/// Another program, fed through its standard input. It is killed when this object or the test's process goes.
class Process {
public:
    /// Returns once the program has replaced the child, or could not.
    explicit Process(const std::vector<std::string>& command);
    ~Process();

    void Type(std::string_view line);
    void Signal(int signal) const;
    /// Closes the input and waits. Returns the exit status, or 128 plus the number of the signal that ended it.
    int Finish();

    std::string Output() const { return m_files.Read("out"); }
    std::string Errors() const { return m_files.Read("err"); }
    /// Waits until the output holds `text` after what earlier calls have found.
    [[nodiscard]] bool Expect(std::string_view text);
    /// Waits until the output holds each of the texts, in any order, after what earlier calls have found; later
    /// calls look after the last of them.
    [[nodiscard]] bool ExpectAll(const std::vector<std::string>& texts);
    pid_t Id() const { return m_id; }

private:
    TemporaryFolder m_files;
    Descriptor m_input;
    pid_t m_id = 0;
    size_t m_seen = 0;
};

/// The real `doorphone-host` on a root, started through `launcher` when that is given (such as a program that sets
/// its environment).
class HostProcess : public Process {
public:
    explicit HostProcess(const std::string& root, std::vector<std::string> options = {},
                         const std::vector<std::string>& launcher = {});
};

/// The environment variable that lets the address sanitizer's runtime come after a preloaded library, which it
/// refuses unless told.
std::string AsanBesideAPreload();

/// A launcher for HostProcess that preloads `library` into the host with the further environment `variables`
/// ("NAME=value"), set for the host alone when it runs under an emulator.
std::vector<std::string> Preloading(const std::string& library, const std::vector<std::string>& variables);

/// A launcher for HostProcess under which every read of the files whose paths begin with `file` fails while the file
/// `toggle` exists, as on a damaged flash chip. The file `toggle` + ".loaded" exists once the host can be made to fail.
std::vector<std::string> FailingReads(const std::string& file, const std::string& toggle);
/// A launcher for HostProcess under which the file `file` can be neither written anew nor removed while the file
/// `toggle` exists, as on a full disk; what it holds stays.
std::vector<std::string> FailingWrites(const std::string& file, const std::string& toggle);
