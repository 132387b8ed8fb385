#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/Message.h"
#include "management/ClientRecords.h"

// What the dispatcher hands the management client's messages to. All of it runs on the loop thread.

/// A message as it arrived. Its data is read only through `Read` and `Text`, so its length may be anything.
struct ClientMessage {
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    const void* data = nullptr;
    int len = 0;

    bool HasData() const { return data && len > 0; }
    std::string Text() const { return std::string(TextOf(data, len)); }

    /// A zeroed record with as much of the data as fits; nothing when there is no data.
    template <PlainRecord Record>
    std::optional<Record> Read() const {
        return HasData() ? std::optional(PaddedRecord<Record>(data, len)) : std::nullopt;
    }
};

// FileDeliveries.cpp
void OnClearCloudKeys(const ClientMessage& message);
void OnZolpAddressFile(const ClientMessage& message);
void OnZolpListUpdate();
int OnDeviceInfoFile(const DCLIENT_FILE_NOTIFY_T& file);
void OnTimeZoneFile(const DCLIENT_FILE_NOTIFY_T& file);

/// What the loop does once the file that a message names has been read.
using ClientFileDone = std::function<void()>;
/// Reads and parses the file that a message names. It runs on a worker, and touches nothing of the loop's.
using ClientFileReading = ClientFileDone (*)(const ClientMessage& message);
ClientFileDone ReadPrivateKeyFile(const ClientMessage& message);
ClientFileDone ReadRfKeyFile(const ClientMessage& message);
ClientFileDone ReadUserInfoFile(const ClientMessage& message);
ClientFileDone ReadUserMetaFile(const ClientMessage& message);
ClientFileDone ReadScheduleFile(const ClientMessage& message);
void OnRuleConfigFile(const DCLIENT_FILE_NOTIFY_T& file);

// DclientDispatch.cpp
/// The reading of the message's file, or null when the message is served at once.
ClientFileReading ReadingOf(uint32_t id);
int ServeClientMessage(uint32_t id, const ClientMessage& message);

// RemoteOpening.cpp
void OnRemoteControl(const DCLIENT_REMOTE_CONTROL_T& command);
void OnAppOpenDoor(const ClientMessage& message);

// DclientEmergency.cpp
void OnEmergencyKeepOpenRequest(const ClientMessage& message);
void OnEmergencyCloseRequest(const ClientMessage& message);
void OnLockdownRequest(const ClientMessage& message);

/// The digits of the relays that drive doors: "1234", and those of the outputs that are used as doors.
std::string AllDoorRelays();
