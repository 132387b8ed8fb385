/*
 * Fills the labels of the line keys and of the current account from registration and guest data.
 * UpdateAccount reads the account list once and hands it to LabelLineKey for the keys and to
 * ShowCurrentAccount for the account in use. HotelingDisplay writes the guest's name into the same
 * label that ShowCurrentAccount fills, so whichever runs last decides what is seen. They share
 * m_IdleData.nAccount, which ReadDefaultAccount loads and ShowCurrentAccount may move on to
 * another account.
 */
#include <utility>

#include "common/DataIds.h"
#include "common/items/Account.h"
#include "common/messages/Control.h"
#include "platform/util/Log.h"
#include "screens/IdleDlg.h"
#include "settings/SettingControl.h"
#include "ui/Language.h"
#include "ui/ProgrammableKeys.h"

namespace {

// The default icon also means "not in use": ShowCurrentAccount skips accounts that get it, so a
// new state without a case here could never become the current account.
IconId RegistrationIcon(const ACCOUNT_INFO_T& account) {
    switch (account.nState) {
    case kAccountRegistering:
        return ICON_REGISTERING;
    case kAccountRegistered:
        return ICON_REGISTERED;
    case kAccountRegistrationFailed:
        return ICON_REG_FAILED;
    default:
        return ICON_REG_DISABLED;
    }
}

const char* NameOf(const ACCOUNT_INFO_T& account) {
    if (*account.szLabel)
        return account.szLabel;
    return *account.szDisplayName ? account.szDisplayName : account.szUserName;
}

/// Empty while no guest is logged in.
std::string GuestOf(int account) {
    HOTELING_STATUS_T status{};
    CAccountControl::GetInstance()->GetHotelingStatus(account, &status);
    return std::string(TextOf(status.szGuestUser));
}

/// A key whose type is not allowed shows as an account key.
void LabelLineKey(CImgButton& label, int keyId, const KeyTypeList& allowed, const ACCOUNT_INFO_LIST& accounts) {
    const GENERAL_PROGRAMABLE_KEY_STR_T key = kLineKeys.Record(keyId);
    const int type = ToInt(TextOf(key.type));
    const char* typeName = ProgrammableKeys::NameOf(allowed, type);
    // A null typeName marks a type that is not allowed. It falls through to the account branch, as
    // a real account key does.
    if (typeName && type != kKeyTypeAccount) {
        label.SetIcon(ICON_NONE);
        label.SetWindowText(Translate(*key.label ? key.label : typeName));
        return;
    }
    const int account = ProgrammableKeys::AccountOf(keyId, key);
    label.SetIcon(RegistrationIcon(accounts[account]));
    // The guest's name replaces the account's only while the account is registered. Otherwise the
    // key's own label is used, but only if its type is allowed, so the label of a disallowed key
    // gives way to the account name.
    if (const std::string guest = GuestOf(account); !guest.empty() && accounts[account].nState == kAccountRegistered)
        label.SetWindowText(guest);
    else
        label.SetWindowText(Translate(typeName && *key.label ? key.label : NameOf(accounts[account])));
}

}  // namespace

bool CIdleDlg::ReadAccounts(ACCOUNT_INFO_LIST& accounts) {
    if (GetData(DLG_ID_NONE, DATA_ID_ACCOUNT_LIST, &accounts) >= 0)
        return true;
    kt_log_err("CIdleDlg DATA_ID_ACCOUNT_LIST failed.");
    return false;
}

bool CIdleDlg::CheckAccount(int account) {
    ACCOUNT_INFO_LIST accounts{};
    // The order matters: a number that IsSipAccount rejects yields false before the list is read
    // or indexed.
    return IsSipAccount(account) && ReadAccounts(accounts) && accounts[account].nState == kAccountRegistered;
}

void CIdleDlg::ReadDefaultAccount() {
    GetData(DLG_ID_NONE, DATA_ID_DEF_ACCOUNT, &m_IdleData.nAccount);
}

void CIdleDlg::UpdateAccount(bool readDefaultAccount) {
    if (readDefaultAccount)
        ReadDefaultAccount();
    ACCOUNT_INFO_LIST accounts{};
    // The default account has already been read at this point, so nAccount is current even when
    // the volume bar keeps the labels from being rewritten.
    if (m_progVolume.IsWindowVisible() || !ReadAccounts(accounts))
        return;
    const KeyTypeList allowed = kLineKeys.AllowedTypes();
    if (!allowed)
        return;
    // Counts on consecutive line key codes in the order of m_btnAccount.
    for (int keyId = KEY_CODE_LINE_1; CImgButton & label : m_btnAccount)
        LabelLineKey(label, keyId++, allowed, accounts);
    ShowCurrentAccount(accounts);
}

void CIdleDlg::ShowCurrentAccount(const ACCOUNT_INFO_LIST& accounts) {
    // Starts at the current account and wraps round: with three accounts and nAccount 2 it tries
    // 2, 0, 1.
    for (uint32_t step = 0; step < kAccountCount; ++step) {
        const uint32_t account = (m_IdleData.nAccount + step) % kAccountCount;
        const IconId icon = RegistrationIcon(accounts[account]);
        if (icon == ICON_REG_DISABLED)
            continue;
        m_btnCurAccount.SetWindowText(NameOf(accounts[account]));
        m_btnCurAccount.SetIcon(icon);
        m_btnCurAccount.HideWindow(false);
        // The exchange yields the previous number, so the message goes out only when the search
        // moved to another account, not at each refresh.
        if (std::exchange(m_IdleData.nAccount, account) != account)
            PostMessage(MSG_CTRL_SET_DEFAULT_ACCOUNT, account);
        return;
    }
    m_btnCurAccount.HideWindow(true);
}

void CIdleDlg::HotelingDisplay() {
    ReadDefaultAccount();
    m_bHotelingEnable = CAccountControl::GetInstance()->GetHotelingEnable(CurrentAccount()) != 0;
    const std::string guest = m_bHotelingEnable ? GuestOf(CurrentAccount()) : "";
    m_bHotelingLogin = !guest.empty();
    if (!m_bHotelingEnable)
        return;
    m_softKeys[1].SetWindowText(Translate(m_bHotelingLogin ? "GuestOut" : "GuestIn"));
    // LogGuestOut only requests the logout. The subscription waits until the guest's name is
    // really gone, and clearing the flag makes it happen once.
    if (m_bHotelingLogin)
        m_btnCurAccount.SetWindowText(guest);
    else if (std::exchange(m_bHotelingLogoutPending, false))
        CSettingControl::GetInstance()->ACDSubscribe(CurrentAccount());
}

void CIdleDlg::UpdateBLF() {
    // The key number must advance for keys of other types too, or later labels would get the wrong
    // record.
    for (int keyId = KEY_CODE_LINE_1; CImgButton & label : m_btnAccount) {
        const GENERAL_PROGRAMABLE_KEY_STR_T key = kLineKeys.Record(keyId++);
        if (ToInt(TextOf(key.type)) == kKeyTypeBlf) {
            label.SetIcon(ICON_NONE);
            label.SetWindowText(key.label);
        }
    }
}

void CIdleDlg::LabelRoll() {
    if (!m_progVolume.IsWindowVisible() && !m_boxMessage.IsWindowVisible())
        std::ranges::for_each(m_btnAccount, &CImgButton::Roll);
}
