#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Station;

/// Carries out the commands of the person at the simulated device. One thread at a time.
class Console {
public:
    using Printer = std::function<void(std::string_view line)>;

    Console(Station& station, Printer print) : m_station(station), m_print(std::move(print)) {}

    /// A bad command changes nothing and throws `HostError`.
    void Execute(std::string_view line);

    void Print(std::string_view line) const { m_print(line); }
    /// Tells the person at the console, on standard error, of something that is not a failure of the command.
    static void Note(std::string_view line);
    Station& GetStation() const { return m_station; }
    void Quit() { m_hasQuit = true; }
    bool HasQuit() const { return m_hasQuit; }

private:
    Station& m_station;
    Printer m_print;
    bool m_hasQuit = false;
};

/// Ends the `wait` without a time that runs, so that the next command is read; nothing else. Any thread may call it.
void EndPause();

/// An item's section and key.
using ItemAddress = std::pair<int, int>;

/// Stores the lines "SECTION KEY VALUE" of a file of this machine, and returns the items that they name. One bad line
/// throws `HostError` and stores none.
std::vector<ItemAddress> LoadSettings(const std::string& file);
/// Notes each item whose stored value the device does not use, as `set` does, once the device has declared its items.
void NoteUnusedValues(const std::vector<ItemAddress>& items);
