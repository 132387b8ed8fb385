#include "events/EventReportControl.h"

#include <unistd.h>

#include "events/ActionEventControl.h"
#include "events/OfflineDataControl.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr const char* kReportedPictureFolder = "/sdcard/capture/";

void DeletePicture(std::string_view name) {
    if (name.empty())
        return;
    const std::string path = kReportedPictureFolder + std::string(CActionEventControl::GetFileName(name));
    if (unlink(DevicePath(path).c_str()) == 0)
        kt_log_info("%s-%s-%d: Deleted picture: %s", KT_HERE, path.c_str());
    else
        kt_log_warn("%s-%s-%d: Failed to delete picture: %s", KT_HERE, path.c_str());
}

}  // namespace

void CEventReportControl::CEventReportCallbackImpl::OnEventComplete(const std::string& key, bool success,
                                                                    std::unique_ptr<ILogEntry> entry) {
    if (!success) {
        kt_log_warn("%s-%s-%d: Event seq=%s report failed, add to offline queue", KT_HERE, key.c_str());
        COfflineDataControl::GetInstance()->AddRetransLog(std::move(entry));
        return;
    }
    kt_log_info("%s-%s-%d: Event seq=%s report success", KT_HERE, key.c_str());
    ReportFields fields = entry->GetFields();
    DeletePicture(fields["PicName"]);
    DeletePicture(fields["TCPicName"]);
}

void CEventReportControl::Init() {
    const std::lock_guard lock(m_mutex);
    if (m_manager) {
        kt_log_warn("%s-%s-%d: EventReportManager already initialized", KT_HERE);
        return;
    }
    m_manager = std::make_unique<EventReportManager>();
    m_manager->RegisterCallback(&m_callback);
    kt_log_info("%s-%s-%d: EventReportManager initialized", KT_HERE);
}

int CEventReportControl::AddReportLogNode(std::string key, OFFLINE_DATA_TYPE kind, ReportFields fields) {
    IEventReportManager* manager = Manager();
    return manager ? manager->AddNode(std::move(key), kind, std::move(fields)) : -1;
}

void CEventReportControl::NotifyReportLogAck(std::string_view key) {
    if (IEventReportManager* manager = Manager())
        manager->Acknowledge(key);
}

uint32_t CEventReportControl::GetNextReportSequence() {
    const uint32_t sequence = ++m_lastSequence;
    return sequence != 0 ? sequence : ++m_lastSequence;
}

void CEventReportControl::Forget() {
    if (IEventReportManager* manager = Manager())
        manager->Forget();
}

IEventReportManager* CEventReportControl::Manager() const {
    const std::lock_guard lock(m_mutex);
    if (!m_manager)
        kt_log_err("%s-%s-%d: EventReportManager not initialized", KT_HERE);
    return m_manager.get();
}
