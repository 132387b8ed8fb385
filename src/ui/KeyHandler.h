#pragma once

#include "common/KeyCodes.h"

/// One operation for every key of the largest keypad that the toolkit serves. A dialog overrides the operation of a
/// key that it treats on its own, and `OnKeyDown` for the keys that it treats alike.
class KeyHandler {
public:
    virtual ~KeyHandler() = default;

    // Where the operations below lead unless they are overridden.
    virtual void OnKeyDown(KeyCode key) = 0;
    virtual void OnKeyUp(KeyCode key) = 0;
    virtual void OnLineKeyFeature(int keyId) = 0;
    virtual void OnDssKeyFeature(int keyId) = 0;

    virtual void OnButtonNum0() { OnKeyDown(KEY_CODE_NUM_0); }
    virtual void OnButtonNum1() { OnKeyDown(KEY_CODE_NUM_1); }
    virtual void OnButtonNum2() { OnKeyDown(KEY_CODE_NUM_2); }
    virtual void OnButtonNum3() { OnKeyDown(KEY_CODE_NUM_3); }
    virtual void OnButtonNum4() { OnKeyDown(KEY_CODE_NUM_4); }
    virtual void OnButtonNum5() { OnKeyDown(KEY_CODE_NUM_5); }
    virtual void OnButtonNum6() { OnKeyDown(KEY_CODE_NUM_6); }
    virtual void OnButtonNum7() { OnKeyDown(KEY_CODE_NUM_7); }
    virtual void OnButtonNum8() { OnKeyDown(KEY_CODE_NUM_8); }
    virtual void OnButtonNum9() { OnKeyDown(KEY_CODE_NUM_9); }
    virtual void OnButtonStar() { OnKeyDown(KEY_CODE_STAR); }
    virtual void OnButtonPound() { OnKeyDown(KEY_CODE_POUND); }
    virtual void OnButtonFunc1() { OnKeyDown(KEY_CODE_FUNC_1); }
    virtual void OnButtonFunc2() { OnKeyDown(KEY_CODE_FUNC_2); }
    virtual void OnButtonFunc3() { OnKeyDown(KEY_CODE_FUNC_3); }
    virtual void OnButtonFunc4() { OnKeyDown(KEY_CODE_FUNC_4); }
    virtual void OnButtonUp() { OnKeyDown(KEY_CODE_UP); }
    virtual void OnButtonDown() { OnKeyDown(KEY_CODE_DOWN); }
    virtual void OnButtonLeft() { OnKeyDown(KEY_CODE_LEFT); }
    virtual void OnButtonRight() { OnKeyDown(KEY_CODE_RIGHT); }
    virtual void OnButtonOK() { OnKeyDown(KEY_CODE_OK); }
    virtual void OnButtonCancel() { OnKeyDown(KEY_CODE_CANCEL); }
    virtual void OnButtonMute() { OnKeyDown(KEY_CODE_MUTE); }
    virtual void OnButtonVolUp() { OnKeyDown(KEY_CODE_VOL_UP); }
    virtual void OnButtonVolDown() { OnKeyDown(KEY_CODE_VOL_DOWN); }
    virtual void OnButtonMessage() { OnKeyDown(KEY_CODE_MSG); }
    virtual void OnButtonRedial() { OnKeyDown(KEY_CODE_REDIAL); }
    virtual void OnButtonForward() { OnKeyDown(KEY_CODE_FORWARD); }
    virtual void OnButtonBook() { OnKeyDown(KEY_CODE_BOOK); }
    virtual void OnButtonTransfer() { OnKeyDown(KEY_CODE_TRANSFER); }
    virtual void OnButtonHome() { OnKeyDown(KEY_CODE_HOME); }
    virtual void OnButtonHeadset() { OnKeyDown(KEY_CODE_HEADSET); }
    virtual void OnButtonHandfree() { OnKeyDown(KEY_CODE_HANDFREE); }
    virtual void OnHookDown() { OnKeyDown(KEY_CODE_HOOK); }
    virtual void OnButtonRF1Down() { OnKeyDown(KEY_CODE_RF_1); }
    virtual void OnButtonRF2Down() { OnKeyDown(KEY_CODE_RF_2); }
    virtual void OnButtonLearnRF() { OnKeyDown(KEY_CODE_LEARN_RF); }
    virtual void OnProgramableHomeDown() { OnKeyDown(KEY_CODE_PROG_HOME); }
    virtual void OnProgramableFwdDown() { OnKeyDown(KEY_CODE_PROG_FWD); }
    virtual void OnProgramableUpDown() { OnKeyDown(KEY_CODE_PROG_UP); }
    virtual void OnProgramableDownDown() { OnKeyDown(KEY_CODE_PROG_DOWN); }
    virtual void OnProgramableLeftDown() { OnKeyDown(KEY_CODE_PROG_LEFT); }
    virtual void OnProgramableRightDown() { OnKeyDown(KEY_CODE_PROG_RIGHT); }
    virtual void OnProgramableOKDown() { OnKeyDown(KEY_CODE_PROG_OK); }
    virtual void OnProgramableCancelDown() { OnKeyDown(KEY_CODE_PROG_CANCEL); }
    virtual void OnProgramableFunc1Down() { OnKeyDown(KEY_CODE_PROG_FUNC_1); }
    virtual void OnProgramableFunc2Down() { OnKeyDown(KEY_CODE_PROG_FUNC_2); }
    virtual void OnProgramableFunc3Down() { OnKeyDown(KEY_CODE_PROG_FUNC_3); }
    virtual void OnProgramableFunc4Down() { OnKeyDown(KEY_CODE_PROG_FUNC_4); }
    virtual void OnProgramableLine1Down() { OnKeyDown(KEY_CODE_PROG_LINE_1); }
    virtual void OnProgramableLine2Down() { OnKeyDown(KEY_CODE_PROG_LINE_2); }
    virtual void OnProgramableLine3Down() { OnKeyDown(KEY_CODE_PROG_LINE_3); }

