#pragma once

#include <cstdint>
#include <string_view>

#include "common/records/Access.h"
#include "common/records/Reader.h"

/// One entry of the door history. It holds its own texts, so it can be copied and posted as it is.
struct DOOR_HISTORY_DATA_T {
    OPEN_DOOR_TYPE_E Type;
    int32_t Result;        ///< 1 opened, 0 refused.
    int32_t AntiPassback;  ///< The reader's mode (0 none, 1 entry, 2 exit), or the value that a server answered.
    READER_TYPE_T Reader;
    char Name[64];
    char Code[64];  ///< A PIN is masked before it is put here.
    char Date[16];  ///< "2024-02-29"
    char Time[16];  ///< "13:05:09"
    char Week[8];   ///< Always "sun".
    char PerID[64];
    char Relays[64];  ///< The digits of the relays that opened.
    AccessFailure Failure;
    int32_t UnlockKind;  ///< Of a refusal: the credential's plain activity type.
    int32_t Duration;    ///< Seconds for which a keep-active card held the door.

    void TerminateTexts();
};

/// An entry dated now, with the rest left zero.
DOOR_HISTORY_DATA_T NewDoorHistory(OPEN_DOOR_TYPE_E type, bool opened, std::string_view name, std::string_view code);
