#pragma once

#include <string>

#include "platform/util/Singleton.h"

/// Switches the recording of a call at the SIP server. The state is the call's `record`, and changes only with the
/// server's answer. It belongs to the loop thread.
class CCallRecord : public Singleton<CCallRecord> {
public:
    static int StartRecord(int account, int callId);
    static int StopRecord(int account, int callId);

    /// Asks for the other state. Returns 0, or -1 for a call that is held or unknown.
    static int ProcessRecordBySIPInfo(int callId);
    /// Holds the call and has the code dialled in a new one. Returns 0, or -1 for an unknown call.
    static int ProcessRecordByFeatureCode(int callId, const std::string& code);
    /// Returns the call's state after the answer; -1 for an unknown call or an answer without its text.
    static int ProcessSIPResponseMessage(int callId, int sipStatus, const void* text);

    /// 0 for an unknown call.
    int GetCurState(int callId);
    /// Of the call that was asked about last.
    int GetCurState() const;

private:
    int m_lastAskedCallId = -1;
};
