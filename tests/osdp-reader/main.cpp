// The simulated OSDP reader of the tests, to try the door station with by hand. It waits at the far end of a
// pseudo-terminal, prints that terminal's name for the host's --rs485, and then takes lines on its standard input:
//
//   card HEX [BITS]   present a card with these data bytes, 26 bits unless given
//   pin DIGITS        type the digits and Enter on the reader's keypad
//
// It speaks the secure channel with the default base key, as a factory-fresh reader does.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <iostream>
#include <mutex>

#include "platform/util/Text.h"
#include "support/FakeReader.h"

namespace {

constexpr int kCardBits = 26;

bool IsBytesInHex(std::string_view text) {
    return !text.empty() && text.size() % 2 == 0 &&
           std::ranges::all_of(text, [](unsigned char c) { return std::isxdigit(c); });
}

/// False for a line that it does not understand.
bool Carry(FakeBus& bus, FakeReader& reader, std::string_view line) {
    const std::vector<std::string_view> words = Split(line, " ");
    const std::lock_guard lock(bus.mutex);
    if (words.size() >= 2 && words.size() <= 3 && words[0] == "card" && IsBytesInHex(words[1]))
        reader.PresentCard(words[1], words.size() == 3 ? ToInt(words[2]) : kCardBits);
    else if (words.size() == 2 && words[0] == "pin" && IsDigits(words[1]))
        reader.Type(std::string(words[1]) + '\r');
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("A simulated OSDP reader on a pseudo-terminal", "osdp-reader");
    int address = 5;
    app.add_option("--address", address, "its bus address")->check(CLI::Range(0, 126));
    CLI11_PARSE(app, argc, argv);

    FakeReader reader(static_cast<uint8_t>(address), true);
    FakeBus bus({&reader});
    bus.Start();
    std::cout << bus.Device() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && !Carry(bus, reader, line))
            std::cerr << "error: usage: card HEX [BITS] | pin DIGITS" << std::endl;
    }
    return 0;
}
