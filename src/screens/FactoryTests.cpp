#include "screens/FactoryTests.h"

#include <algorithm>

#include "calls/CallLogic.h"
#include "common/items/Screens.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "screens/KeyTones.h"
#include "ui/UIManage.h"
#include "ui/UIStatus.h"

namespace {

constexpr int kFunctionKeyTone = 10;

/// All of the keypad's other keys but Message.
constexpr KeyCode kKeysWithTone[] = {
    KEY_CODE_UP,      KEY_CODE_DOWN,     KEY_CODE_LEFT,   KEY_CODE_RIGHT,    KEY_CODE_OK,     KEY_CODE_CANCEL,
    KEY_CODE_MUTE,    KEY_CODE_VOL_UP,   KEY_CODE_REDIAL, KEY_CODE_VOL_DOWN, KEY_CODE_HOME,   KEY_CODE_HEADSET,
    KEY_CODE_FORWARD, KEY_CODE_HANDFREE, KEY_CODE_BOOK,   KEY_CODE_FUNC_1,   KEY_CODE_FUNC_2, KEY_CODE_FUNC_3,
    KEY_CODE_FUNC_4,  KEY_CODE_LINE_1,   KEY_CODE_LINE_2, KEY_CODE_LINE_3,
};

CCallLogic& Logic() {
    return *CCallLogic::GetInstance();
}

void EchoOn(VoiceMode path) {
    Logic().SetVoiceMode(path);
    GetUIManage()->ProcessMsg(MSG_INFO_VOICE_MODE, Logic().GetVoiceMode());
    Logic().SetTalkVolume(CCallLogic::kStoredVolume);
}

/// Test mode goes, and what the checks set on the backlight and the LEDs gives way to the device's own state.
void EndFactoryTest() {
    Logic().SetTestMode(false);
    GetUIManage()->GetUIStatus()->UpdateLed(true);
}

void EndTestMode() {
    EndFactoryTest();
    Logic().StartEcho(false);
    GetUIManage()->OpenHome();
    Logic().SetIdleMode();
}

/// The checks, by the ids of their screens.
constexpr int kCheckScreens[] = {DLG_ID_LCD_TEST,     DLG_ID_LCD_VOLTAGE_TEST, DLG_ID_KPAD_TEST,
                                 DLG_ID_BKLIGHT_TEST, DLG_ID_LED_TEST,         DLG_ID_ECHO_TEST};

}  // namespace

void LeaveCheckScreen(int left, int next) {
    if (left == DLG_ID_ECHO_TEST && Logic().IsEchoing())
        Logic().StartEcho(false);
    if (!Logic().GetTestMode() || std::ranges::count(kCheckScreens, next) > 0)
        return;
    EndFactoryTest();
}

int CFactoryTest::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, const void* data, int len) {
    if (msg == MSG_CTRL_DIALOG_KEY_DOWN)
        OnKeyDown(wParam, data ? std::string(TextOf(data, len)).c_str() : nullptr);
    else if (msg == MSG_CTRL_DIALOG_KEY_UP)
        OnKeyUp(wParam);
    else
        OnDeviceMessage(msg, wParam, data, len);
    return 0;
}

void CFactoryTest::OnKeyDown(uint32_t key, const char* /*text*/) {
    if (key == KEY_CODE_HANDFREE)
        OpenNextCheck();
}

void CLcdTest::OpenNextCheck() {
    if (item::kTestLcdBias.Get() == 1)
        GetUIManage()->OpenLCDVoltageTest();
    else
        GetUIManage()->OpenKpadTest();
}

int CLcdVoltageTest::OnSetVoltageLevel(int level) {
    devctrl_set_bias(level);
    return 0;
}

int CLcdVoltageTest::OnSaveVoltageLevel(const char* level) {
    if (!level) {
        kt_log_err("OnSaveVoltageLevel failed, the buffer is NULL.");
        return -1;
    }
    kt_log_info("%s, pVoltageLevel is <%s>.", __func__, level);
    return 0;
}

int CLcdVoltageTest::GetVoltageLevel(char* buffer) {
    if (buffer)
        return 0;
    kt_log_err("GetVoltageLevel failed, the buffer is NULL.");
    return -1;
}

void CLcdVoltageTest::OnKeyDown(uint32_t key, const char* text) {
    if (key == KEY_CODE_OK)
        OnSaveVoltageLevel(text);
    if (key == KEY_CODE_OK || key == KEY_CODE_HANDFREE)
        OpenNextCheck();
}

void CLcdVoltageTest::OnDeviceMessage(uint32_t msg, uint32_t wParam, const void* /*data*/, int /*len*/) {
    if (msg == MSG_CTRL_TEST_SET_LCD_BIAS)
        OnSetVoltageLevel(static_cast<int>(wParam));
}

void CLcdVoltageTest::OpenNextCheck() {
    GetUIManage()->OpenKpadTest();
}

int CKpadTest::PlayDtmf(int tone) {
    Logic().PlayDtmf(tone);
    return 0;
}

void CKpadTest::OnKeyDown(uint32_t key, const char* text) {
    if (IsDialKey(key))
        PlayDtmf(ToneOfKey(key));
    else if (std::ranges::count(kKeysWithTone, key) > 0)
        PlayDtmf(kFunctionKeyTone);
    CFactoryTest::OnKeyDown(key, text);
}

void CKpadTest::OpenNextCheck() {
    GetUIManage()->OpenBklightTest();
}

void CBklightTest::OnDeviceMessage(uint32_t msg, uint32_t wParam, const void* /*data*/, int /*len*/) {
    if (msg == MSG_CTRL_TEST_SET_BKLIGHT)
        OnSetBklight(static_cast<int>(wParam));
}

void CBklightTest::OpenNextCheck() {
    GetUIManage()->OpenLedTest();
}

void CLedTest::OnDeviceMessage(uint32_t msg, uint32_t /*wParam*/, const void* data, int len) {
    if (msg == MSG_CTRL_TEST_SET_LED && data)
        OnSetLed(PaddedRecord<KeyLeds>(data, len));
}

void CLedTest::OpenNextCheck() {
    GetUIManage()->OpenEchoTest();
}

int CEchoTest::OnStartEcho(bool start) {
    Logic().SetVoiceMode(kVoiceModeByHook);
    Logic().StartEcho(start);
    return 0;
}

void CEchoTest::OnKeyDown(uint32_t key, const char* /*text*/) {
    if (key == KEY_CODE_HEADSET)
        EchoOn(kVoiceModeHeadset);
    else if (key == KEY_CODE_HANDFREE)
        EchoOn(kVoiceModeHandsFree);
    else if (key == KEY_CODE_HOOK)
        EndTestMode();
}

void CEchoTest::OnKeyUp(uint32_t key) {
    if (key == KEY_CODE_HOOK)
        EchoOn(kVoiceModeHandset);
}

void CEchoTest::OnDeviceMessage(uint32_t msg, uint32_t wParam, const void* /*data*/, int /*len*/) {
    if (msg == MSG_CTRL_TEST_ECHO)
        OnStartEcho(wParam != 0);
}
