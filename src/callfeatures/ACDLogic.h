#pragma once

#include <array>

#include "common/Limits.h"
#include "common/records/Acd.h"
#include "platform/util/Singleton.h"

/// Each account's state and login as an agent of call distribution, and the requests to its SIP process. It belongs to
/// the loop thread. Operations return -1 for anything but a SIP account, and otherwise 0 unless they say otherwise.
class CACDLogic : public Singleton<CACDLogic> {
public:
    static void ShowVersion();

    /// Returns the state.
    int GetACDState(int account) const;
    int SetACDState(int account, int state);
    int GetACDData(int account, ACD_DATA* data) const;
    int SetACDData(int account, const ACD_DATA* data);

    /// Asks for the state or, with `subscribe`, only for reports. Unless `setLocal` is given, the stored state stays
    /// as it is until the server reports the new one.
    int ACDChangeState(int account, int state, bool setLocal = false, bool subscribe = false);
    static int ACDSubscribe(int account);

    /// Logs out the accounts whose ACD line key has gone since the last call, and tells whether there was one.
    bool UpdateACDKeyConfig();

private:
    struct LineKey {
        int type = 0;
        int account = 0;
        bool operator==(const LineKey&) const = default;
    };

    std::array<int, kAccountCount> m_states{kAcdUnknown, kAcdUnknown, kAcdUnknown};
    std::array<ACD_DATA, kAccountCount> m_logins{};
    std::array<LineKey, 3> m_lineKeys{};
};
