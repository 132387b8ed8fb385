#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/util/Clock.h"

/// The whole device on the manual clock, for fuzz targets. It has a network of its own with nothing but the loopback
/// interface, where the system allows that, since the input can make it connect to any address.
class FuzzedDevice {
public:
    /// `prepare` sets a factory-fresh device up before each start.
    explicit FuzzedDevice(std::function<void()> prepare = nullptr);
    ~FuzzedDevice();

    /// Call it before each input. It starts afresh now and then, and whenever an input has made the device reboot.
    void Begin();

    /// Stops the device at once, cutting short whatever is under way. The next input starts it afresh.
    void Restart();

    void Advance(Duration duration);
    /// Lets the transfers that are under way end, in real time.
    void AwaitTransfers();
    void Receive(uint32_t id, uint32_t wParam, uint32_t lParam, std::string_view data);
    /// Delivers the file at `kFuzzedFile` as the management client would.
    void Deliver(uint32_t id);

private:
    struct Running;

    std::function<void()> m_prepare;
    std::unique_ptr<Running> m_running;
    int m_inputs = 0;
};

inline constexpr const char* kFuzzedFile = "/tmp/fuzzed";

/// Takes an input apart from the front. Past its end everything is zero or empty.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_rest(reinterpret_cast<const char*>(data), size) {}

    bool AtEnd() const { return m_rest.empty(); }
    std::string_view Rest() const { return m_rest; }
    std::string_view Bytes(size_t count);
    uint32_t Number(size_t bytes);

private:
    std::string_view m_rest;
};
