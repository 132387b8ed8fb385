#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "common/Lock.h"
#include "doors/FloorLabels.h"
#include "platform/config/Lifts.h"
#include "platform/util/Singleton.h"
#include "platform/util/WorkQueue.h"

struct FLOOR_CTRL_DATA_T;

/// Releases lift floors for people who were let in, and opens and closes them in an emergency. Lifts with an address
/// are reached by action URLs, the others through the management client. Any thread may call it.
class CLiftControl : public Singleton<CLiftControl> {
public:
    CLiftControl();

    int Init();
    int ReloadCfg();

    /// The lift type. Requests are worth building only while it is not 0.
    int GetLiftControlEnabled() const;
    bool GetCloudLiftEnabled() const;

    /// Queues a person's request for the sender.
    void SendLiftData(const FLOOR_CTRL_DATA_T& request);
    /// Ends an all-floors release, when its timer has run out.
    void SendMsgCloseAllFloors();

    // `floors` holds labels between semicolons. These return 0 when the command was delivered, else -1.
    int OnEmergencyOpenFloorsByConfig(const std::string& mac, const std::string& ip, const std::string& floors,
                                      const std::string& eventId);
    int OnEmergencyCloseFloorsByConfig(const std::string& mac, const std::string& ip, const std::string& floors,
                                       const std::string& eventId);
    void OnEmergencyOpenAllFloors();

private:
    struct Settings {
        int type = 0;
        int cloudLift = 0;
        std::string firstAddresses;
        int firstPort = 0;
        std::string secondAddresses;
        int secondPort = 0;
        std::string user;
        std::string password;
        FloorLabels labels;
        int startFloor = 0;  ///< The id of the floor that every request releases; 0 or less for none.
    };
    struct Request {
        std::string floors;
        std::string userId;
        std::string liftMacs;
    };
    /// A lift controller on the network.
    struct Controller {
        std::string address;
        int port;
        int holdDelay;
    };

    static Settings LoadSettings();
    std::shared_ptr<const Settings> CurrentSettings() const;

    void SendRequests();
    void OnSendLiftData(const Request& request);
    void SendToAddressLists(const Settings& settings, std::span<const int> floors);
    void SendToLX70(const Settings& settings, const Request& request, std::span<const int> floors);
    void SendToStoredLift(const Settings& settings, const ElevatorInfo& lift, const std::string& userId,
                          std::span<const int> floors);
    void SendLiftStartFloor(const Settings& settings, const Controller& controller);
    void OnSendLiftDataToTolmek(const Settings& settings, std::span<const int> floors, const Controller& controller);
    void FireFloorEvent(int event, const Settings& settings, int floor, const Controller& controller);
    void Fire(int event, const std::string& parameters);

    mutable CLock m_lock;
    /// Replaced whole, so that each request sees one version.
    std::shared_ptr<const Settings> m_settings;
    std::atomic<unsigned> m_eventCount = 0;
    WorkQueue<Request> m_requests;
    Worker m_sender;
};

inline CLiftControl* GetLiftControl() {
    return CLiftControl::GetInstance();
}

/// Rebuilds the platform's lift tables at once, so that the next lift request finds them, and writes their floor names
/// for the web server behind the loop that moves the relays (`CWritesBehind`), in turn with the file's removal.
void RebuildLiftData();
/// Removes the floor names' file, in turn with its writes.
void ForgetFloorNames();
