#pragma once

#include <cstddef>
#include <cstdint>

/// The kind of a door opening or of a credential. The values are stored in the door history.
enum class OPEN_DOOR_TYPE_E : int32_t {
    None = 0,
    Card = 1,
    PrivatePin = 2,
    PublicPin = 3,
    Http = 4,
    Input = 5,
    Dtmf = 6,
    Api = 7,
    Cloud = 8,
    TempKeyPin = 9,  ///< The PIN of a temporary-key user.
    Server = 10,
    Face = 11,
    QrCode = 12,  ///< Also a temporary key.
    LicensePlate = 13,
    CardThenPin = 14,        ///< Door history only.
    PinThenCard = 15,        ///< Door history only.
    KeepActiveCard = 16,     ///< Door history only.
    KeepActiveRemoved = 17,  ///< Door history only: that card has left the reader.
    Wallet = 18,
    End,  ///< No kind: one past the last. A new kind goes before it, and into `kOpenDoorTypes`.
};

/// Every kind, in the order of its value.
inline constexpr OPEN_DOOR_TYPE_E kOpenDoorTypes[] = {
    OPEN_DOOR_TYPE_E::None,           OPEN_DOOR_TYPE_E::Card,
    OPEN_DOOR_TYPE_E::PrivatePin,     OPEN_DOOR_TYPE_E::PublicPin,
    OPEN_DOOR_TYPE_E::Http,           OPEN_DOOR_TYPE_E::Input,
    OPEN_DOOR_TYPE_E::Dtmf,           OPEN_DOOR_TYPE_E::Api,
    OPEN_DOOR_TYPE_E::Cloud,          OPEN_DOOR_TYPE_E::TempKeyPin,
    OPEN_DOOR_TYPE_E::Server,         OPEN_DOOR_TYPE_E::Face,
    OPEN_DOOR_TYPE_E::QrCode,         OPEN_DOOR_TYPE_E::LicensePlate,
    OPEN_DOOR_TYPE_E::CardThenPin,    OPEN_DOOR_TYPE_E::PinThenCard,
    OPEN_DOOR_TYPE_E::KeepActiveCard, OPEN_DOOR_TYPE_E::KeepActiveRemoved,
    OPEN_DOOR_TYPE_E::Wallet,
};

static_assert(
    [] {
        constexpr size_t count = sizeof kOpenDoorTypes / sizeof kOpenDoorTypes[0];
        for (size_t index = 0; index < count; ++index)
            if (static_cast<size_t>(kOpenDoorTypes[index]) != index)
                return false;
        return count == static_cast<size_t>(OPEN_DOOR_TYPE_E::End);
    }(),
    "kOpenDoorTypes lists every kind of opening once, in the order of its value");

/// Why a door stayed shut, as the door history stores it and the platforms are told.
enum class AccessFailure : int32_t {
    None = 0,
    NotFound = 1,
    InHoliday = 2,
    NotInSchedule = 3,
    ForbiddenUnlockType = 4,
    AntiPassback = 5,
    LockDown = 6,
    NotInValidTime = 7,  ///< Of the credential itself.
    AntiSpoof = 8,
    OutOfBleRange = 9,
    QrCode = 10,
    TempKeyExhausted = 11,
    TempKeyDisabled = 12,
    ReservationTime = 13,
    ReservationPinExhausted = 14,
    ReservationStatus = 15,
    NotInWhiteList = 16,
    DtmfDisabled = 17,
    HttpDisabled = 18,
    SecondFactorTimeout = 19,
    RelayInterlock = 21,
    NotInUserValidTime = 22,
    ParkingRestriction = 23,
    End,  ///< No reason: one past the last. A new reason goes before it, and into `kAccessFailures`.
};

/// Every reason, in the order of its value. 20 is none: it is `kRefusedByServerInterlock`, a value of another field.
inline constexpr AccessFailure kAccessFailures[] = {
    AccessFailure::None,
    AccessFailure::NotFound,
    AccessFailure::InHoliday,
    AccessFailure::NotInSchedule,
    AccessFailure::ForbiddenUnlockType,
    AccessFailure::AntiPassback,
    AccessFailure::LockDown,
    AccessFailure::NotInValidTime,
    AccessFailure::AntiSpoof,
    AccessFailure::OutOfBleRange,
    AccessFailure::QrCode,
    AccessFailure::TempKeyExhausted,
    AccessFailure::TempKeyDisabled,
    AccessFailure::ReservationTime,
    AccessFailure::ReservationPinExhausted,
    AccessFailure::ReservationStatus,
    AccessFailure::NotInWhiteList,
    AccessFailure::DtmfDisabled,
    AccessFailure::HttpDisabled,
    AccessFailure::SecondFactorTimeout,
    AccessFailure::RelayInterlock,
    AccessFailure::NotInUserValidTime,
    AccessFailure::ParkingRestriction,
};

static_assert(
    [] {
        constexpr size_t count = sizeof kAccessFailures / sizeof kAccessFailures[0];
        for (size_t index = 1; index < count; ++index)
            if (kAccessFailures[index - 1] >= kAccessFailures[index])
                return false;
        return count + 1 == static_cast<size_t>(AccessFailure::End);
    }(),
    "kAccessFailures lists every reason once, in the order of its value");

/// A user's `CheckResult`, and the anti-passback value in the history, after the server interlock has refused.
inline constexpr int kRefusedByServerInterlock = 20;

/// The names of the users that stand for codes which belong to nobody. The key checks tell them apart by name.
inline constexpr const char* kPublicPinUserName = "Public PIN";
inline constexpr const char* kTempKeyUserName = "Temp Key";

/// What a credential is to the checks that a server answers. It picks who finishes the credential.
enum class KeySelector : int32_t { Card = 0, Pin = 1, LicensePlate = 2 };

/// A relay's digit in a relay text such as "13", from its index.
constexpr char RelayDigit(int index) {
    return static_cast<char>('1' + index);
}
