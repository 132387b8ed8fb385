#include "events/EventReportControl.h"

#include <unistd.h>

#include <charconv>
#include <mutex>
#include <string>

#include "common/items/Management.h"
#include "events/ActionEventControl.h"
#include "events/OfflineDataControl.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr const char* kReportedPictureFolder = "/sdcard/capture/";
/// Sequences that are kept in the store at once, so that the store is written once for each block of reports.
constexpr uint32_t kSequenceBlock = 1000;

uint32_t SequencesKept() {
    const std::string kept = item::kReportSequencesKept.Get();
    uint32_t last = 0;
    std::from_chars(kept.data(), kept.data() + kept.size(), last);
    return last;
}

/// Keeps the sequences up to `last` in the store as used, unless a keeping that came first kept more. One at a time.
void KeepSequencesUpTo(uint32_t last) {
    static auto* const keeping = new std::mutex;  // Never destroyed: the writer may still keep as the process exits.
    const std::lock_guard lock(*keeping);
    if (last <= SequencesKept())
        return;
    if (cfg_store_string(item::kReportSequencesKept.section, item::kReportSequencesKept.key, std::to_string(last)) != 0)
        kt_log_err("%s-%s-%d: the report sequences up to %u could not be kept", KT_HERE, last);
}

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
    const std::string storedId = m_control.TakeStoredId(key);
    if (!success) {
        kt_log_warn("%s-%s-%d: Event seq=%s report failed, add to offline queue", KT_HERE, key.c_str());
        if (storedId.empty())
            COfflineDataControl::GetInstance()->AddRetransLog(std::move(entry));
        else
            COfflineDataControl::GetInstance()->ReleaseRetransLog(storedId);
        return;
    }
    kt_log_info("%s-%s-%d: Event seq=%s report success", KT_HERE, key.c_str());
    COfflineDataControl::GetInstance()->DropRetransLogsThen(storedId.empty() ? LogIds{} : LogIds{storedId},
                                                            [fields = entry->GetFields()]() mutable {
                                                                DeletePicture(fields["PicName"]);
                                                                DeletePicture(fields["TCPicName"]);
                                                            });
}

void CEventReportControl::Init() {
    const std::lock_guard lock(m_mutex);
    if (m_manager) {
        kt_log_warn("%s-%s-%d: EventReportManager already initialized", KT_HERE);
        return;
    }
    {
        const std::lock_guard sequences(m_sequenceMutex);
        ReadSequences();  // At the start, so that the first report does not wait for the disk.
    }
    m_manager = std::make_unique<EventReportManager>();
    m_manager->RegisterCallback(&m_callback);
    kt_log_info("%s-%s-%d: EventReportManager initialized", KT_HERE);
}

int CEventReportControl::AddReportLogNode(std::string key, OFFLINE_DATA_TYPE kind, ReportFields fields,
                                          std::function<void()> send) {
    if (!Manager() || key.empty()) {
        SendInTurn(std::move(send));
        return -1;
    }
    auto entry = std::make_unique<DefaultLogEntry>(kind, fields);
    COfflineDataControl::GetInstance()->KeepRetransLog(
        std::move(entry), [this, key = std::move(key), kind, fields = std::move(fields),
                           send = std::move(send)](std::optional<std::string> storedId) mutable {
            AwaitAcknowledgement(std::move(key), kind, std::move(fields), storedId.value_or(""));
            send();
        });
    return 0;
}

/// Before the send, so that the acknowledgement cannot overtake it.
void CEventReportControl::AwaitAcknowledgement(std::string key, OFFLINE_DATA_TYPE kind, ReportFields fields,
                                               std::string storedId) {
    {
        const std::lock_guard lock(m_storedMutex);
        m_storedIds[key].push_back(storedId);
    }
    if (Manager()->AddNode(key, kind, std::move(fields)) != 0 && TakeStoredId(key) == storedId && !storedId.empty())
        COfflineDataControl::GetInstance()->DropRetransLogs({storedId});
}

std::string CEventReportControl::TakeStoredId(const std::string& key) {
    const std::lock_guard lock(m_storedMutex);
    const auto found = m_storedIds.find(key);
    if (found == m_storedIds.end())
        return {};
    std::string id = std::move(found->second.front());
    found->second.pop_front();
    if (found->second.empty())
        m_storedIds.erase(found);
    return id;
}

void CEventReportControl::SendInTurn(std::function<void()> send) {
    COfflineDataControl::GetInstance()->DropRetransLogsThen({}, std::move(send));
}

void CEventReportControl::NotifyReportLogAck(std::string_view key) {
    if (IEventReportManager* manager = Manager())
        manager->Acknowledge(key);
}

void CEventReportControl::ReadSequences() {
    if (m_sequencesRead)
        return;
    m_sequencesRead = true;
    m_lastSequence = SequencesKept();
    KeepSequencesFrom(m_lastSequence + 1);
}

uint32_t CEventReportControl::GetNextReportSequence() {
    const std::lock_guard lock(m_sequenceMutex);
    ReadSequences();
    if (m_sequencesLeft == kSequenceBlock / 2)
        KeepNextBlock();
    if (m_sequencesLeft == 0)
        m_sequencesLeft = kSequenceBlock;  // The block whose keeping did not come through is used all the same.
    --m_sequencesLeft;
    if (++m_lastSequence == 0)
        ++m_lastSequence;
    return m_lastSequence;
}

void CEventReportControl::KeepSequencesFrom(uint32_t first) {
    // A block that cannot be stored is used all the same: only a restart before the next block could repeat one.
    KeepSequencesUpTo(first + kSequenceBlock - 1);
    m_sequencesLeft = kSequenceBlock;
}

void CEventReportControl::KeepNextBlock() {
    // Half a block ahead, on the offline store's writer, since the caller may be the loop that moves the relays: the
    // next block is in the store long before its first sequence is drawn.
    const uint32_t last = m_lastSequence + m_sequencesLeft + kSequenceBlock;
    m_sequencesLeft += kSequenceBlock;
    SendInTurn([last] { KeepSequencesUpTo(last); });
}

void CEventReportControl::Forget() {
    COfflineDataControl::GetInstance()->FinishWrites();
    if (IEventReportManager* manager = Manager())
        manager->Forget();
    const std::lock_guard lock(m_storedMutex);
    m_storedIds.clear();  // The offline store is erased next.
}

IEventReportManager* CEventReportControl::Manager() const {
    const std::lock_guard lock(m_mutex);
    if (!m_manager)
        kt_log_err("%s-%s-%d: EventReportManager not initialized", KT_HERE);
    return m_manager.get();
}
