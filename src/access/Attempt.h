#pragma once

#include <string>

#include "access/AuthenticationControl.h"
#include "access/Credentials.h"

/// One credential on its way through authentication.
struct AuthenticationControl::Attempt {
    OPEN_DOOR_TYPE_E type;
    int channel;
    bool fromWiegand;
    READER_TYPE_T reader;
    std::string code;
    int antiPassbackMode = 0;

    /// A code as a reader hands it in.
    static Attempt From(OPEN_DOOR_TYPE_E type, std::string_view code, int wiegand, int osdp);

    int Wiegand() const { return fromWiegand ? channel : kNoChannel; }
    /// Where its two-factor entry waits: `FactorReaderOf`.
    int FactorReader() const { return FactorReaderOf(channel, fromWiegand); }
    bool IsPlate() const { return type == OPEN_DOOR_TYPE_E::LicensePlate; }
    /// Nothing for a PIN, which is reported as it was looked up: an apartment PIN with both of its parts.
    std::string_view CodeToReport() const {
        return type == OPEN_DOOR_TYPE_E::PrivatePin ? std::string_view() : std::string_view(code);
    }
    /// Logs an invalid channel. Plates need none.
    bool HasUsableChannel() const;
    /// Shows the verdict on the reader.
    void Show(bool granted) const;
};
