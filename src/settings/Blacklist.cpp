#include "settings/Blacklist.h"

#include "callfeatures/Contact.h"
#include "calls/CallLogic.h"
#include "common/KeyCodes.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "settings/Screens.h"
#include "ui/UIManage.h"

namespace {

const char* RefusalText(int result) {
    switch (result) {
    case kContactNameExists:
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

bool SaveEntry(CONTACT_DATA_T* entry) {
    return CheckSaved(GetContactInstance()->SetBlacklist(entry));
}

int EditEntry(int32_t id) {
    CONTACT_DATA_T entry{.nID = id};
    if (GetContactInstance()->GetBlackData(&entry) < 0)
        return -1;
    GetUIManage()->OpenBlacklistSetting(&entry);
    return 0;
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
        return GetContactInstance()->DelBlacklist(static_cast<int>(wParam));
    case MSG_CTRL_MOVE_BLACKLIST_TO_CONTACTS:
        CheckSaved(GetContactInstance()->MovBlacklist(static_cast<int>(wParam)));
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
        return EditEntry(*static_cast<const int32_t*>(data));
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

int CBlacklistSetting::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, void* data, int len) {
    auto* entry = len >= static_cast<int>(sizeof(CONTACT_DATA_T)) ? static_cast<CONTACT_DATA_T*>(data) : nullptr;
    if (msg == MSG_CTRL_DIALOG_KEY_DOWN)
        OnKeyDown(wParam, entry);
    else if (msg == MSG_CTRL_SAVE_ENTRY)
        SaveEntry(entry);
    return 0;
}

int CBlacklistSetting::OnKeyDown(uint32_t key, CONTACT_DATA_T* entry) {
    if (key == KEY_CODE_OK && SaveEntry(entry)) {
        const int32_t id = entry->nID;  // The entry is the editor's.
        CloseScreen();
        GetUIManage()->ProcessMsg(MSG_INFO_REFRESH_LIST, 0, 0, &id);
    } else if (key == KEY_CODE_CANCEL) {
        CloseScreen();
    } else if (key == KEY_CODE_HOOK) {
        HangUpAll();
    }
    return 0;
}
