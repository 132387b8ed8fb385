#include "events/OfflineAdapters.h"

#include <cstdio>
#include <random>

#include "common/messages/Management.h"
#include "events/ManagementReports.h"
#include "platform/config/RetransLog.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Text.h"

namespace {

constexpr int kNoticeDigits = 9;

uint32_t NoticeNumber(std::string_view fileMd5) {
    uint32_t hash = 0;
    for (const char character : fileMd5)
        hash = hash * 31 + static_cast<uint32_t>(static_cast<signed char>(character));
    // A generator of its own: seeding the shared one with a hash would make trace ids repeat.
    std::mt19937 generator(hash);
    uint32_t number = 0;
    for (int digit = 0; digit < kNoticeDigits; ++digit)
        number = number * 10 + static_cast<uint32_t>(generator() % 10);
    return number;
}

}  // namespace

void COfflineLogger::Log(LogLevel /*level*/, const char* format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    kt_log_err("%s", line);
}

void COfflineLogger::LogV(LogLevel /*level*/, const char* format, va_list /*arguments*/) {
    kt_log_err("%s", format);
}

LogEntries COfflineDataImporter::ReadLegacyData(unsigned offset, unsigned count) {
    const RetransLogList nodes{cfg_get_retrans_log(offset, count)};
    LogEntries entries;
    for (const ACTIVITY_REPORT_NODE_T& node : Linked(nodes)) {
        entries.push_back(std::make_unique<DefaultLogEntry>(OFFLINE_DATA_TYPE::Activity,
                                                            COfflineDataControl::ConvertActivityReportNodeToMap(node)));
    }
    return entries;
}

bool COfflineDataImporter::ClearLegacyData() {
    return cfg_clear_retrans_log() == 0;
}

int COfflineDataHandler::NotifyUploadedData(const LogIds& ids, const std::string& fileMd5,
                                            const std::string& fileName) {
    if (fileMd5.empty() || fileName.empty()) {
        kt_log_err("%s-%s-%d, uploaded empty file, not send sync.\n", KT_HERE);
        return -1;
    }
    DCLIENT_OFFLINE_DATA_UPLOADED_T notice{.nSeq = NoticeNumber(fileMd5)};
    CopyText(notice.szFileMd5, fileMd5);
    CopyText(notice.szFileName, fileName);
    m_control.AddSyncSeqLogIds(std::to_string(notice.nSeq), ids);
    return ipc_send(peer::kManagement, MSG_P2D_OFFLINE_DATA_UPLOADED, 0, 0, notice);
}

std::unique_ptr<IManagerConfig> COfflineDataHandler::GetManagerConfig() {
    return std::make_unique<COfflineConfig>(m_control);
}

std::unique_ptr<ILogger> COfflineDataHandler::GetLogger() {
    return std::make_unique<COfflineLogger>();
}

std::unique_ptr<ILegacyDataImporter> COfflineDataHandler::GetLegacyDataImporter() {
    return std::make_unique<COfflineDataImporter>();
}
