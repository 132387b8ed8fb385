#include "settings/Blacklist.h"

#include "calls/CallLogic.h"
#include "common/KeyCodes.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "settings/Screens.h"
#include "ui/UIManage.h"

namespace {

// Why the phone book refuses an entry.
constexpr int kNameExists = 7;
constexpr int kContactsFull = 17;
constexpr int kBlacklistFull = 18;

const char* RefusalText(int result) {
    switch (result) {
    case kNameExists:
        return "Save fail!Name already exist!";
    case kContactsFull:
        return "Save fail!Contact has reached the maximum!";
    case kBlacklistFull:
        return "Save fail!Blacklist has reached the maximum!";
    default:
        return "Save fail!";
    }
}

/// Shows the phone book's refusal, if it is one. True when the entry was saved.
bool CheckSaved(int result) {
    if (result != 0)
        TellScreens(MSG_INFO_SHOW_MSGBOX, RefusalText(result));
    return result == 0;
}

bool SaveEntry([[maybe_unused]] void* entry) {
    // TODO(callfeatures): check the result of CContact::SetBlacklist(entry).
    return CheckSaved(-1);
}

void HangUpAll() {
    GetCallLogicInstance()->HangUp(kAllCalls);
}

}  // namespace

int CBlacklist::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, void* data, int len) {
    switch (msg) {
    case MSG_CTRL_DIALOG_KEY_DOWN:
        OnKeyDown(wParam, len >= static_cast<int>(sizeof(int32_t)) ? data : nullptr);
        return 0;
    case MSG_CTRL_DEL_BLACKLIST:
        // TODO(callfeatures): return CContact::DelBlacklist(wParam).
        return -1;
    case MSG_CTRL_MOVE_BLACKLIST_TO_CONTACTS:
        // TODO(callfeatures): check the result of CContact::MovBlacklist(wParam).
        CheckSaved(-1);
        return 0;
    default:
        return 0;
    }
}

int CBlacklist::OnKeyDown(uint32_t key, void* data) {
    if (!data) {
        kt_log_err("CBlacklist::OnKeyDown failed, lpData is NULL.");
        return -1;
    }
    switch (key) {
    case KEY_CODE_OK:
        // TODO(callfeatures): CContact::GetBlackData(&entry) with the index in data; return -1 when it is negative,
        // else GetUIManage()->OpenBlacklistSetting(&entry).
        break;
    case KEY_CODE_HOOK:
        HangUpAll();
        break;
    case KEY_CODE_FUNC_1:
        CloseScreen();
        break;
    case KEY_CODE_FUNC_2:
        GetUIManage()->OpenBlacklistSetting(nullptr);
        break;
    }
    return 0;
}

int CBlacklistSetting::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, void* data, int /*len*/) {
    // TODO(callfeatures): take the entry out of data and len with WholeRecord.
    if (msg == MSG_CTRL_DIALOG_KEY_DOWN)
        OnKeyDown(wParam, data);
    else if (msg == MSG_CTRL_SAVE_ENTRY)
        SaveEntry(data);
    return 0;
}

int CBlacklistSetting::OnKeyDown(uint32_t key, void* entry) {
    if (key == KEY_CODE_OK && SaveEntry(entry)) {
        CloseScreen();
        // TODO(callfeatures): send the entry's id (its third word) as the data of this message.
        TellScreens(MSG_INFO_REFRESH_LIST);
    } else if (key == KEY_CODE_CANCEL) {
        CloseScreen();
    } else if (key == KEY_CODE_HOOK) {
        HangUpAll();
    }
    return 0;
}
