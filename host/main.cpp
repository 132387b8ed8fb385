#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/HostSignals.h"

// The host's code is a module that this program loads once it holds the signals. Linked to the program, the library
// and the fifty or so libraries below it would be mapped by the system's loader before any code of the program runs,
// and a signal in that time, some milliseconds, would end the host unhandled. This program needs only the C library.

namespace {

constexpr const char* kHostModule = "libdoorphone-host.so";
constexpr const char* kHostEntry = "doorphone_host_main";
/// Where the module is from the program's folder: beside it in the build tree, in the library folder once installed.
/// The path is the module's own: a sanitizer's dlopen would search the run path of its runtime, not of the caller.
constexpr const char* kModuleFolders[] = {".", INSTALLED_MODULE_FOLDER};

using HostEntry = int(int, char**);

[[gnu::used, gnu::section(".preinit_array")]] void (*const kHoldSignalsFirst)() = HoldHostSignals;

/// Sets `path` to the first of the module's places that holds it. If none does, returns false with the program's
/// folder in `path`, empty when even that is unknown.
bool FindModule(char (&path)[PATH_MAX]) {
    char program[PATH_MAX] = {};
    if (readlink("/proc/self/exe", program, sizeof program - 1) < 0)
        return false;
    if (char* const name = std::strrchr(program, '/'))
        *name = '\0';
    for (const char* folder : kModuleFolders) {
        if (std::snprintf(path, sizeof path, "%s/%s/%s", program, folder, kHostModule) < int{sizeof path} &&
            access(path, F_OK) == 0)
            return true;
    }
    std::snprintf(path, sizeof path, "%s", program);
    return false;
}

HostEntry* LoadHost() {
    char path[PATH_MAX] = {};
    if (!FindModule(path)) {
        if (path[0] == '\0')
            std::fprintf(stderr, "error: cannot find the program's own folder: %s\n", std::strerror(errno));
        else
            std::fprintf(stderr, "error: cannot find the host's code, %s, beside the program in %s or in %s/%s\n",
                         kHostModule, path, path, INSTALLED_MODULE_FOLDER);
        return nullptr;
    }
    void* const module = dlopen(path, RTLD_NOW);
    auto* const run = module ? reinterpret_cast<HostEntry*>(dlsym(module, kHostEntry)) : nullptr;
    if (!run)
        std::fprintf(stderr, "error: cannot load the host: %s\n", dlerror());
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    HostEntry* const run = LoadHost();
    return run ? run(argc, argv) : EXIT_FAILURE;
}
