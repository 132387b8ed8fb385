#pragma once

#include <array>

#include "common/Limits.h"
#include "common/records/CallFeatures.h"
#include "common/records/FeatureSync.h"
#include "platform/util/Singleton.h"

/// Keeps each account's do-not-disturb and forwarding in step with the SIP server. The server takes one change at a
/// time, so the others wait here for its answer. It belongs to the loop thread. Operations return 0 or -1.
class CFeatureKeySyncLogic : public Singleton<CFeatureKeySyncLogic> {
public:
    /// Notes where the switch stands at start-up.
    int Init();

    // Changes made on the device. `part` is a `FeaturePart`.

    /// Both record a change as waiting.
    int SetCFG(int account, int part, const DND_DATA& dnd);
    int SetCFG(int account, int part, const FORWARD_DATA& rule);
    /// Makes a record of one waiting part.
    int CPPartCfg(int account, int part, SIP_FEATUEE_KEY_CFG_T& record) const;
    int ResetCFG(int account, int part);
    int OnPhoneFeatureConfigChanged(int account, const SIP_FEATUEE_KEY_CFG_T& record);
    /// Sends a waiting part now.
    int SendPart(int account, int part);

    /// Begins or ends the synchronisation. -1 when its switch has not moved.
    int OnSubscribeSwitch();

    // Events of the SIP processes.

    int OnRegisteredSubscribe(int account);
    /// Sends the next waiting part.
    int OnSubscribeAnswered(int account);
    /// Stores the server's values, whatever the switch says.
    static int OnSipFeatureConfigChanged(int account, const SIP_FEATUEE_KEY_CFG_T* record);

private:
    /// When it is off, the waiting changes are dropped.
    bool CheckSwitchedOn();

    std::array<SIP_FEATUEE_KEY_CFG_T, kAccountCount> m_pending{};
    int m_lastSwitch = 0;
};
