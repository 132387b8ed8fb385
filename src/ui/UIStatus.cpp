#include "ui/UIStatus.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "calls/CallControl.h"
#include "common/items/Status.h"
#include "common/items/StatusLeds.h"

namespace {

constexpr uint32_t kSlowBlinkTicks = 5;
constexpr uint32_t kFastBlinkTicks = 2;
constexpr int kBitsPerLed = 2;
constexpr int kLedsPerByte = 4;
/// On this board the first two line keys' LEDs are wired the other way round.
constexpr const char* kSwappedLedsHardware = "1.0.1.0.16.0.0.0";

int Store(std::span<int> values, int led, int value) {
    if (led < CUIStatus::kAllLeds || led >= CUIStatus::kLedCount)
        return -1;
    std::ranges::fill(led == CUIStatus::kAllLeds ? values : values.subspan(led, 1), value);
    return 0;
}

}  // namespace

void CUIStatus::Init() {
    m_lights[kPowerLed] = item::kPowerLedOn.IsOn() ? kOn : kOff;
    UpdateLed(true);
    m_timers.SetTimer(TIMER_ID_LED_SLOW, kSlowBlinkTicks);
    m_timers.SetTimer(TIMER_ID_LED_FAST, kFastBlinkTicks);
    static_assert(std::size(item::kBlfLedPatterns) == kBlfPatternCount);
    std::ranges::transform(item::kBlfLedPatterns, m_blfPatterns.begin(), &IntItem::Get);
}

void CUIStatus::OnTimer(uint32_t id) {
    if (CCallControl::GetTestMode())
        return;
    if (id == TIMER_ID_LED_SLOW) {
        m_slowPhase = !m_slowPhase;
        UpdateMsgLed();
        UpdateLed(false);
    } else if (id == TIMER_ID_LED_FAST) {
        m_fastPhase = !m_fastPhase;
        UpdateLed(false);
    }
    UpdatePowerLed();
    m_timers.OnTimer(id);
}

int CUIStatus::UpdateLed(bool force) {
    KeyLeds leds{};
    for (int led = 0; led < kLedCount; ++led) {
        const int colour = m_colours[led] == kSecondColour ? kSecondColour : kFirstColour;
        if (IsLit(m_lights[led]))
            leds[led / kLedsPerByte] |= colour << led % kLedsPerByte * kBitsPerLed;
    }
    if (std::exchange(m_lastSent, leds) != leds || force)
        devctrl_set_led_ex(leds);
    return 0;
}

int CUIStatus::UpdatePowerLed() {
    if (CCallControl::HasIncomingCall())
        return SetPhoneLedLight(kPowerLed, kFastBlink);
    if (CCallControl::GetMissedCallCount() > 0 || CCallControl::GetUnReadSMSCount() > 0 ||
        CCallControl::HasNewMWICount())
        return SetPhoneLedLight(kPowerLed, kSlowBlink);
    return SetPhoneLedLight(kPowerLed, item::kPowerLedOn.IsOn() ? kOn : kOff);
}

int CUIStatus::UpdateMsgLed() {
    const bool areWaiting = AreMessagesWaiting();
    return std::exchange(m_messagesWereWaiting, areWaiting) == areWaiting ? 0 : UpdateAllLed();
}

int CUIStatus::UpdateAllLed() {
    UpdatePowerLed();
    UpdateLinekeyLed();
    return UpdateDsskeyLed();
}

int CUIStatus::SetLedLight(int kind, int led, int light) {
    if (kind != kExpansionKey)
        SetPhoneLedLight(led, light);
    return 0;
}

int CUIStatus::SetLedColor(int kind, int led, int colour) {
    if (kind != kExpansionKey)
        SetPhoneLedColor(led, colour);
    return 0;
}

int CUIStatus::SetPhoneLedLight(int led, int light) {
    if ((led == 1 || led == 2) && item::kHardwareVersion.Get() == kSwappedLedsHardware)
        led = led == 1 ? 2 : 1;
    return Store(m_lights, led, light);
}

int CUIStatus::SetPhoneLedColor(int led, int colour) {
    return Store(m_colours, led, colour);
}

bool CUIStatus::AreMessagesWaiting() {
    return std::ranges::any_of(CCallControl::GetMWIData(), &MWI_DATA_T::HasNewMessages) ||
           CCallControl::GetUnReadSMSCount() > 0;
}

bool CUIStatus::IsLit(int light) const {
    return light == kOn || (light == kSlowBlink && m_slowPhase) || (light == kFastBlink && m_fastPhase);
}
