#include "readers/ReaderPorts.h"

#include "doors/LedControl.h"

void ShowReaderActivity() {
    constexpr int kDurationMs = 2000;
    GetLedControl()->SetLedState(kLedCardRead, LED_STATE_BLINK, kLedBlinkMs, kLedBlinkMs, kDurationMs);
}
