#pragma once

#include "callfeatures/ScreenHandler.h"
#include "common/records/CallScreens.h"

/// The outgoing-call screen's handler. That screen swaps its middle soft keys, so "Reject" arrives as the second.
class CSending : public ScreenHandler<CSending, TALKING_DLG_DATA_T> {
public:
    int OnKeyDown(uint32_t key, const TALKING_DLG_DATA_T* screen) override;
    int OnKeyUp(uint32_t key, const TALKING_DLG_DATA_T* screen) override;

    static void OnRequestMode();
    static int HangupCall(int callId);
    /// Completes a transfer while its consultation call still rings.
    static int Transfer(int callId);

private:
    CallClaims ClaimsOf(uint32_t msg, uint32_t key, const TALKING_DLG_DATA_T& screen) const override;
    int OnRequest(uint32_t msg, uint32_t wParam, const TALKING_DLG_DATA_T* screen) override;
};

inline CSending* GetSendingInstance() {
    return CSending::GetInstance();
}
