#include "common/messages/Screen.h"
#include "platform/util/Clock.h"
#include "ui/UIManage.h"

namespace {

constexpr int kWrongPasswordsToLock = 3;
constexpr int kPasswordWindowSeconds = 60;
constexpr int kAny = -1;

struct Request {
    uint32_t wParam;
    uint32_t lParam;
    const void* data;

    const char* Text() const { return static_cast<const char*>(data); }
    const char* const* Lines() const { return static_cast<const char* const*>(data); }
    int LineCount() const { return static_cast<int>(wParam); }
};

constexpr struct Warning {
    uint32_t id;
    const char* text;
    int kind;
} kWarnings[] = {
    {MSG_UI_CONFIRM_FACTORY_RESET, "Reset to factory?", kAny},
    {MSG_UI_CONFIRM_PROVISIONING, "Auto provisioning now?", 2},
    {MSG_UI_CONFIRM_DELETE_ALL, "Delete All?", kAny},
    {MSG_UI_CONFIRM_REBOOT, "Reboot Phone?", kAny},
    {MSG_UI_EDITOR_FULL, "You can't enter more than 63 chars.", 3},
};

using Ui = CUIManage&;
using R = const Request&;

constexpr struct Route {
    uint32_t id;
    void (*handle)(Ui, R);
} kRoutes[] = {
    // clang-format off
    {MSG_UI_OPEN_BACK, [](Ui ui, R r) { ui.OpenBack(static_cast<int>(r.wParam)); }},
    {MSG_UI_OPEN_HOME, [](Ui ui, R) { ui.OpenHome(); }},
    {MSG_UI_KEYPAD_PASSWORD, [](Ui ui, R r) { ui.Open_KeyPasswordError(r.wParam); }},
    {MSG_UI_OPEN_DIAL, [](Ui ui, R r) { ui.OnOpenDial(r.wParam, r.lParam, r.data); }},
    {MSG_UI_OPEN_CONFIRM, [](Ui ui, R r) { ui.OpenConfirm(r.LineCount(), r.Lines(), kAny); }},
    {MSG_UI_OPEN_OPTION, [](Ui ui, R r) { ui.OpenOption(r.LineCount(), r.Lines()); }},
    {MSG_UI_OPEN_INFO, [](Ui ui, R r) { ui.OpenInfo(r.Text()); }},
    {MSG_UI_OPEN_IP_CONFLICT, [](Ui ui, R r) { ui.OpenIpConflict(r.Text()); }},
    {MSG_UI_OPEN_TXT_NEW, [](Ui ui, R) { ui.OpenTxtNew(nullptr); }},
    {MSG_UI_OPEN_VOICE_MSG_SETTING, [](Ui ui, R) { ui.OpenVoiceMsgSetting(0); }},
    {MSG_UI_OPEN_LOCAL_BOOK_MENU, [](Ui ui, R) { ui.OpenLocalBookMenu(kAny); }},
    {MSG_UI_OPEN_REMOTE_BOOK_MENU, [](Ui ui, R) { ui.OpenRemoteBookMenu(kAny); }},
    {MSG_UI_OPEN_BROADSOFT_GROUP, [](Ui ui, R) { ui.OpenBroadSoftGroup(kAny); }},
    {MSG_UI_OPEN_CONTACT_INFO, [](Ui ui, R r) { ui.OpenContactInfo(r.data); }},
    {MSG_UI_OPEN_LOCAL_BOOK_INFO, [](Ui ui, R r) { ui.OpenLocalBookInfo(r.data); }},
    {MSG_UI_OPEN_SEARCH_CONTACT, [](Ui ui, R r) { ui.OpenSearchContact(static_cast<int>(r.lParam)); }},
    {MSG_UI_OPEN_BLACKLIST, [](Ui ui, R r) {
        r.data ? ui.OnOpenBlacklist(r.wParam, r.lParam, r.data) : void(ui.OpenBlacklist()); }},
    {MSG_UI_OPEN_BLACKLIST_SETTING, [](Ui ui, R r) {
        r.data ? ui.OnOpenBlacklistSetting(r.wParam, r.lParam, r.data) : void(ui.OpenBlacklistSetting(nullptr)); }},
    {MSG_UI_OPEN_CONTACT_SETTING, [](Ui ui, R r) {
        r.data ? ui.OnOpenContactSetting(r.wParam, r.lParam, r.data) : void(ui.OpenContactSetting()); }},
    {MSG_UI_OPEN_GROUP_SETTING, [](Ui ui, R r) {
        r.data ? ui.OnOpenGroupSetting(r.wParam, r.lParam, r.data) : void(ui.OpenGroupSetting()); }},

#define PLAIN_REQUEST(id, name) {id, [](Ui ui, R) { ui.name(); }},
#define REQUEST(id, name) {id, [](Ui ui, R r) { ui.name(r.wParam, r.lParam, r.data); }},
#define OPENER(name, parameters)
#define HANDLER(name)
#define FACTORY(name, parameters)
#include "ui/AbsentScreens.def"
    // clang-format on
};

}  // namespace

void CUIManage::OnCtrl(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    if (const Route* route = std::ranges::find(kRoutes, msg, &Route::id); route != std::end(kRoutes)) {
        route->handle(*this, {wParam, lParam, data});
    } else if (const Warning* warning = std::ranges::find(kWarnings, msg, &Warning::id);
               warning != std::end(kWarnings)) {
        const char* const lines[] = {"WARNING", warning->text};
        OpenConfirm(std::ssize(lines), lines, warning->kind);
    }
}

int CUIManage::Open_KeyPasswordError(uint32_t command) {
    const int64_t now = Clock::Uptime() / 1s;
    const bool windowIsOver = m_countedUntil < now;
    if (command == kKeypadPasswordWrong) {
        m_wrongPasswords = windowIsOver ? 1 : m_wrongPasswords + 1;
        m_countedUntil = now + kPasswordWindowSeconds;
        m_keypadLocked = m_keypadLocked || m_wrongPasswords >= kWrongPasswordsToLock;
    } else if (command == kKeypadPasswordClear || (command == kKeypadPasswordQuery && windowIsOver)) {
        m_wrongPasswords = 0;
        m_keypadLocked = false;
    }
    if (command == kKeypadPasswordQuery && Top())
        Top()->ProcessMsg(MSG_INFO_KEYPAD_PASSWORD_LOCK, m_keypadLocked ? kKeypadIsLocked : kKeypadIsFree, 0, nullptr);
    return 0;
}
