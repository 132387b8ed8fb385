/*
 * Runs a program as a child process and talks to it as a test script would. Its input is a socket
 * that Type writes to, while its output and errors go to files in a temporary folder. Expect and
 * ExpectAll poll the output from m_seen on, which marks how far earlier calls have matched. Finish
 * collects the exit status and clears m_id, after which no signal is sent. The functions at the
 * end build launcher words that preload a library into the program.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "support/Eventually.h"

namespace {

// As in a shell: a program killed by SIGKILL, which is 9, gives 137.
constexpr int kSignalStatusBase = 128;
constexpr int kCannotRunStatus = 127;

std::vector<std::string> HostCommand(const std::string& root, std::vector<std::string> options,
                                     const std::vector<std::string>& launcher) {
    // Each insertion goes in front of the last, so the command reads launcher, emulator, program,
    // root, then the options.
    options.insert(options.begin(), {HostProgram(), "--root", root});
    const std::vector<std::string> emulator = Emulator();
    options.insert(options.begin(), emulator.begin(), emulator.end());
    options.insert(options.begin(), launcher.begin(), launcher.end());
    return options;
}

Descriptor OpenForOutput(const std::string& file) {
    // Opens without creating, so the file must exist. The descriptor itself closes when the
    // program starts; the copies that dup2 makes stay open.
    return Descriptor(open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
}

}  // namespace

Process::Process(const std::vector<std::string>& command) {
    // Built before the fork, because a child of a process with several threads should not allocate
    // memory. The pointers refer to the words of `command`.
    std::vector<char*> arguments;
    for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);

    int ends[2];
    // A socket rather than a pipe, since Type uses send, which works on sockets only.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("socketpair failed");
    m_input = Descriptor(ends[0]);
    const Descriptor standard[] = {Descriptor(ends[1]), OpenForOutput(m_files.Write("out", "")),
                                   OpenForOutput(m_files.Write("err", ""))};
    int exec[2];  // Its end in the child closes when the program replaces it.
    if (pipe2(exec, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    const Descriptor started(exec[0]);
    Descriptor starting(exec[1]);
    m_id = fork();
    if (m_id < 0)
        throw std::runtime_error("fork failed");
    if (m_id == 0) {
        // The child is killed when the thread that forked it ends, so a crashed test leaves no
        // program behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (int fd = 0; fd < 3; ++fd)
            dup2(standard[fd].Get(), fd);
        execvp(arguments[0], arguments.data());
        // Skips the exit handlers and the buffered output that the child inherited from the test.
        _exit(kCannotRunStatus);
    }
    // While the parent held this end too, the read below would never see the end of the pipe. It
    // returns once the program has replaced the child or the child has ended.
    starting = {};
    char none = 0;
    while (read(started.Get(), &none, 1) < 0 && errno == EINTR) {
    }
}

Process::~Process() {
    if (m_id > 0) {
        Signal(SIGKILL);
        Finish();
    }
}

void Process::Type(std::string_view line) {
    const std::string text = std::string(line) + '\n';
    send(m_input.Get(), text.data(), text.size(), MSG_NOSIGNAL);
}

void Process::Signal(int signal) const {
    if (m_id > 0)
        kill(m_id, signal);
}

int Process::Finish() {
    // Closing the input first lets a program that reads to the end of it finish; otherwise the
    // wait could last forever.
    m_input = {};
    int status = 0;
    // The id is cleared along with the wait, so a second call gives -1 and no signal can hit a
    // process that has got the same id since.
    if (m_id <= 0 || waitpid(std::exchange(m_id, 0), &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatusBase + WTERMSIG(status);
}

bool Process::Expect(std::string_view text) {
    return Eventually([&] {
        const size_t found = Output().find(text, m_seen);
        // Moves past the match, so the next call needs a later one: in "ready ready", the first
        // call stops at 5 and the second at 11.
        if (found != std::string::npos)
            m_seen = found + text.size();
        return found != std::string::npos;
    });
}

// Takes the texts in any order, as each search starts at m_seen. For "b a", the texts "a" and "b"
// end at 3 and 1, so m_seen moves to 3. If one is missing it stays put.
bool Process::ExpectAll(const std::vector<std::string>& texts) {
    size_t end = m_seen;
    const bool found = Eventually([&] {
        const std::string output = Output();
        end = m_seen;
        for (const std::string& text : texts) {
            const size_t at = output.find(text, m_seen);
            if (at == std::string::npos)
                return false;
            end = std::max(end, at + text.size());
        }
        return true;
    });
    if (found)
        m_seen = end;
    return found;
}

HostProcess::HostProcess(const std::string& root, std::vector<std::string> options,
                         const std::vector<std::string>& launcher)
    : Process(HostCommand(root, std::move(options), launcher)) {}

std::string AsanBesideAPreload() {
    const char* options = std::getenv("ASAN_OPTIONS");
    // AddressSanitizer refuses to start when another library is loaded before its runtime, as a
    // preload is. Options that are already set are kept in front.
    return std::string("ASAN_OPTIONS=") + (options ? std::string(options) + ":" : "") + "verify_asan_link_order=0";
}

std::vector<std::string> Preloading(const std::string& library, const std::vector<std::string>& variables) {
    if (!Emulator().empty()) {
        // Under the emulator the library belongs in the emulated program, not in the emulator
        // itself. All variables share one word, separated by commas, so no value may contain a
        // comma.
        std::string guest = "QEMU_SET_ENV=LD_PRELOAD=" + library;
        for (const std::string& variable : variables)
            guest += "," + variable;
        return {"env", guest};
    }
    std::vector<std::string> launcher{"env", AsanBesideAPreload(), "LD_PRELOAD=" + library};
    launcher.insert(launcher.end(), variables.begin(), variables.end());
    return launcher;
}

std::vector<std::string> FailingReads(const std::string& file, const std::string& toggle) {
    return Preloading(ReadFaultLibrary(), {"READ_FAULT_FILE=" + file, "READ_FAULT_SWITCH=" + toggle});
}

std::vector<std::string> FailingWrites(const std::string& file, const std::string& toggle) {
    // Differs from FailingReads only in the variable that names the file; the switch has the same
    // name for both.
    return Preloading(ReadFaultLibrary(), {"WRITE_FAULT_FILE=" + file, "READ_FAULT_SWITCH=" + toggle});
}
