/*
 * Hangs up all calls on the hook key and ignores other keys.
 */
#include "callfeatures/Sample.h"

#include "calls/CallLogic.h"
#include "common/KeyCodes.h"

int CSample::OnKeyDown(uint32_t key, const NoContext* /*context*/) {
    if (key == KEY_CODE_HOOK)
        GetCallLogicInstance()->HangUp(kAllCalls);
    return 0;
}
