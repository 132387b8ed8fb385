#include "access/UserDataControl.h"

#include "common/items/Management.h"
#include "platform/config/KeyMigration.h"
#include "platform/config/Users.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

void UserDataControl::Start() {
    m_runs.Start("KeyMigration", [this](Run run) { run == Run::StoredKeys ? OnTransDataRun() : OnTransCloudRun(); });
    if (FileExists(kMigrationMarker)) {
        kt_log_info("%s-%s-%d Old data already trans", KT_HERE);
        cfg_keep_users_in_step();
        return;
    }
    m_runs.Add(Run::StoredKeys);
}

void UserDataControl::StartTransCloud(std::function<void()> onConverted) {
    kt_log_info("%s-%s-%d, Start Trans Cloud Data", KT_HERE);
    m_distributed = false;
    if (onConverted) {
        const std::lock_guard lock(m_mutex);
        m_onConverted.push_back(std::move(onConverted));
    }
    if (!m_cloudRunRequested.exchange(true))
        m_runs.Add(Run::CloudKeys);
}

void UserDataControl::SetDistributedFlag() {
    kt_log_info("user %s SetDistributedFlag", __func__);
    m_distributed = true;
}

int UserDataControl::GetSourceType() {
    switch (item::kConnectMode.ForOtherUse().Get()) {
    case kConnectFerd:
        return source::kFerd;
    case kConnectCloud:
    case kConnectUnknown:
        return source::kCloud;
    default:
        return source::kLocal;
    }
}

void UserDataControl::OnTransDataRun() {
    kt_log_info("%s-%s-%d:tid:%d\n", KT_HERE, kt_thread_gettid());
    const int keys = cfg_migrate_doorkeys({GetSourceType(), m_distributed});
    if (keys == 0)
        kt_log_info("%s-%s-%d:Old DoorKey is empty,don't need transfer\n", KT_HERE);
    if (keys < 0 || !TouchFile(kMigrationMarker))
        kt_log_err("%s-%s-%d: the keys were not migrated; the next start tries again", KT_HERE);
}

void UserDataControl::OnTransCloudRun() {
    m_cloudRunRequested = false;
    // A request that comes after this point has its own run, and this one converts the keys merged before it.
    std::vector<std::function<void()>> onConverted;
    {
        const std::lock_guard lock(m_mutex);
        onConverted.swap(m_onConverted);
    }
    const int keys = cfg_convert_cloud_doorkeys({GetSourceType(), m_distributed});
    if (keys == 0)
        kt_log_info("%s-%s-%d:Cloud DoorKey is empty,don't need transfer\n", KT_HERE);
    if (keys < 0) {
        kt_log_err("%s-%s-%d: the platform's keys were not converted; its users stay as they were", KT_HERE);
        return;
    }
    for (const std::function<void()>& converted : onConverted)
        converted();
}
