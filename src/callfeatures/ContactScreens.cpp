#include <algorithm>

#include "callfeatures/Contact.h"
#include "common/KeyCodes.h"
#include "common/messages/Control.h"
#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

/// The ticks for a message box that stays until it is closed.
constexpr uint32_t kUntilClosed = 0xefffffff;

struct Refusal {
    int result;
    const char* text;
};

constexpr Refusal kNameExists{kContactNameExists, "Save fail!Name already exist!"};
constexpr Refusal kContactRefusals[] = {
    kNameExists,
    {kContactGone, "Save fail!Contact name has already been deleted!"},
    {kContactNameTooLong, "Save fail!Contact name exceed the maximum length!"},
    {kContactNameEmpty, "Save fail!Contact name can not be empty!"},
    {kContactsFull, "Save fail!Contact has reached the maximum!"},
};
constexpr Refusal kGroupRefusals[] = {
    kNameExists,
    {kContactNameTooLong, "Save fail!Group name exceed the maximum length!"},
    {kContactNameEmpty, "Save fail!Group name can not be empty!"},
    {kGroupsFull, "Save fail!Group has reached the maximum!"},
};
constexpr Refusal kBlacklistRefusals[] = {
    kNameExists,
    {kBlacklistFull, "Save fail!Blacklist has reached the maximum!"},
};

/// Shows the store's refusal, if the result is one. True when it is not.
bool CheckSaved(int result, std::span<const Refusal> refusals, uint32_t ticks = 0) {
    if (result == kContactDone)
        return true;
    const auto refusal = std::ranges::find(refusals, result, &Refusal::result);
    GetUIManage()->ProcessMsg(MSG_INFO_SHOW_MSGBOX, ticks, 0, refusal != refusals.end() ? refusal->text : "Save fail!");
    return false;
}

enum class Editor { Closes, StaysOpen };

template <class Record>
int SaveFromEditor(const void* data, int len, int (CContact::*save)(Record*), std::span<const Refusal> refusals,
                   Editor editor) {
    const auto request = WholeRecord<EDITOR_DATA_T<Record>>(data, len);
    if (!request)
        return -1;
    if (CheckSaved((GetContactInstance()->*save)(request->pRecord), refusals) && editor == Editor::Closes) {
        const int32_t id = request->pRecord->nID;  // The record is the editor's.
        GetUIManage()->OpenBack(0);
        GetUIManage()->ProcessMsg(MSG_INFO_REFRESH_LIST, 0, 0, &id);
    }
    return 0;
}

}  // namespace

int CContact::OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, const void* data, int len) {
    const int id = static_cast<int>(wParam);
    switch (msg) {
    case MSG_CTRL_DIALOG_KEY_DOWN:
        return OnKeyDown(wParam, data);
    case MSG_CTRL_SAVE_GROUP:
        return SaveFromEditor(data, len, &CContact::AddGroupInfo, kGroupRefusals, Editor::Closes);
    case MSG_CTRL_SAVE_CONTACT:
        return SaveFromEditor(data, len, &CContact::AddContact, kContactRefusals, Editor::Closes);
    case MSG_CTRL_SAVE_ENTRY:
        return SaveFromEditor(data, len, &CContact::AddContact, kContactRefusals, Editor::StaysOpen);
    case MSG_CTRL_DEL_GROUP:
        DelGroupInfo(id);
        break;
    case MSG_CTRL_DEL_ALL_GROUPS:
        DelAllGroupInfo();
        break;
    case MSG_CTRL_DEL_CONTACT:
        DelContact(id);
        break;
    case MSG_CTRL_MOVE_CONTACT_TO_BLACKLIST:
        CheckSaved(MovContact(id), kBlacklistRefusals, kUntilClosed);
        break;
    }
    return 0;
}

int CContact::OnKeyDown(uint32_t key, const void* context) {
    if (!context) {
        kt_log_err("CContact::OnKeyDown failed, lpData is NULL.");
        return -1;
    }
    if (key == KEY_CODE_FUNC_1)
        GetUIManage()->OpenBack(0);
    return 0;
}
