#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/items/Access.h"
#include "common/items/Management.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/messages/Door.h"
#include "common/messages/Management.h"
#include "common/records/Access.h"
#include "events/DoorHistoryControl.h"
#include "events/ManagementReports.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/Schedules.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"

/// A door station with ways to store any user and to see what a credential led to.
class Access : public DoorStation {
protected:
    static constexpr int kEveryUnlockType = 0x125;

    /// Stores a user whose card is "00" + `hex`, on schedule 1001 for relay 1 until `change` says otherwise.
    void StoreUser(const std::string& id, const std::string& hex, const std::string& pin,
                   const std::function<void(USER_DATA_T&)>& change = nullptr) {
        USER_DATA_T* head = nullptr;
        USER_DATA_T& user = ChainBuilder(head).Add({.SourceType = source::kLocal, .ScheduleRelay = "1001-1;"});
        const UserList owner(head);
        CopyText(user.PerID, id);
        CopyText(user.Name, id);
        AddCode(user.pICKey, "00" + hex);
        AddCode(user.pPrivateKey, pin);
        if (change)
            change(user);
        ASSERT_EQ(cfg_add_doorusers(&user), 0);
    }

    static NEW_DOOR_KEY_T& AddCode(NEW_DOOR_KEY_T*& list, std::string_view code) {
        NEW_DOOR_KEY_T& key = ChainBuilder(list).Add({.AlwaysValid = 1});
        CopyText(key.Code, code);
        return key;
    }

    void ShowPlate(const std::string& plate) {
        Receive(MSG_CTRL_DOORPHONE_LICENSE_PLATE_INPUT, 0, 0, plate.c_str(), plate.size() + 1);
    }

    /// The relays that move because of an action. They are closed again afterwards.
    std::string RelaysAfter(const std::function<void()>& action) {
        RestartTimeline();
        action();
        Advance(7s);
        return MovedRelays();
    }
    std::string RelaysOfCard(std::string_view hex, char reader = 'A') {
        return RelaysAfter([&] { Swipe(reader, hex); });
    }
    std::string RelaysOfPin(std::string_view digits, char reader = 'A') {
        return RelaysAfter([&] { EnterPin(reader, digits); });
    }

    static std::vector<DoorHistoryRow> History() {
        GetDoorHistoryControl()->Flush();
        return cfg_get_ic_history();
    }

    /// The newest entry of the door history, as "NAME CODE TYPE opened RELAYS" or "NAME CODE TYPE refused FAILURE".
    static std::string LastEntry() {
        const std::vector<DoorHistoryRow> rows = History();
        if (rows.empty())
            return "none";
        const DoorHistoryRow& row = rows.back();
        const std::string outcome = row.result ? "opened " + row.relays : Format("refused %d", row.failure);
        return Format("%s %s %d %s", row.name.c_str(), row.code.c_str(), row.type, outcome.c_str());
    }

    /// What the platform was told, as "TYPE RESULT CODE RELAYS FAILURE".
    std::vector<std::string> Activities() const {
        std::vector<std::string> reports;
        for (const SentMessage& message : Sent(peer::kManagement, MSG_P2D_REPORT_ACTIVITY)) {
            const auto report = message.As<DCLIENT_REPORT_ACTIVITY_T>();
            reports.push_back(Format("%d %d %s %s %d", static_cast<int>(report.nType),
                                     static_cast<int>(report.nResponse), report.szInitiator, report.szRelay,
                                     static_cast<int>(report.nFailDetailCode)));
        }
        return reports;
    }
};
