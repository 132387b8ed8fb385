#pragma once

#include <functional>
#include <string>
#include <string_view>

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

/// Stores the lines "SECTION KEY VALUE" of a file of this machine. One bad line throws `HostError` and stores none.
void LoadSettings(const std::string& file);
