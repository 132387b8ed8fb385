/*
 * Turns key presses into dialling, fixed actions or configured features, and runs the keypad lock.
 * OnKeyDown sorts keys into these three groups, while the soft keys, OK, Cancel, Home and pound
 * have handlers of their own. Long presses rest on timers that are started on the press and killed
 * on the release. CheckKeypadLock refuses keys and resets m_nKeypadIdleCount, which SetKeypadLock
 * raises through CountTowardsLock until the delay is over. Notices are dismissed through
 * Acknowledge, after which UpdateDisplay chooses what to show next.
 */
#include <utility>

#include "calls/CallControl.h"
#include "common/items/Screens.h"
#include "common/messages/Screen.h"
#include "common/records/Acd.h"
#include "platform/util/Log.h"
#include "screens/IdleDlg.h"
#include "screens/KeyTones.h"
#include "settings/SettingControl.h"

namespace {

constexpr uint32_t kLongPressTicks = 5 * kTicksPerSecond;
constexpr uint32_t kLockPressTicks = 3 * kTicksPerSecond;
constexpr uint32_t kLockNoticeTicks = 2 * kTicksPerSecond;
constexpr int kLoggedInAcdStates[] = {kAcdLogIn, kAcdAvailable, kAcdUnavailable};
constexpr int kHotelingLogOut = 1;

/// The keys that only run their configured feature.
constexpr struct FeatureKey {
    KeyCode code;
    // RunKeyFeature checks the lock in any case. This only decides whether a refused press leaves
    // the volume bar up (true) or still hides it (false).
    bool checksLockFirst;
} kFeatureKeys[] = {
    {KEY_CODE_MUTE, false},    {KEY_CODE_MSG, true},   {KEY_CODE_REDIAL, false},
    {KEY_CODE_FORWARD, false}, {KEY_CODE_BOOK, false}, {KEY_CODE_TRANSFER, true},
};

// Left and right have no branch in OnFixedKey: they just restart the lock delay and redraw the
// screen.
constexpr KeyCode kFixedKeys[] = {KEY_CODE_UP,      KEY_CODE_DOWN,     KEY_CODE_LEFT,
                                  KEY_CODE_RIGHT,   KEY_CODE_VOL_UP,   KEY_CODE_VOL_DOWN,
                                  KEY_CODE_HEADSET, KEY_CODE_HANDFREE, KEY_CODE_HOOK};

constexpr IdleDisplayMode kNotices[] = {kIdleMissedCall, kIdleForwardedCall, kIdleVoiceMail, kIdleTextMessage};

CSettingControl& Settings() {
    return *CSettingControl::GetInstance();
}

// A soft key without a label counts as having no function.
bool HasLabel(const CBtn& softKey) {
    return *softKey.GetWindowText() != '\0';
}

}  // namespace

void CIdleDlg::OnKeyDown(KeyCode key) {
    if (IsDialKey(key)) {
        // Digits have a kind of their own because a lock that covers only function keys must let
        // them through.
        if (!CheckKeypadLock(KeyKind::Digit))
            DialCharacter(key);
        return;
    }
    if (const FeatureKey* row = std::ranges::find(kFeatureKeys, key, &FeatureKey::code);
        row != std::end(kFeatureKeys)) {
        if (row->checksLockFirst && CheckKeypadLock())
            return;
        HideProgress();
        OnFuncKeyFeature(key);
        SetReDraw(true);
    } else if (std::ranges::count(kFixedKeys, key) > 0 && !CheckKeypadLock()) {
        OnFixedKey(key);
        SetReDraw(true);
    }
}

void CIdleDlg::OnFixedKey(KeyCode key) {
    if (key == KEY_CODE_UP || key == KEY_CODE_DOWN) {
        HideProgress();
        Settings().SwitchAccount(key == KEY_CODE_UP ? -1 : 1);
    } else if (key == KEY_CODE_VOL_UP) {
        Settings().FeatureVolUp(&m_IdleData);
    } else if (key == KEY_CODE_VOL_DOWN) {
        Settings().FeatureVolDown(&m_IdleData);
    } else if (key == KEY_CODE_HEADSET) {
        // Drops the character that DialCharacter left there, so it does not linger after the
        // headset key.
        m_IdleData.nKeyChar = 0;
        Settings().FeatureHeadSet();
    } else if (key == KEY_CODE_HANDFREE) {
        CDlg::OnKeyDown(key);
        m_IdleData.nKeyChar = 0;
    } else if (key == KEY_CODE_HOOK) {
        CDlg::OnKeyDown(key);
        Settings().FeatureHangDown();
    }
}

