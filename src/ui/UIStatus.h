#pragma once

#include <array>

#include "platform/device/Device.h"
#include "ui/ProgrammableKeys.h"
#include "ui/Timer.h"

/// Drives the keypad's five LEDs: 0 shows the phone's state, 1 to 3 belong to the line keys and 4 to the message key.
/// The keys' LEDs are worked out only when messages start or stop waiting. Operations return 0 unless they say
/// otherwise.
class CUIStatus {
public:
    static constexpr int kLedCount = 5;
    static constexpr int kAllLeds = -1;
    static constexpr int kPowerLed = 0;
    static constexpr int kMessageLed = 4;

    enum Light : int { kOff = 0, kOn = 1, kSlowBlink = 2, kFastBlink = 3 };
    enum Colour : int { kFirstColour = 1, kSecondColour = 2 };
    /// This model has only the first kind of key. Nothing is stored for the last.
    enum KeyKind : int { kSingleColourKey = 1, kTwoColourKey = 3, kExpansionKey = 4 };

    virtual ~CUIStatus() = default;

    void Init();
    /// Takes every timer message. In the factory test mode everything stands still.
    void OnTimer(uint32_t id);

    /// Sends the LEDs to the device when they have changed.
    int UpdateLed(bool force);
    int UpdatePowerLed();
    int UpdateMsgLed();
    int UpdateAllLed();
    int UpdateLinekeyLed();
    int UpdateDsskeyLed() { return 0; }  ///< This model's DSS keys have no LEDs.

    // The rules for a key's LED, by its `KeyType`: UIStatusKeys.cpp. Accounts count from 0.
    int UpdateLedConfig(int kind, int led, int type, int account);
    int UpdateACDLedConfig(int kind, int led, int account);
    int UpdateBLFLedConfig(int kind, int led);
    int UpdateCallRecordLedConfig(int kind, int led);
    int UpdateMsgLedConfig(int kind, int led);

    int SetLedLight(int kind, int led, int light);
    int SetLedColor(int kind, int led, int colour);
    /// Both return -1 for an LED that does not exist.
    int SetPhoneLedLight(int led, int light);
    int SetPhoneLedColor(int led, int colour);

    /// -1 for an LED that belongs to no line key.
    static int LedIDToKeyID(int led);
    /// Takes a call level: 1 in progress, 2 held, 3 ringing.
    static int GetLedLightByCallStatus(int level) { return level >= kOn && level <= kFastBlink ? level : kOff; }

    /// A key's type, which is an account key unless another is configured and allowed, and its account.
    /// Both return -1 for a key that does not exist.
    static int GetLinekeyConfig(int index, int& type, int& account);
    static int GetDsskeyConfig(int index, int& type, int& account);

private:
    static constexpr int kBlfPatternCount = 7;

    static bool AreMessagesWaiting();
    void UpdateKeyLed(int index, int led, ProgrammableKeys::Key key);
    int Show(int kind, int led, int light, int colour = kFirstColour);
    bool IsLit(int light) const;

    CTimer m_timers;
    std::array<int, kLedCount> m_lights{};
    std::array<int, kLedCount> m_colours{kFirstColour, kFirstColour, kFirstColour, kFirstColour, kFirstColour};
    std::array<int, kBlfPatternCount> m_blfPatterns{};
    KeyLeds m_lastSent{};
    bool m_slowPhase = false;
    bool m_fastPhase = false;
    bool m_messagesWereWaiting = false;
};
