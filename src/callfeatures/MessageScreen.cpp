/*
 * Gives the message screens their shared reactions: refusing a key without context, hanging up all
 * calls and going back one screen.
 */
#include "callfeatures/MessageScreen.h"

#include "calls/CallLogic.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

int MessageScreenBase::RefuseMissingContext() const {
    if (m_name)
        kt_log_err("%s::OnKeyDown failed, lpData is NULL.", m_name);
    return -1;
}

int MessageScreenBase::HangUpAll() {
    GetCallLogicInstance()->HangUp(kAllCalls);
    return 0;
}

int MessageScreenBase::GoBack() {
    GetUIManage()->OpenBack(0);
    return 0;
}
