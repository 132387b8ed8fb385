/*
 * Runs a whole Station inside a test and drives it by console commands, announced settings and
 * messages. SetUp stores the settings before it boots, and the actions end in Settle, so that
 * their effects can be checked on return.
 */
#include "support/DoorStation.h"

#include "core/Control.h"
#include "host/Console.h"
#include "host/Station.h"
#include "platform/util/Text.h"

namespace {

// An empty value leaves the field out altogether. The leading blank lets the fields be strung
// together.
std::string Field(const char* name, const std::string& value) {
    return value.empty() ? "" : Format(" %s=\"%s\"", name, value.c_str());
}

}  // namespace

DoorStation::DoorStation() = default;
// Defined here, where Station is a complete type, as unique_ptr needs in order to delete it.
DoorStation::~DoorStation() = default;

void DoorStation::SetUp() {
    LoadSettings(ProjectPath("tests/support/door.settings"));
    // Comes before the save, so that door items set by a fixture are saved with the loaded ones.
    BeforeBoot();
    SaveSection(section::kDoor);
    Boot();
}

void DoorStation::TearDown() {
    m_station.reset();
}

void DoorStation::Restart(const std::function<void()>& whileOff) {
    m_station.reset();
    PowerCycle();
    if (whileOff)
        whileOff();
    Boot();
}

void DoorStation::Boot() {
    m_station = std::make_unique<Station>();
    m_station->Start();
    Settle();
    // Only after settling, so that the time spent starting does not count.
    RestartTimeline();
}

std::vector<std::string> DoorStation::Command(std::string_view line) {
    std::vector<std::string> printed;
    Console(*m_station, [&](std::string_view text) { printed.emplace_back(text); }).Execute(line);
    Settle();
    return printed;
}

void DoorStation::Set(const IntItem& item, int value) {
    item.Set(value);
    Announce(item.section);
}

void DoorStation::Set(const TextItem& item, std::string_view value) {
    item.Set(value);
    Announce(item.section);
}

void DoorStation::Announce(int section) {
    // A failed assertion returns from this function only: Settle is skipped and the caller goes
    // on.
    ASSERT_EQ(SaveAndAnnounceSection(section), 0);
    Settle();
}

void DoorStation::AddUser(const User& user) {
    Command("user add" + Field("id", user.id) + Field("name", user.name) + Field("card", user.card) +
            Field("pin", user.pin) + Field("plate", user.plate) + Field("relays", user.relays));
}

void DoorStation::Swipe(char reader, std::string_view hex, int bits) {
    // Copied into a string because %s needs a terminating zero, which a view may lack.
    Command(Format("card %c %s %d", reader, std::string(hex).c_str(), bits));
}

void DoorStation::EnterPin(char reader, std::string_view digits) {
    Command(Format("pin %c ", reader).append(digits));
}

void DoorStation::PressKey(int code) {
    Command(Format("key %d down", code));
    Command(Format("key %d up", code));
}

void DoorStation::SetInput(int input, int level) {
    Command(Format("input %d %d", input, level));
}

void DoorStation::Receive(uint32_t id, uint32_t wParam, uint32_t lParam, const void* data, size_t size) {
    CControl::GetInstance()->AddExternalMsg(id, wParam, lParam, data, static_cast<int>(size));
    Settle();
}
