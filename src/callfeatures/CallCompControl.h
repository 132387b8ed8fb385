#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "callfeatures/BLFRequests.h"
#include "common/Limits.h"
#include "common/records/Blf.h"
#include "platform/util/Singleton.h"

struct CALL_DATA;

/// Call completion: it watches the party of an outgoing call, one at a time, so that a call that finds the party busy
/// can be made again once it is free. It belongs to the loop thread. Operations return 0 or -1 unless they say
/// otherwise.
class CCallCompControl : public Singleton<CCallCompControl> {
public:
    /// The screen that has been asked for.
    enum Screen : int { kNoScreen = 0, kWaitScreen = 1, kRedialOffer = 2 };

    /// For every outgoing call, while call completion is switched on.
    int CheckCallCompSub(const CALL_DATA* call);
    static bool HasBLFSub(int account, std::string_view number);
    int CallCompSub(int account, std::string_view number);
    /// Does nothing unless this is the watched party.
    int CallCompUnSub(int account, std::string_view number);
    static int SipCallCompSub(int account, std::string_view number, BlfRequest request);

    /// `wParam` is the account.
    int OnSipNotifyMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len);
    int OnRecvNotifyResult(int account, const BLF_LIST_STR_T* list);
    /// Returns 1 when there is no subscription to renew.
    int OnRecvBLFTerminated(int account);
    /// It takes any call for the watched one. Once a screen has been asked for, it returns that `Screen`.
    int OnFailedCall(int callId);
    /// For every call that leaves the call list. The end of the call that began the watch, unanswered, is taken as
    /// its failure, however it came about.
    void OnCallEnded(int callId);

    /// The screens follow the party only while the mode is not 0.
    void SetMonitorMode(int mode) { m_monitorMode = mode; }
    int GetMonitorMode() const { return m_monitorMode; }
    /// -1 stands for the account of the watched call.
    void UpdateDisplay(int account);
    void UpdateMonitor(int account, int dialogId);
    void OpenWait(int account);
    void OpenRedial(int account);
    void PrintAllItem() const {}

private:
    struct Party {
        std::string number;
        int state = kBlfIdle;
    };
    struct Call {
        int account = 0;
        std::string number;
        int callId = 0;  ///< None.
    };

    bool IsWatching(int account, std::string_view number) const;
    void RequestScreen(Screen screen, int account);

    bool m_subscribed = false;
    int m_monitorMode = 0;
    Screen m_screen = kNoScreen;
    std::array<Party, kAccountCount> m_parties;
    Call m_call;  ///< The one that began the watch.
};
