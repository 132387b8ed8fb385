#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
void OnZolpListUpdate();

/// What the loop does once the file that a message names has been read.
using ClientFileDone = std::function<void()>;
/// Work on the file worker, such as storing what a file holds, which makes what the loop does then.
using ClientFileStep = std::function<ClientFileDone()>;
/// Makes what the loop does with the file that a message names. `erasures` is the configuration store's count when
/// the message was taken: what the file puts in the store stays out once an erasure has come since.
using ClientFileReading = ClientFileDone (*)(const ClientMessage& message, uint64_t erasures);
/// How the file that a message names is taken: `read` reads and parses it on a worker and touches nothing of the
/// loop's; `refuse` answers on the loop as for a file that could not be read, when no worker can read it.
struct ClientFileReadings {
    ClientFileReading read = nullptr;
    ClientFileReading refuse = nullptr;
};
extern const ClientFileReadings kPrivateKeyFileReadings;
extern const ClientFileReadings kRfKeyFileReadings;
extern const ClientFileReadings kAddressFileReadings;
extern const ClientFileReadings kDeviceInfoFileReadings;
extern const ClientFileReadings kTimeZoneFileReadings;
extern const ClientFileReadings kRuleConfigFileReadings;
extern const ClientFileReadings kUserInfoFileReadings;
extern const ClientFileReadings kUserMetaFileReadings;
extern const ClientFileReadings kScheduleFileReadings;

// DclientDispatch.cpp
/// The readings of the message's file; none when the message is served at once.
ClientFileReadings ReadingOf(uint32_t id);
/// Every message whose notice names a file for the device to read.
std::vector<uint32_t> ClientFileIds();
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
