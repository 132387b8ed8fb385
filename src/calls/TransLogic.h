#pragma once

#include "calls/CallList.h"
#include "common/Message.h"
#include "platform/util/Singleton.h"

/// Keeps copies of transferred calls for two minutes, since a transfer that fails comes back as a recall.
/// It belongs to the loop thread. Operations return 0 unless they say otherwise.
class CTransLogic : public Singleton<CTransLogic> {
public:
    int Init(MessageHandler /*post*/) { return 0; }

    /// `call` may be null.
    int AddToTransCallList(const CALL_DATA* call);
    CALL_DATA* GetCallDataByID(int callId) { return m_calls.ById(callId); }

    /// Ends the call on the SIP side too. Returns -1 for one that is not listed.
    int HangUp(int callId, int sipCode);
    int HangUpOnlyInTrans(int callId);

    /// Ends one call whose time is up.
    int CheckTransTimout();

private:
    CallList m_calls;
};
