#pragma once

#include <atomic>
#include <cstdint>

#include "platform/config/CustomProvisioning.h"
#include "platform/util/Singleton.h"

struct AUTOP_STR {
    char szServerUrl[256];
    char szUser[64];
    char szPassword[64];
    char szMode[64];
    char szSchedule[2][12];
};

enum AutopRunType { kAutopOrdinary = 0, kAutopWithCustomEntry = 1 };

/// Typed access to auto-provisioning, and the questions to its redirect service. The custom entry belongs to the loop
/// thread; any thread may call the rest.
class CAutopSetting : public Singleton<CAutopSetting> {
public:
    int GetAutopData(AUTOP_STR* data);
    int SetAutopData(const AUTOP_STR* data);  ///< Announces the change.

    /// Keeps the entry whose code was dialled.
    int SetAutopCustomData(const AUTOP_CUSTOMED_PARAMS_LIST_T* entry);
    int SetAutopCustomData(const char* user, const char* password);
    /// Backs the present server and login up, and stores the kept entry's in their place.
    int SaveAutopCustomData();

    void SetAutopRunType(int type) { m_runType = type; }
    int GetAutopRunType() const { return m_runType; }
    void SetAutopRunningState(int running) { m_running = running; }
    int GetAutopRunningState() const { return m_running; }

    /// Asks for this device's own server and stores it. Returns 0; 1 when that server wants a login; -1 when there is
    /// none. Like `CheckIfNeedAuth` it waits for the network, so it does not belong on the loop thread.
    int SendRedirectRequest();
    bool CheckIfNeedAuth();

    int OnCtrlMessage(uint32_t, uint32_t, uint32_t, void*) { return 0; }

private:
    AUTOP_CUSTOMED_PARAMS_LIST_T m_custom{};
    std::atomic<int> m_runType = kAutopOrdinary;
    std::atomic<int> m_running = 0;
};
