#pragma once

#include <string_view>

#include "callfeatures/ScreenHandler.h"
#include "common/records/CallScreens.h"

/// The incoming-call screen's handler.
class CIncoming : public ScreenHandler<CIncoming, INCOMING_DLG_DATA_T> {
public:
    int OnKeyDown(uint32_t key, const INCOMING_DLG_DATA_T* screen) override;
    int OnKeyUp(uint32_t key, const INCOMING_DLG_DATA_T* screen) override;

    // These two get rid of a ringing call and show the next one.
    static int OnCancel(int callId);
    static int OnAlwaysFwd(int callId, std::string_view number);

private:
    CallClaims ClaimsOf(uint32_t msg, uint32_t key, const INCOMING_DLG_DATA_T& screen) const override;
    int OnRequest(uint32_t msg, uint32_t wParam, const INCOMING_DLG_DATA_T* screen) override;
};

inline CIncoming* GetIncomingInstance() {
    return CIncoming::GetInstance();
}
