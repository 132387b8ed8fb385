#pragma once

#include <cstdint>

#include "platform/device/Device.h"
#include "platform/util/Singleton.h"

// The checks that an operator confirms one by one: display, display bias, keypad, backlight, LEDs and echo. The
// hands-free key leads from each to the next. They keep no state, since the top screen tells which one runs, and
// belong to the loop thread.

/// The screen of check `left` is no longer on top, and `next` is. The echo check's screen takes its echo with it.
/// Unless another check's screen takes its place the factory test ends: test mode goes, and what the checks set on the
/// backlight and the LEDs gives way to the device's own state.
void LeaveCheckScreen(int left, int next);

/// The logic behind one check's screen. Operations return 0.
class CFactoryTest {
public:
    virtual ~CFactoryTest() = default;

    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);

protected:
    /// `text` is the key message's data; null when it has none.
    virtual void OnKeyDown(uint32_t key, const char* text);
    virtual void OnKeyUp(uint32_t /*key*/) {}
    /// Every message but the keys.
    virtual void OnDeviceMessage(uint32_t /*msg*/, uint32_t /*wParam*/, const void* /*data*/, int /*len*/) {}
    virtual void OpenNextCheck() {}
};

class CLcdTest : public CFactoryTest, public Singleton<CLcdTest> {
    void OpenNextCheck() override;
};

/// The device keeps no bias level: a chosen one is only logged, and a query leaves its buffer as it is.
class CLcdVoltageTest : public CFactoryTest, public Singleton<CLcdVoltageTest> {
public:
    static int OnSetVoltageLevel(int level);
    /// Both return -1 for null.
    static int OnSaveVoltageLevel(const char* level);
    static int GetVoltageLevel(char* buffer);

private:
    void OnKeyDown(uint32_t key, const char* text) override;
    void OnDeviceMessage(uint32_t msg, uint32_t wParam, const void* data, int len) override;
    void OpenNextCheck() override;
};

/// Confirms a key with a tone, whatever the key volume.
class CKpadTest : public CFactoryTest, public Singleton<CKpadTest> {
public:
    static int PlayDtmf(int tone);

private:
    void OnKeyDown(uint32_t key, const char* text) override;
    void OpenNextCheck() override;
};

class CBklightTest : public CFactoryTest, public Singleton<CBklightTest> {
public:
    static int OnSetBklight(int level) { return devctrl_set_bklight(level); }

private:
    void OnDeviceMessage(uint32_t msg, uint32_t wParam, const void* data, int len) override;
    void OpenNextCheck() override;
};

class CLedTest : public CFactoryTest, public Singleton<CLedTest> {
public:
    static void OnSetLed(const KeyLeds& leds) { devctrl_set_led_ex(leds); }

private:
    void OnDeviceMessage(uint32_t msg, uint32_t wParam, const void* data, int len) override;
    void OpenNextCheck() override;
};

/// The last check. Putting the handset down ends the test mode.
class CEchoTest : public CFactoryTest, public Singleton<CEchoTest> {
public:
    static int OnStartEcho(bool start);

private:
    void OnKeyDown(uint32_t key, const char* text) override;
    void OnKeyUp(uint32_t key) override;
    void OnDeviceMessage(uint32_t msg, uint32_t wParam, const void* data, int len) override;
};