    virtual void OnButtonPoundUp() { OnKeyUp(KEY_CODE_POUND); }
    virtual void OnButtonOKUp() { OnKeyUp(KEY_CODE_OK); }
    virtual void OnButtonCancelUp() { OnKeyUp(KEY_CODE_CANCEL); }
    virtual void OnButtonHomeUp() { OnKeyUp(KEY_CODE_HOME); }
    virtual void OnHookUp() { OnKeyUp(KEY_CODE_HOOK); }

    virtual void OnButtonLine1() { OnLineKeyFeature(KEY_CODE_LINE_1); }
    virtual void OnButtonLine2() { OnLineKeyFeature(KEY_CODE_LINE_1 + 1); }
    virtual void OnButtonLine3() { OnLineKeyFeature(KEY_CODE_LINE_1 + 2); }
    virtual void OnButtonLine4() { OnLineKeyFeature(KEY_CODE_LINE_1 + 3); }
    virtual void OnButtonLine5() { OnLineKeyFeature(KEY_CODE_LINE_1 + 4); }
    virtual void OnButtonLine6() { OnLineKeyFeature(KEY_CODE_LINE_1 + 5); }
    virtual void OnButtonLine7() { OnLineKeyFeature(KEY_CODE_LINE_1 + 6); }
    virtual void OnButtonLine8() { OnLineKeyFeature(KEY_CODE_LINE_1 + 7); }
    virtual void OnButtonDss1() { OnDssKeyFeature(KEY_CODE_DSS_1); }
    virtual void OnButtonDss2() { OnDssKeyFeature(KEY_CODE_DSS_1 + 1); }
    virtual void OnButtonDss3() { OnDssKeyFeature(KEY_CODE_DSS_1 + 2); }
    virtual void OnButtonDss4() { OnDssKeyFeature(KEY_CODE_DSS_1 + 3); }
    virtual void OnButtonDss5() { OnDssKeyFeature(KEY_CODE_DSS_1 + 4); }
    virtual void OnButtonDss6() { OnDssKeyFeature(KEY_CODE_DSS_1 + 5); }
    virtual void OnButtonDss7() { OnDssKeyFeature(KEY_CODE_DSS_1 + 6); }
    virtual void OnButtonDss8() { OnDssKeyFeature(KEY_CODE_DSS_1 + 7); }
    virtual void OnButtonDss9() { OnDssKeyFeature(KEY_CODE_DSS_1 + 8); }
    virtual void OnButtonDss10() { OnDssKeyFeature(KEY_CODE_DSS_1 + 9); }

    virtual void OnButtonLine1Up() {}
    virtual void OnButtonLine2Up() {}
    virtual void OnButtonLine3Up() {}
    virtual void OnButtonLine4Up() {}
    virtual void OnButtonLine5Up() {}
    virtual void OnButtonLine6Up() {}
    virtual void OnButtonLine7Up() {}
    virtual void OnButtonLine8Up() {}
    virtual void OnButtonDss1Up() {}
    virtual void OnButtonDss2Up() {}
    virtual void OnButtonDss3Up() {}
    virtual void OnButtonDss4Up() {}
    virtual void OnButtonDss5Up() {}
    virtual void OnButtonDss6Up() {}
    virtual void OnButtonDss7Up() {}
    virtual void OnButtonDss8Up() {}
    virtual void OnButtonDss9Up() {}
    virtual void OnButtonDss10Up() {}
};
