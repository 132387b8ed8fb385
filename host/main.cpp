#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "host/HostSignals.h"

// The host's code is a module that this program loads once it holds the signals. Linked to the program, the library
// and the fifty or so libraries below it would be mapped by the system's loader before any code of the program runs,
// and a signal in that time, some milliseconds, would end the host unhandled. This program needs only the C library.

namespace {

constexpr const char* kHostModule = "libdoorphone-host.so";  ///< Found on the program's run path.
constexpr const char* kHostEntry = "doorphone_host_main";

using HostEntry = int(int, char**);

[[gnu::used, gnu::section(".preinit_array")]] void (*const kHoldSignalsFirst)() = HoldHostSignals;

}  // namespace

int main(int argc, char** argv) {
    void* const module = dlopen(kHostModule, RTLD_NOW);
    auto* const run = module ? reinterpret_cast<HostEntry*>(dlsym(module, kHostEntry)) : nullptr;
    if (!run) {
        std::fprintf(stderr, "error: cannot load the host: %s\n", dlerror());
        return EXIT_FAILURE;
    }
    return run(argc, argv);
}
