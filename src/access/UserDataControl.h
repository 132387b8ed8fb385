#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/util/JobThread.h"
#include "platform/util/Singleton.h"

/// Turns the older stand-alone keys into users, which are all that authentication reads: every stored key once, at
/// the first start, and a platform's keys whenever it delivers them. The work is done in the background, each run as
/// one transaction of the store. Any thread may call it.
class UserDataControl : public Singleton<UserDataControl> {
public:
    static constexpr const char* kMigrationMarker = "/config/Door/Key/OldDataTransSuccess";

    void Init() {}

    /// Ends the admin-card mode, and starts the migration unless it has been done.
    void Start();

    /// Replaces the platform's users and schedules by those that its keys give, after any run that is under way, and
    /// then calls `onConverted` on the worker's thread if the store took them. A refused run calls nothing.
    void StartTransCloud(std::function<void()> onConverted = {});

    /// The platform delivers users itself, so its keys are left alone until it sends keys again.
    void SetDistributedFlag();

    /// The source of the records that the configured platform delivers; `source::kLocal` when there is none.
    static int GetSourceType();

private:
    enum class Run { StoredKeys, CloudKeys };

    void OnTransDataRun();
    void OnTransCloudRun();

    std::atomic<bool> m_distributed = false;
    std::atomic<bool> m_cloudRunRequested = false;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_onConverted;  ///< Of the keys that are merged and wait for their run.
    JobThread<Run> m_runs;
};

inline UserDataControl* GetUserDataControl() {
    return UserDataControl::GetInstance();
}
