#include <fstream>

#include "fuzz/FuzzTarget.h"
#include "host/Console.h"
#include "host/HostError.h"
#include "support/Paths.h"

/// The lines of the host's `--settings` file. The host stores them before the start; here they are stored, and saved
/// unannounced, while the device runs.
void Prepare() {}

void Feed(FuzzedDevice& /*device*/, FuzzInput input) {
    static const TemporaryFolder folder;
    const std::string file = folder.Path() + "/fuzzed.settings";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input.Rest();
    try {
        LoadSettings(file);
    } catch (const HostError&) {
    }
}
