#include "callfeatures/ACD.h"

#include "callfeatures/ACDLogic.h"
#include "callfeatures/CallSteps.h"
#include "calls/CallAccounts.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/messages/Screen.h"
#include "common/records/ProgrammableKeys.h"
#include "platform/util/Log.h"
#include "settings/PhoneSetting.h"
#include "ui/UIManage.h"

namespace {

constexpr int kUntilReplaced = 0;

bool IsAcdKeyOf(int account, KeyCode code, int (CPhoneSetting::*read)(const SETTING_DATA_T*)) {
    GENERAL_PROGRAMABLE_KEY_STR_T key{};
    const SETTING_DATA_T request{static_cast<int32_t>(code), &key};
    (CPhoneSetting::GetInstance()->*read)(&request);
    return ToInt(key.type) == kKeyTypeAcd && ToInt(key.param2) == account + 1;
}

bool CheckAcdKey(int account, const char* operation = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    const bool hasKey = CACD::IsKeyConfigACD(account);
    if (!hasKey)
        kt_log_debug("<%s-%d>: Is not key config acd", operation, line);
    return hasKey;
}

void ShowState(int account, int state) {
    CUIManage& ui = *GetUIManage();
    if (ui.GetCurDlgID() == DLG_ID_ACD_LOGIN && (state == kAcdLogIn || state == kAcdLoggedOut)) {
        ui.OpenBack(0);
        ui.OpenACD(account, kAcdLogIn);
    } else if (ui.GetCurDlgID() == DLG_ID_ACD && state >= kAcdLogIn && state <= kAcdLastState) {
        ui.ProcessMsg(MSG_INFO_ACD_STATE, state);
    }
}

}  // namespace

int CACD::OnRequest(uint32_t msg, uint32_t wParam, const ACD_ACCOUNT_STATE* /*screen*/) {
    if (msg == MSG_CTRL_ACD_SUBSCRIBE)
        ACDSubscribe(static_cast<int>(wParam));
    return 0;
}

int CACD::OnKeyDown(uint32_t key, const ACD_ACCOUNT_STATE* screen) {
    if (!screen) {
        kt_log_err("CACD::OnKeyDown failed, lpData is NULL.");
        return -1;
    }
    if (key == KEY_CODE_FUNC_4 && screen->nState == kAcdLogIn) {
        GetUIManage()->OpenACDLogin(screen->nAccount);
    } else if (key == KEY_CODE_FUNC_3 || key == KEY_CODE_FUNC_4) {
        steps::ShowMessage(key == KEY_CODE_FUNC_3 ? "State Changing..." : "Logout...", kUntilReplaced);
        ACDChangeState(screen->nAccount, screen->nState);
    }
    return 0;
}

int CACD::ACDChangeState(int account, int state) {
    kt_log_debug("CACD::ACDChangeState aid=%d, state = %d", account, state);
    const auto registration = CallAccounts::GetAccount(account);
    if (!registration) {
        kt_log_err("P2S ACD failed, account %d is NULL.", account);
        return -1;
    }
    if (registration->nState != kAccountRegistered)
        steps::ShowMessage("Account unavailable", kUntilReplaced);
    else if (CheckAcdKey(account))
        CACDLogic::GetInstance()->ACDChangeState(account, state);
    return 0;
}

int CACD::ACDSubscribe(int account) {
    return CACDLogic::ACDSubscribe(account);
}

bool CACD::IsKeyConfigACD(int account) {
    const auto anyOf = [account](std::initializer_list<KeyCode> codes, auto read) {
        return std::ranges::any_of(codes, [&](KeyCode code) { return IsAcdKeyOf(account, code, read); });
    };
    return IsSipAccount(account) &&
           (anyOf({KEY_CODE_LINE_1, KEY_CODE_LINE_2, KEY_CODE_LINE_3}, &CPhoneSetting::GetLinekey) ||
            anyOf({KEY_CODE_FUNC_1, KEY_CODE_FUNC_2, KEY_CODE_FUNC_3, KEY_CODE_FUNC_4}, &CPhoneSetting::GetSoftkey));
}

int CACD::OnACDUpdateState(const ACD_ACCOUNT_STATE* report) {
    if (!report) {
        kt_log_err("CACD::OnACDUpdateState faield, pACDState is NULL.");
        return -1;
    }
    kt_log_debug("CACD::OnACDUpdateState->aid=%d, state=%d", report->nAccount, report->nState);
    CACDLogic::GetInstance()->SetACDState(report->nAccount, report->nState);
    steps::RefreshStatus();
    ShowState(report->nAccount, report->nState);
    return 0;
}

int CACD::OnACDRegSuccess(int account) {
    CACDLogic& logic = *CACDLogic::GetInstance();
    const int state = logic.GetACDState(account);
    kt_log_debug("CACD::OnACDRegSuccess->aid=%d, state=%d", account, state);
    if (CheckAcdKey(account))
        logic.ACDChangeState(account, state, /*setLocal=*/false, /*subscribe=*/true);
    return 0;
}

int CACDLogin::OnKeyDown(uint32_t key, const ACD_DATA* login) {
    if (!login) {
        kt_log_err("CACDLogin::OnKeyDown failed, lpData is NULL.");
        return -1;
    }
    if (key == KEY_CODE_FUNC_4) {
        CACDLogic::GetInstance()->SetACDData(login->nAccount, login);
        CACD::ACDChangeState(login->nAccount, login->nState);
    }
    return 0;
}
