#include "events/ActionEventControl.h"

#include "common/messages/Door.h"
#include "events/SMTPControl.h"
#include "platform/util/Log.h"

int CActionEventControl::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* /*data*/) {
    kt_log_debug("CActionEventControl MSG_M2P msg = %X", msg);
    if (msg == MSG_CTRL_DOORPHONE_ACTION_EMAIL)
        GetSMTPControl()->Add("", static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}
