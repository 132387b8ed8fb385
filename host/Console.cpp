#include "host/Console.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "host/Commands.h"
#include "host/Report.h"
#include "platform/util/Sync.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"

namespace {

constexpr double kMaxWaitSeconds = 1e9;

struct Command {
    std::string_view name;
    std::string_view action;  ///< The second word, for a command that has several.
    std::string_view arguments;
    std::string_view effect;
    void (*run)(Console&, Words&);

    std::string Usage() const {
        std::string usage(name);
        for (const std::string_view part : {action, arguments}) {
            if (!part.empty())
                usage.append(" ").append(part);
        }
        return usage;
    }
};

Duration ToDuration(const std::string& text) {
    if (const auto whole = ParseInteger(text); whole && *whole >= 0 && static_cast<double>(*whole) <= kMaxWaitSeconds)
        return std::chrono::seconds(*whole);
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0 && seconds <= kMaxWaitSeconds))
        throw UsageError("SECONDS must be a number from 0 on, not \"" + text + '"');
    return std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
}

/// The bare `wait`, which `EndPause` ends.
struct Pause {
    Mutex mutex;
    Condition ended;
    bool isOver = false;

    static Pause& Get() {
        static Pause pause;
        return pause;
    }
};

void Wait(Console&, Words& words) {
    if (!words.AtEnd()) {
        const Duration duration = ToDuration(words.Text("SECONDS"));
        words.ExpectEnd();
        Worker::Sleep(duration);
        return;
    }
    Pause& pause = Pause::Get();
    const std::lock_guard lock(pause.mutex);
    pause.isOver = false;
    pause.ended.Wait(pause.mutex, [&] { return pause.isOver; });
}

void Quit(Console& console, Words& words) {
    words.ExpectEnd();
    console.Quit();
}

void Help(Console& console, Words& words);

constexpr Command kCommands[] = {
    {"set", "", "SECTION KEY VALUE", "store, save and announce an item", SetItem},
    {"get", "", "SECTION KEY", "print an item", GetItem},
    {"user", "add", "id=ID [name=NAME] [card=CODE] [pin=DIGITS] [plate=TEXT] [relays=DIGITS]",
     "add a local user who may pass at any time", AddUser},
    {"user", "delete", "ID", "remove a user", DeleteUser},
    {"user", "list", "", "print the users", ListUsers},
    {"history", "", "", "print the door history", PrintHistory},
    {"events", "", "", "print the event log", PrintEvents},
    {"card", "", "READER HEX [BITS]", "a card on input A to H; 26 bits unless given", PresentCard},
    {"pin", "", "READER DIGITS", "the digits and Enter on that input's keypad", EnterPin},
    {"key", "", "CODE [down|up]", "a key; 32 is the push button", PressKey},
    {"input", "", "N LEVEL", "input 1 to 12; they rest at 1", SetInput},
    {"tamper", "", "LEVEL", "the tamper sensor", SetTamper},
    {"dtmf", "", "KEYS", "keys received in a call", ReceiveDtmf},
    {"msg", "", "ID WPARAM LPARAM [SIZE [OFFSET=INTEGER|OFFSET:TEXT]...]", "a message from another process",
     SendMessage},
    {"clock", "", "\"YYYY-MM-DD HH:MM:SS\"", "set the device's local time", SetClock},
    {"wait", "", "[SECONDS]", "pause; until SIGUSR1 when no time is given", Wait},
    {"help", "", "", "list the commands", Help},
    {"quit", "", "", "stop", Quit},
};

void Help(Console& console, Words& words) {
    words.ExpectEnd();
    for (const Command& command : kCommands)
        console.Print(Format("%-28s  ", command.Usage().c_str()).append(command.effect));
}

std::string UsagesOf(std::string_view name) {
    std::string usages;
    for (const Command& command : kCommands) {
        if (command.name == name)
            usages += (usages.empty() ? "" : " | ") + command.Usage();
    }
    return usages;
}

const Command& TakeCommand(Words& words) {
    const std::string name = words.Text("COMMAND");
    const Command* command = std::ranges::find(kCommands, name, &Command::name);
    if (command == std::end(kCommands))
        throw HostError("unknown command \"" + name + "\"; \"help\" lists the commands");
    const std::string action = command->action.empty() || words.AtEnd() ? "" : words.Text("ACTION");
    command = std::ranges::find_if(kCommands, [&](const Command& c) { return c.name == name && c.action == action; });
    if (command == std::end(kCommands))
        throw HostError("usage: " + UsagesOf(name));
    return *command;
}

}  // namespace

void Console::Note(std::string_view line) {
    std::fprintf(stderr, "note: %s\n", Printable(line).c_str());
    std::fflush(stderr);
}

void EndPause() {
    Pause& pause = Pause::Get();
    const std::lock_guard lock(pause.mutex);
    pause.isOver = true;
    pause.ended.NotifyAll();
}

void Console::Execute(std::string_view line) {
    Words words(line);
    if (words.AtEnd())
        return;
    const Command& command = TakeCommand(words);
    try {
        command.run(*this, words);
    } catch (const UsageError& error) {
        throw HostError(error.what() + ("; usage: " + command.Usage()));
    }
}
