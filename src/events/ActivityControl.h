#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "common/records/Access.h"
#include "common/records/Activity.h"
#include "common/records/Reader.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

struct DCLIENT_REPORT_ACTIVITY_T;

/// Where the camera process stores the device's own captures.
inline constexpr const char* kCaptureFolder = "/data/jpeg/";

std::string CapturePath(std::string_view name);
std::string ExternalPicturePath(std::string_view name);
/// Where the camera's picture for one activity is stored until it is renamed. Activities in the same second share
/// the picture's name, never this path.
std::string NewExternalPicturePath(std::string_view name);
/// The device's MAC address without its colons.
std::string MacInPictureNames();

struct CaptureFile {
    std::string name;  ///< As it is reported.
    std::string path;
};

/// Something that happened at a door, as its caller knows it:
///
///     OnActivityEvent({.type = ACTIVITY_EVENT_TYPE_E::Rfcard, .initiator = code, .perId = id, .relays = "13"});
struct Activity {
    ACTIVITY_EVENT_TYPE_E type{};
    ActivityResult result = ActivityResult::Success;
    std::string_view initiator;      ///< The credential as presented, the remote party or the input's name.
    bool namesOnly = false;          ///< Name the pictures and fetch the external one, but queue nothing.
    CaptureFile* capture = nullptr;  ///< Receives the name and path of the device's own capture.
    std::string_view perId;
    std::string_view relays;
    uint32_t area = 0;  ///< The user's anti-passback area.
    READER_TYPE_T reader = kInternalReader;
    AccessFailure failDetailCode = AccessFailure::None;
    int failType = 0;
    std::string_view traceId;  ///< When empty, that of the credential's attempt or a new one.
};

/// An activity that waits to be reported.
struct ACTIVITY_EVENT_T {
    ACTIVITY_EVENT_TYPE_E type{};
    ActivityResult result = ActivityResult::Success;
    CaptureFile capture;
    std::string initiator;
    std::string perId;
    std::string relays;
    uint32_t area = 0;
    std::string entryMode;
    AccessFailure failDetailCode = AccessFailure::None;
    int failType = 0;
    CaptureFile externalPicture;
    std::string traceId;
    uint32_t time = 0;  ///< UTC seconds of the event; 0 for the time at which it is queued.
};

/// Reports accesses, captured calls and motion to the management client, once a second, each after waiting up to five
/// seconds for the external camera's picture. Any thread may raise an activity; `OnTimer` belongs to the loop thread.
class CActivityControl : public Singleton<CActivityControl> {
public:
    /// Empties the capture folder.
    CActivityControl();

    /// Names the pictures, logs a refusal, queues the report and asks the external camera for its picture. Returns -1
    /// for an access while the door log is off, and otherwise 0.
    int OnActivityEvent(const Activity& activity);

    /// Queues a report exactly as it is given. Returns 0.
    int AddEvent(ACTIVITY_EVENT_T event);

    void OnTimer(uint32_t timerId);

    // An open activity is a report that has not been acknowledged. Its retransmission is `CEventReportControl`'s work.

    /// The client has accepted the oldest one.
    void ReSetCurOpenActivity();
    /// The client has refused the oldest one. Returns -1 when there is none.
    int AddOpenActivityToReTransFile();
    /// The acknowledgement timer has run out: gives up all of them.
    void AbandonOpenActivities();

    /// For each door of `relays` that the reader serves, in door order: "1" at its entry side, "0" at its exit side.
    static std::string ProcessAccessMode(READER_TYPE_T reader, bool success, std::string_view relays);
    static void PrintFailedDetailLog(ACTIVITY_EVENT_TYPE_E type, AccessFailure failDetail);

    static std::string GetCaptureFileName(ACTIVITY_EVENT_TYPE_E type, int index = 0, bool thirdCam = false);

    /// Moves the file to the external camera's folder under a name that signs its content. Returns 0 or -1; when the
    /// move fails, `file` holds the new path and name all the same and the picture is deleted.
    static int ModifyCaptureFileName(ACTIVITY_EVENT_TYPE_E type, CaptureFile& file, bool thirdCam);

    /// Hands a picture or an offline log to the uploader of the connected platform. Returns 0, or -1 after deleting a
    /// file that has nowhere to go.
    static int SendCaptureFile(const std::string& path, const std::string& name, bool isLog);

private:
    static constexpr int kPictureChecks = 5;

    struct Pending {
        ACTIVITY_EVENT_T event;
        int checksLeft = kPictureChecks;
    };

    void ProcessEvent();
    static bool CheckPicture(Pending& pending);
    void ReportEvent(const ACTIVITY_EVENT_T& event);
    void SetCurOpenActivity(const DCLIENT_REPORT_ACTIVITY_T& report);
    void AddOpenActivityToList(uint32_t sequence);
    std::optional<uint32_t> TakeOldestOpenActivity();

    int m_ticks = 0;
    CLock m_walkLock;  ///< Keeps the reports in order. Taken before the other two.
    CLock m_lock;
    std::list<Pending> m_pending;
    std::atomic<bool> m_stopped = false;
    CLock m_openLock;
    std::deque<uint32_t> m_openActivities;  ///< Their sequence numbers, oldest first.
    Worker m_stopWatcher;                   ///< Sleeps until the device stops, then reports what is pending.
};

inline CActivityControl* GetActivityControlInstance() {
    return CActivityControl::GetInstance();
}