void CIdleDlg::OnKeyUp(KeyCode key) {
    // Cancel and Home stop their timers without asking the lock; otherwise a keypad that locked
    // during the press would leave the timer running after the release.
    if (key == KEY_CODE_CANCEL) {
        KillTimer(kProvisioningKeyTimer);
    } else if (key == KEY_CODE_HOME) {
        KillTimer(kResetKeyTimer);
    } else if (key == KEY_CODE_HOOK && !CheckKeypadLock()) {
        HideProgress();
        CDlg::OnKeyUp(key);
        m_IdleData.nKeyChar = 0;
    } else {
        return;
    }
    SetReDraw(true);
}

void CIdleDlg::DialCharacter(KeyCode key) {
    HideProgress();
    // The cast keeps a character above 127 from turning negative where char is signed.
    m_IdleData.nKeyChar = static_cast<unsigned char>(CharacterOfKey(key));
    Settings().OnNumKeyDown(ToneOfKey(key), &m_IdleData);
}

void CIdleDlg::OnButtonPound() {
    if (!CheckKeypadLock(KeyKind::Digit))
        SetTimer(kLockKeyTimer, kLockPressTicks);
}

// The character is dialled on the release, because only then is a short press known from a long
// one. When m_bPoundLongPress is set, the release just clears it and dials nothing.
void CIdleDlg::OnButtonPoundUp() {
    KillTimer(kLockKeyTimer);
    if (std::exchange(m_bPoundLongPress, false))
        return;
    DialCharacter(KEY_CODE_POUND);
    SetReDraw(true);
}

void CIdleDlg::OnButtonOK() {
    m_bOKDown = true;
    HideProgress();
    // Holding OK starts the reset timer only if the setting allows it. Home uses the same timer
    // without that condition.
    if (Settings().GetOKToReset() != 0)
        SetTimer(kResetKeyTimer, kLongPressTicks);
}

void CIdleDlg::OnButtonOKUp() {
    // Without a press seen by this screen, for example when OK was pressed in a dialog that has
    // since closed, the release is ignored.
    if (!std::exchange(m_bOKDown, false))
        return;
    KillTimer(kResetKeyTimer);
    HideProgress();
    OnFuncKeyFeature(KEY_CODE_OK);
    SetReDraw(true);
}

void CIdleDlg::OnButtonCancel() {
    if (CheckKeypadLock())
        return;
    // Cancel dismisses only the missed call notice, and the forwarded calls with it, so that they
    // do not take its place at once. Voice mail and text notices stay.
    if (m_IdleData.nDisplayMode == kIdleMissedCall) {
        m_missedCalls.Acknowledge();
        m_forwardedCalls.Acknowledge();
        UpdateDisplay();
    }
    HideProgress();
    SetTimer(kProvisioningKeyTimer, kLongPressTicks);
    OnFuncKeyFeature(KEY_CODE_CANCEL);
    SetReDraw(true);
}

void CIdleDlg::OnButtonHome() {
    if (CheckKeypadLock())
        return;
    // Home dismisses all four kinds whatever is on show, so the return value is not needed and one
    // UpdateDisplay afterwards is enough.
    for (const IdleDisplayMode notice : kNotices)
        Acknowledge(notice);
    HideProgress();
    UpdateDisplay();
    SetTimer(kResetKeyTimer, kLongPressTicks);
    SetReDraw(true);
}

// Marks everything counted so far as seen, so the notice returns only when the count grows: with
// count 3 and seen 3, a fourth call brings it back.
bool CIdleDlg::Acknowledge(uint32_t displayMode) {
    switch (displayMode) {
    case kIdleMissedCall:
        m_missedCalls.Acknowledge();
        return true;
    case kIdleForwardedCall:
        m_forwardedCalls.Acknowledge();
        return true;
    case kIdleVoiceMail:
        std::ranges::for_each(m_voiceMessages, &Tally::Acknowledge);
        return true;
    case kIdleTextMessage:
        m_textMessages.Acknowledge();
        return true;
    default:
        return false;
    }
}

void CIdleDlg::OnButtonFunc1() {
    if (CheckKeypadLock())
        return;
    HideProgress();
    // The first press dismisses the notice and does nothing else; the configured feature runs only
    // when no notice is on show.
    if (Acknowledge(m_IdleData.nDisplayMode))
        return UpdateDisplay();
    OnSoftKeyFeature(KEY_CODE_FUNC_1);
    SetReDraw(true);
}

void CIdleDlg::OnButtonFunc2() {
    HideProgress();
    if (!HasLabel(m_softKeys[1]))
        return;
    kt_log_debug("m_bHotelingEnable = %d, m_bHotelingLogin = %d", m_bHotelingEnable, m_bHotelingLogin);
    kt_log_debug("m_bACDEnable = %d, m_bACDLogin = %d", m_bACDEnable, m_bACDLogin);
    // Guest login and logout act on the default account, which may have changed since it was last
    // read.
    ReadDefaultAccount();
    if (!m_bHotelingEnable) {
        OnSoftKeyFeature(KEY_CODE_FUNC_2);
        SetReDraw(true);
    } else if (m_bHotelingLogin) {
        LogGuestOut();
    } else {
        int32_t login[] = {0, CurrentAccount()};
        PostMessage(MSG_UI_HOTELING_LOGIN, 0, 0, login, sizeof login);
    }
}

