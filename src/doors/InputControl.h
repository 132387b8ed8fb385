#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "common/Lock.h"
#include "common/items/Management.h"
#include "common/records/Alarm.h"
#include "common/records/Relay.h"
#include "doors/Inputs.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// Watches the door sensors, exit buttons and auxiliary inputs: logs and reports their changes, works the relays bound
/// to them, and raises their alarms. Any thread may call it. Only `Init`, `ReloadCfg` and `OnInputEvent` take the
/// state lock, which comes before the locks of the alarms and the relays.
class CInputControl : public Singleton<CInputControl> {
public:
    void Init();
    void ReloadCfg();

    /// A level change, by its device-event code. Codes that name no input are ignored.
    void OnInputEvent(int code, int level);

    /// Opens a relay on behalf of an input and records it; the caller has consulted the interlock.
    void TrigRelay(int relay, int input) const;
    /// Records that an interlock kept an input from opening a relay.
    void OnInputRelayInterlocked(int relay, int input, bool byServer = false) const;

    void ReportInputStatus() const;
    /// A digit for each exit button: 0 at rest, 1 pressed, 2 not reported.
    std::string GetReportInputStatus() const;
    /// Whether each of the first `count` inputs stands at its trigger level, switched on or not.
    void GetInputOpenStatus(bool* out, int count) const;

    int GetInputLevel(int input) const;
    int GetInputTrigLevel(int input) const { return m_inputs.at(input).triggerLevel; }
    bool GetInputOpenMode(int input) const { return m_inputs.at(input).enabled; }
    /// Whether the input stands at its trigger level. A sensor whose trigger level is unknown shows its door open.
    bool IsTriggered(int input) const;
    /// The relay, 1 to 8, that the input was set to open when its delay last ran out; 0 for none.
    int GetInputOpenRelay(int input) const { return m_inputs.at(input).openedRelay; }
    /// The input of a relay's door-sensor setting, or `kNoInput`.
    static int GetInputDoorSensorMap(int sensor);

    void SetTimeAlertTriggered(int input, bool on);
    bool GetTimeAlertTriggered(int input) const;
    void SetBreakInTriggered(int input, bool on);
    bool GetAlarmBreakInTriggered(int input) const;
    /// The sensors of a door, 1 to 8, whose break-in alarm is raised.
    std::vector<int> GetBreakInRelayIdToInputId(int relayNumber) const;

    /// Gives an alarm record its pending alarm id. Returns 0 or -1.
    int PrepareTrackedAlarmMsg(DCLIENT_ALARM_MSG_T& msg) const;
    /// Raises the tamper alarm for a board that has an acceleration sensor.
    int GSensorEvent(int value) const;

    /// Calls the number set for motion detection. Returns the dial result; 1 when the phone is busy, 0 without number.
    /// Like every call, it belongs to the loop thread.
    int InputSipCall() const;

    enum class SnapshotKind { Ftp = 0, Smtp = 1, Tftp = 2 };
    static std::string GetSnapshotPath(SnapshotKind kind);

private:
    static constexpr int kIdle = -1;

    struct Input {
        // Read without the state lock.
        std::atomic<bool> enabled = false;
        std::atomic<int> triggerLevel = 0;
        std::atomic<bool> reported = false;
        std::atomic<int> doorRelay = 0;  ///< The door, 1 to 8, that this sensor guards.
        std::atomic<int> openedRelay = 0;
        std::atomic<bool> breakInRaised = false;
        std::atomic<bool> timeAlertRaised = false;

        int level = 1;
        int64_t countdown = kIdle;  ///< The ticks left of the delay; 0 once it has run out.
        int delaySeconds = 0;
        int openRelay = 0;
        int closeRelay = 0;
        bool email = false;
        bool actionUrl = false;
        bool localEmergency = false;
        bool opensDoors = false;  ///< Its relay and its emergencies may open doors.
        bool breakInEnabled = false;
        bool timeoutEnabled = false;
        bool reportTimeout = false;
        bool closeAtRestore = false;

        bool WorksRelays() const { return openRelay > 0 || closeRelay > 0; }
    };

    bool LoadInput(int input);
    void DropUnfitBindings();
    void ApplyMonitorType(bool inputsChanged);
    void LoadBreakIn(int input);

    void LogChange(int input, int level) const;
    void ReportChange(int input, int level) const;
    void UpdateLedState() const;
    void OnTriggered(int input);
    void OnReleased(int input);
    void OnThreadRun();
    void Tick(int input);
    void WorkRelays(int input) const;
    void OpenUnlessInterlocked(int relay, int input) const;

    void Record(int input, int relay, const RelayOutcome& outcome, std::string_view traceId) const;
    void AddOpenDoorHistory(int input, int relay, const RelayOutcome& outcome, int serverAnswer = 0) const;

    void OnActionEvent(int input) const;
    void StartLocalEmergency(int input) const;
    void OnAlarmDoorOpened(int input);
    void CheckTimeAlert(int input) const;
    void StartCheckBreakIn(int input, int doorRelay);

    CLock m_stateLock;
    std::array<Input, kInputCount> m_inputs;
    int m_tamperInput = kNoInput;
    int m_localEmergencyAction = 0;
    std::atomic<int> m_monitorType = kMonitorNone;
    Worker m_thread;
};

inline CInputControl* GetInputControl() {
    return CInputControl::GetInstance();
}
