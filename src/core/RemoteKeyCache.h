#pragma once

#include <string>
#include <string_view>

#include "common/Lock.h"
#include "common/records/Reader.h"
#include "common/records/RemoteKey.h"

/// The part of the door hub that holds the one temporary key which the management platform is checking. A reader's
/// thread starts the check; the loop thread stores the answer and polls for it. A new check replaces the one before.
class RemoteKeyCache {
public:
    /// Sends the request. Returns -1 for an empty code and when the management client cannot be reached.
    int CheckRemoteKey(std::string_view code, int triggerId, READER_TYPE_T reader);

    /// Stores the answer, unless it is for another code. Returns -1 without an answer, else 0.
    int OnRecvRemoteKeyStatus(const DCLIENT_CHECK_KEY_T* answer);

    // For a code that is not the cached one these give `Rejected`, trigger -1, reader and failure 0, and no text.
    RemoteKeyStatus GetRemoteKeyStatus(std::string_view code) const { return CheckOf(code).status; }
    int GetRemoteKeyTriggerID(std::string_view code) const { return CheckOf(code).triggerId; }
    READER_TYPE_T GetRemoteKeyTriggerReader(std::string_view code) const { return CheckOf(code).reader; }
    int GetRemoteKeyFailType(std::string_view code) const { return CheckOf(code).failType; }
    std::string GetRemoteKeyRelay(std::string_view code) const { return CheckOf(code).relays; }
    std::string GetRemoteKeyUnitApt(std::string_view code) const { return CheckOf(code).unitApt; }
    std::string GetRemoteKeyFloor(std::string_view code) const { return CheckOf(code).floors; }
    std::string GetRemoteKeyCompanyUUID(std::string_view code) const { return CheckOf(code).companyUuid; }
    std::string GetRemoteKeyPerID(std::string_view code) const { return CheckOf(code).perId; }

private:
    struct Check {
        std::string code;
        RemoteKeyStatus status = RemoteKeyStatus::Rejected;
        int triggerId = -1;
        READER_TYPE_T reader = kInternalReader;
        int failType = 0;
        std::string relays;
        std::string unitApt;
        std::string floors;
        std::string companyUuid;
        std::string perId;
    };

    Check CheckOf(std::string_view code) const;

    mutable CLock m_lock;
    Check m_check;
};
