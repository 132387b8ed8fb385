#include "host/Station.h"

#include <cerrno>
#include <cstring>

#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/Message.h"
#include "core/Control.h"
#include "core/DeviceEventControl.h"
#include "host/HostError.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/device/SimulatedCardInputs.h"
#include "platform/util/Singleton.h"
#include "readers/RFCardControl.h"

namespace {

constexpr Duration kTickPeriod = Duration(1s) / kTicksPerSecond;
/// Bounded, because the loop handles nothing more once it waits for a reboot.
constexpr Duration kCatchUpLimit = 400ms;
/// Longer than the second for which the card decider may sleep on after a call.
constexpr Duration kStageLimit = 2s;
constexpr Duration kStalledStageLimit = 20ms;

void PostIncoming(const IpcMessage& message) {
    CControl::GetInstance()->AddExternalMsg(message.id, message.wParam, message.lParam, message.data.data(),
                                            static_cast<int>(message.data.size()));
}

}  // namespace

Station::~Station() {
    set_quitflag(1);
    Worker::StopAll();
    ReleaseAllSingletons();
    CControl::ReleaseInstance();
    set_quitflag(0);
}

bool Station::Start() {
    CControl::GetInstance();
    if (!m_listener.Start(peer::kPhone, PostIncoming)) {
        if (Worker::StopRequested())
            return false;
        throw HostError("cannot listen on " + ipc_socket_path(peer::kPhone) + ": " + std::strerror(errno));
    }
    return m_loop.Start("Control", [this] { RunLoop(); }) && m_initialised.Wait() == 0 && FinishLeftImports();
}

bool Station::FinishLeftImports() {
    return GetUserControl()->WaitUntilImported(kForever) && GetICKeyControl()->WaitUntilImported(kForever);
}

void Station::CatchUp() {
    m_listener.WaitUntilIdle(kCatchUpLimit);
    CControl::GetInstance()->WaitUntilIdle(kCatchUpLimit);
}

void Station::FinishInput() {
    const auto loopIsIdle = [](Duration limit) { return CControl::GetInstance()->WaitUntilIdle(limit); };
    m_eventStage.Await([](Duration limit) { return GetDeviceEventControl()->WaitUntilIdle(limit); });
    m_cardStage.Await([](Duration limit) { return board::CardInputs::Get().WaitUntilIdle(limit); });
    m_cardDecisionStage.Await([](Duration limit) { return GetRFCardControl()->WaitUntilDecided(limit); });
    m_loopStage.Await(loopIsIdle);
    // What the handlers have announced comes back through the socket.
    m_listener.WaitUntilIdle(kCatchUpLimit);
    m_loopStage.Await(loopIsIdle);
}

void Station::Stage::Await(const std::function<bool(Duration)>& waitUntilIdle) {
    hasStalled = !waitUntilIdle(hasStalled ? kStalledStageLimit : kStageLimit);
}

void Station::RunLoop() {
    CControl* control = CControl::GetInstance();
    CControl::ShowVersion();
    control->Init(m_display.data(), kDisplayWidth, kDisplayHeight);
    m_ticker.Start("BaseTick", PostTicks);
    m_initialised.Set();
    control->Run();
}

void Station::PostTicks() {
    for (Duration due = Clock::Uptime() + kTickPeriod; Worker::SleepUntil(due);
         due = std::max(due + kTickPeriod, Clock::Uptime())) {
        // Before the tick: the loop must not get the chance to feed a watchdog that has already run out.
        board::CheckWatchdog();
        PostToLoop(MSG_TIMER, kBaseTick);
    }
}
