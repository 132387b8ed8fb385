#pragma once

#include <atomic>
#include <optional>
#include <utility>

#include "management/ClientRecords.h"
#include "platform/config/Users.h"

/// The lifts release the floors of an app request once, when the first of its doors opens, whether at once or on
/// the platform's consent. A request that opens no door releases none.
class FloorRelease {
public:
    /// The user, when the device knows them, is a copy without credentials.
    FloorRelease(const DCLIENT_APP_OPEN_DOOR_T& request, std::optional<USER_DATA_T> user)
        : m_request(request), m_user(std::move(user)) {}

    /// Any thread may call it.
    void OnOpened();

private:
    const DCLIENT_APP_OPEN_DOOR_T m_request;
    const std::optional<USER_DATA_T> m_user;
    std::atomic<bool> m_released = false;
};
