#pragma once

#include "host/Console.h"
#include "host/Root.h"
#include "host/Station.h"
#include "support/Paths.h"

/// The whole library on the system's clock and a temporary root, with reader A permitted to open relay 1: for
/// benchmarks and load runs. Prepare the store, then call `Start`.
class RealTimeStation {
public:
    RealTimeStation() { LoadSettings(ProjectPath("tests/support/door.settings")); }

    void Start() { m_station.Start(); }

    /// Any thread may give a console command.
    void Command(std::string_view line) {
        Console(m_station, [](std::string_view) {}).Execute(line);
    }

private:
    TemporaryFolder m_folder;
    Root m_root{m_folder.Path()};
    Station m_station;
};
