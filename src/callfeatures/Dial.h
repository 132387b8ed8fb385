#pragma once

#include <string_view>

#include "callfeatures/ScreenHandler.h"
#include "common/records/Dial.h"

/// The dial screen's handler. The number in the context already ends with the key that was pressed.
class CDial : public ScreenHandler<CDial, DIAL_DATA> {
public:
    int OnKeyDown(uint32_t key, const DIAL_DATA* dial) override;
    int OnKeyUp(uint32_t key, const DIAL_DATA* dial) override;

    static int DialOut(const DIAL_DATA& dial);
    /// Both transfer the record's call to its number. The first closes the dial screen too.
    static int Transfer(const DIAL_DATA& dial);
    static int TransferOut(const DIAL_DATA& dial);
    static int ProcessLineKey(const DIAL_DATA& dial, int line, int key);
    /// 0 when the number was taken as the code of a provisioning server.
    static int CheckAutopNow(std::string_view number);

private:
    CallClaims ClaimsOf(uint32_t msg, uint32_t key, const DIAL_DATA& dial) const override;
    int OnRequest(uint32_t msg, uint32_t wParam, const DIAL_DATA* dial) override;
};

inline CDial* GetDialInstance() {
    return CDial::GetInstance();
}
