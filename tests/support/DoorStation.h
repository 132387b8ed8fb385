#pragma once

#include "common/Item.h"
#include "support/Platform.h"

class Station;

/// The whole library, running as under the host, with reader A permitted to open relay 1. The timeline starts when
/// it is ready. Each action returns once the device has come to rest, and takes no time.
class DoorStation : public Platform {
protected:
    struct User {
        std::string id;
        std::string name;
        std::string card;
        std::string pin;
        std::string plate;
        std::string relays;  ///< Relay 1 unless given.
    };

    DoorStation();
    ~DoorStation() override;

    /// Override it to set items or lay files before the first start.
    virtual void BeforeBoot() {}
    void SetUp() override;
    /// Stops the device; a fixture whose members the device uses needs nothing more.
    void TearDown() override;

    /// A clean stop and a new start on the same root. `whileOff` runs in between, with the store open.
    void Restart(const std::function<void()>& whileOff = nullptr);

    /// Carries out a console command and returns the lines that it printed. A bad command throws.
    std::vector<std::string> Command(std::string_view line);

    /// Stores, saves and announces an item.
    void Set(const IntItem& item, int value);
    void Set(const TextItem& item, std::string_view value);
    /// Announces a section once, after several `item.Set` calls.
    void Announce(int section = section::kDoor);

    void AddUser(const User& user);
    void Swipe(char reader, std::string_view hex, int bits = 26);
    void EnterPin(char reader, std::string_view digits);
    void PressKey(int code);
    void SetInput(int input, int level);

    /// A message from another process.
    void Receive(uint32_t id, uint32_t wParam = 0, uint32_t lParam = 0, const void* data = nullptr, size_t size = 0);
    template <PlainRecord Record>
    void Receive(uint32_t id, uint32_t wParam, uint32_t lParam, const Record& record) {
        Receive(id, wParam, lParam, &record, sizeof record);
    }

private:
    void Boot();

    std::unique_ptr<Station> m_station;
};
