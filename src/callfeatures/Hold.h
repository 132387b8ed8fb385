#pragma once

#include "callfeatures/ScreenHandler.h"
#include "common/records/CallScreens.h"

/// The hold screen's handler, for a call that either side has put on hold.
class CHold : public ScreenHandler<CHold, HOLD_DLG_DATA_T> {
public:
    int OnKeyDown(uint32_t key, const HOLD_DLG_DATA_T* screen) override;
    int OnKeyUp(uint32_t key, const HOLD_DLG_DATA_T* screen) override;

private:
    CallClaims ClaimsOf(uint32_t msg, uint32_t key, const HOLD_DLG_DATA_T& screen) const override;
};

inline CHold* GetHoldInstance() {
    return CHold::GetInstance();
}
