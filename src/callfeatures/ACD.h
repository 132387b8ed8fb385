#pragma once

#include "callfeatures/ScreenHandler.h"
#include "common/records/Acd.h"

/// The ACD screen's handler, and what call distribution does on the SIP processes' events.
class CACD : public ScreenHandler<CACD, ACD_ACCOUNT_STATE> {
public:
    int OnKeyDown(uint32_t key, const ACD_ACCOUNT_STATE* screen) override;

    /// Asks the server for the state, if the account is registered and has an ACD key.
    static int ACDChangeState(int account, int state);
    static int ACDSubscribe(int account);
    /// Whether one of the first three line keys, or a soft key, is an ACD key of the account.
    static bool IsKeyConfigACD(int account);

    static int OnACDUpdateState(const ACD_ACCOUNT_STATE* report);
    static int OnACDRegSuccess(int account);

private:
    int OnRequest(uint32_t msg, uint32_t wParam, const ACD_ACCOUNT_STATE* screen) override;
};

/// The ACD login screen's handler.
class CACDLogin : public ScreenHandler<CACDLogin, ACD_DATA> {
public:
    int OnKeyDown(uint32_t key, const ACD_DATA* login) override;
};
