/*
 * Hands each message to the factory check whose screen it names, and fetches the LCD voltage level
 * for the controller. It keeps no state of its own; the checks are singletons.
 */
#include "screens/TestControl.h"

#include "common/DialogIds.h"
#include "platform/util/Log.h"
#include "screens/FactoryTests.h"

namespace {

// Null for a screen without a check here.
CFactoryTest* CheckOfScreen(uint32_t dialogId) {
    switch (dialogId) {
    case DLG_ID_LCD_TEST:
        return CLcdTest::GetInstance();
    case DLG_ID_LCD_VOLTAGE_TEST:
        return CLcdVoltageTest::GetInstance();
    case DLG_ID_KPAD_TEST:
        return CKpadTest::GetInstance();
    case DLG_ID_BKLIGHT_TEST:
        return CBklightTest::GetInstance();
    case DLG_ID_LED_TEST:
        return CLedTest::GetInstance();
    case DLG_ID_ECHO_TEST:
        return CEchoTest::GetInstance();
    default:
        return nullptr;
    }
}

}  // namespace

int CTestControl::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    // A message for an unknown screen is dropped, and the caller still gets 0.
    if (CFactoryTest* check = CheckOfScreen(lParam))
        check->OnCtrlMessage(msg, wParam, lParam, data, len);
    return 0;
}

int CTestControl::GetLcdVoltageLevel(void* buffer) {
    if (!buffer) {
        kt_log_err("CTestControl GetData failed, the buffer is NULL.");
        return -1;
    }
    // The buffer's size is not passed on, so the caller must bring enough room for the level's
    // text.
    return CLcdVoltageTest::GetVoltageLevel(static_cast<char*>(buffer));
}
