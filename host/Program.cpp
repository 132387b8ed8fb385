#include <CLI/CLI.hpp>
#include <filesystem>

#include "host/Host.h"

namespace {

std::string DefaultRoot() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "root";
}

}  // namespace

/// What `main` calls once it holds the signals and has loaded this module.
extern "C" [[gnu::visibility("default")]] int doorphone_host_main(int argc, char** argv) {
    HostOptions options{.root = DefaultRoot()};
    CLI::App app(
        "Runs the door station on a simulated board. Commands come from the scripts, then from standard "
        "input; \"help\" lists them.");
    app.add_option("--root", options.root, "The folder that stands for the device's file system")
        ->type_name("DIR")
        ->capture_default_str();
    app.add_option("--settings", options.settings, "Lines SECTION KEY VALUE to store before the start")
        ->type_name("FILE");
    app.add_option("--rs485", options.rs485, "Connect reader port 0 to 7 (A to H) to a serial device")
        ->type_name("PORT=DEVICE")
        ->allow_extra_args(false);
    app.add_option("--discovery-port", options.discoveryPort, "Answer discovery requests on this UDP port")
        ->type_name("N")
        ->check(CLI::Range(1, 65535));
    app.add_flag("--payloads", options.payloads, "Print the data of each message sent");
    app.add_flag("--verbose", options.verbose, "Log the debug level too");
    app.add_option("SCRIPT", options.scripts, "Files of commands")->type_name("");
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("error: ") + error.what() + "; --help lists the options\n";
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    return RunHost(options);
}
