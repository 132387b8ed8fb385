#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Singleton.h"

struct DEVICE_NODE_T;
struct DIAL_DATA;

struct SEQUENCE_CALL_DATA_T {
    int account = 0;  ///< From 1; 0 for the account that is chosen for the group.
    std::string name;
    std::string number;  ///< May hold several between ";".
};

/// Calls a resident group of the cloud's device list in up to three call groups: the members of one ring together, and
/// the next follows when nobody answers. It belongs to the loop thread.
class SequenceCallControl : public Singleton<SequenceCallControl> {
public:
    enum CallType { kNoSequence = -1, kLocalContacts = 0, kCloudContacts = 1 };

    void Init() { ClearAllSequenceCallNum(); }
    /// It has no settings.
    void ReloadCfg() {}

    /// Starts calling the resident group that the request's `DisplayName` names. Returns whether it has anybody to
    /// call. There are no groups of local contacts.
    bool OnPushButton(const DIAL_DATA* request, int type);
    /// A `CallType`.
    int GetSequenceCallType() const { return m_callType; }
    /// For every base tick.
    void OnTimer();

    void OnInvite();
    void OnEstablished() { End(); }
    /// A member is busy, which ends the sequence.
    void OnHangUp() { End(); }
    void OnDialOutTimeout();
    void OnFailedCall();

    /// Queues the call groups of the one device of this name. Returns -1 without a device list, else 0.
    int ParseCloudSingleCall(std::string_view deviceName);

private:
    using CallGroup = std::vector<SEQUENCE_CALL_DATA_T>;
    using CallGroups = std::array<CallGroup, 3>;

    void ReloadSequenceCallNumber(const DIAL_DATA& request);
    int ParseCloudContactList(std::string_view groupName);
    static void ParseSeqOfContact(const DEVICE_NODE_T& device, std::string_view name, CallGroups& groups);
    void Queue(CallGroups groups);
    void ClearAllSequenceCallNum();
    void OnMakeCall();
    void OnActivity() const;
    void End();

    bool m_isCalling = false;
    int m_callType = kNoSequence;
    int m_dialCountdown = 0;  ///< Ticks until the next call group is rung.
    std::deque<CallGroup> m_groups;
    std::string m_activityText;
};

inline SequenceCallControl* GetSequenceCallControl() {
    return SequenceCallControl::GetInstance();
}
