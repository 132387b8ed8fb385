#pragma once

#include "common/messages/Management.h"
#include "events/ManagementReports.h"
#include "platform/offline/LogStorage.h"
#include "support/DoorStation.h"

/// A door station whose management client the test plays.
class ReportingStation : public DoorStation {
protected:
    /// Longer than any report waits for its acknowledgement.
    static constexpr Duration kSilence = 12s;

    template <class Record>
    std::vector<Record> Reports(uint32_t id) const {
        std::vector<Record> records;
        for (const SentMessage& message : Sent(peer::kManagement, id)) {
            EXPECT_EQ(message.data.size(), sizeof(Record));
            records.push_back(message.As<Record>());
        }
        return records;
    }

    std::vector<DCLIENT_REPORT_ACTIVITY_T> Activities() const {
        return Reports<DCLIENT_REPORT_ACTIVITY_T>(MSG_P2D_REPORT_ACTIVITY);
    }

    void AnswerByKey(uint32_t id, const char* key, bool accepted) {
        Command("msg " + std::to_string(id) + " 0 0 68 0=" + (accepted ? "1" : "0") + " 4:" + key);
    }

    /// The value of one field in each entry of the offline store.
    static std::vector<std::string> Stored(const std::string& field) {
        std::vector<std::string> values;
        for (const StoredLog& log : SqliteLogStorage("/config/Door/Log/OfflineData.db").Read("", 100000))
            values.push_back(FieldsFromJson(log.fieldsJson)[field]);
        return values;
    }
};
