#pragma once

#include <cstdint>

/// What caused an activity, as it is reported to the management platform.
enum class ACTIVITY_EVENT_TYPE_E : int32_t {
    Call = 0,  ///< A door code received in a call.
    TempKey = 1,
    LocalKey = 2,  ///< A private or public PIN.
    Rfcard = 3,
    Face = 4,
    Remote = 5,
    PmUnlock = 9,
    AutoUnlock = 10,
    Input = 14,
    LicensePlate = 16,
    Http = 17,
    CardAndPin = 19,
    PinAndCard = 20,
    FaceAndCard = 60,
    FaceAndPin = 61,
    AppleWallet = 66,
    Nfc = 100,
    Ble = 101,
    CallCapture = 103,
    PmLock = 105,
    AutoLock = 108,
    Motion = 109,
};

enum class ActivityResult : int32_t {
    Success = 0,
    Refused = 1,
    LockedDown = 2,
    // A call capture carries the call's direction instead.
    IncomingCall = 0,
    OutgoingCall = 1,
};