void CIdleDlg::LogGuestOut() {
    const int account = CurrentAccount();
    // An agent still logged in to ACD is logged out there before the guest leaves the account.
    if (std::ranges::count(kLoggedInAcdStates, CCallControl::GetACDState(account)) > 0)
        CCallControl::ACDChangeState(account, kAcdLoggedOut);
    GetCallControl()->HotelingSubscribe(account, kHotelingLogOut, nullptr);
    // Tells HotelingDisplay to subscribe to ACD again once the guest's name has disappeared.
    m_bHotelingLogoutPending = true;
}

void CIdleDlg::OnButtonFunc3() {
    HideProgress();
    if (!HasLabel(m_softKeys[2]))
        return;
    OnSoftKeyFeature(KEY_CODE_FUNC_3);
    SetReDraw(true);
}

void CIdleDlg::OnButtonFunc4() {
    if (CheckKeypadLock())
        return;
    HideProgress();
    const uint32_t mode = m_IdleData.nDisplayMode;
    if (mode == kIdleTextMessage || mode == kIdleVoiceMail)
        Acknowledge(mode);
    if (mode == kIdleMissedCall)
        m_missedCalls.seen = m_forwardedCalls.seen = 0;  // The count starts afresh once the calls have been viewed.

    // Missed calls go to the remote history if that is configured. Otherwise FeatureChIdleMode
    // gets the first say, and the key's own feature runs only when it returns 1.
    if (mode == kIdleMissedCall && Settings().GetViewRemoteHistory() == 1)
        Settings().FeatureXMLHistoryMissed();
    else if (Settings().FeatureChIdleMode(&m_IdleData) == 1)
        OnSoftKeyFeature(KEY_CODE_FUNC_4);
    SetReDraw(true);
}

bool CIdleDlg::CheckKeypadLock(KeyKind kind) {
    // Digits that the lock does not cover return here, so dialling them does not restart the
    // delay. The type is the copy kept by SetKeypadLock, so a new setting counts from its next
    // call.
    if (kind == KeyKind::Digit && m_nKeypadLockType != kKeypadLockAllKeys)
        return false;
    if (item::kKeypadLocked.Get() == 1) {
        // The refusal is announced here, so callers only have to return.
        PostMessage(MSG_UI_KEYPAD_LOCKED);
        return true;
    }
    m_nKeypadIdleCount = 0;
    return false;
}

void CIdleDlg::SetKeypadLock() {
    const int delay = item::kKeypadLockDelay.Get();
    // A delay of 0 or less switches the lock off, whatever type is configured.
    const int type = delay > 0 ? item::kKeypadLockType.Get() : kKeypadLockOff;
    // A changed setting starts a full new delay instead of using idle time counted under the old
    // one.
    if (delay != m_nKeypadLockTime || type != m_nKeypadLockType)
        m_nKeypadIdleCount = 0;
    m_nKeypadLockTime = delay;
    m_nKeypadLockType = type;

    const bool isLocked = item::kKeypadLocked.Get() == 1;
    if (type == kKeypadLockOff) {
        if (isLocked)
            MarkKeypadLocked(false);
        // Drops the request made at start, so a lock that is switched on later waits for its
        // delay. A keypad that is already locked is left alone and counts nothing.
        m_bLockRequest = false;
    } else if (!isLocked) {
        CountTowardsLock();
    }
}

void CIdleDlg::CountTowardsLock() {
    m_StatusIcon[kRowLock] = false;
    // Both sides are in ticks: with a delay of 30 seconds and 10 ticks a second, 300 ticks are
    // reached at a count of 150. The 64-bit products keep a long delay from overflowing.
    const bool delayIsOver =
        int64_t{m_nKeypadIdleCount} * kRefreshTicks >= int64_t{m_nKeypadLockTime} * kTicksPerSecond;
    // The exchange stands first so that the request is used up even if the delay is over as well.
    if (std::exchange(m_bLockRequest, false) || delayIsOver) {
        m_nKeypadIdleCount = 0;
        MarkKeypadLocked(true);
        ShowMessageBox("Keypad Locked!", kLockNoticeTicks);
    }
    ++m_nKeypadIdleCount;
}

// Changes the icon and the stored state together; CheckKeypadLock goes by the stored state alone.
void CIdleDlg::MarkKeypadLocked(bool locked) {
    m_StatusIcon[kRowLock] = locked;
    item::kKeypadLocked.Set(locked);
}
