#pragma once

#include "callfeatures/ScreenHandler.h"
#include "common/records/CallScreens.h"

/// The conference screen's handler, for two calls that this device mixes.
class CConference : public ScreenHandler<CConference, CONF_DLG_DATA_T> {
public:
    int OnKeyDown(uint32_t key, const CONF_DLG_DATA_T* screen) override;
    int OnKeyUp(uint32_t key, const CONF_DLG_DATA_T* screen) override;

    static int OnMute(const CONF_DLG_DATA_T& screen);

private:
    CallClaims ClaimsOf(uint32_t msg, uint32_t key, const CONF_DLG_DATA_T& screen) const override;
};

inline CConference* GetConferenceInstance() {
    return CConference::GetInstance();
}
