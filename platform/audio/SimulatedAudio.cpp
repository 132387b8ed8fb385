#include "platform/audio/SimulatedAudio.h"

#include <mutex>

#include "platform/util/Text.h"

using audio::State;

namespace {

struct Engine {
    std::mutex mutex;
    State state;
    audio::Observer observer;
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

void Perform(std::string_view call, const std::function<void(State&)>& change = nullptr) {
    Engine& engine = TheEngine();
    const std::lock_guard lock(engine.mutex);
    if (change)
        change(engine.state);
    if (engine.observer)
        engine.observer(call);
}

template <class Field, class Value>
void Perform(std::string_view call, Field State::*field, Value value) {
    Perform(call, [&](State& state) { state.*field = value; });
}

}  // namespace

void audio::SetObserver(Observer observer) {
    const std::lock_guard lock(TheEngine().mutex);
    TheEngine().observer = std::move(observer);
}

void audio::PowerOn() {
    const std::lock_guard lock(TheEngine().mutex);
    TheEngine().state = {};
}

State audio::Snapshot() {
    const std::lock_guard lock(TheEngine().mutex);
    return TheEngine().state;
}

void voicectrl_system_start() {
    Perform("system_start", &State::started, true);
}

void voicectrl_set_mode(int voiceMode) {
    Perform(Format("set_mode %d", voiceMode), &State::voiceMode, voiceMode);
}

void voicectrl_set_volume(int level) {
    Perform(Format("set_volume %d", level), &State::volume, level);
}

void voicectrl_ring_on(int mode, std::string_view file) {
    Perform(Format("ring_on %d ", mode).append(file), &State::ring, file);
}

void voicectrl_ring_off() {
    Perform("ring_off", &State::ring, std::nullopt);
}

void voicectrl_tone_on(int tone) {
    Perform(Format("tone_on %d", tone), &State::tone, tone);
}

void voicectrl_tone_off() {
    Perform("tone_off", &State::tone, std::nullopt);
}

void voicectrl_play_dtmf(int tone) {
    Perform(Format("play_dtmf %d", tone));
}

void voicectrl_start_boot_warning() {
    Perform("start_boot_warning");
}

void voicectrl_start_ip_warning() {
    Perform("start_ip_warning", &State::announcingAddress, true);
}

void voicectrl_stop_ip_warning() {
    Perform("stop_ip_warning", &State::announcingAddress, false);
}

void voicectrl_start_talking(int callId, const void* /*voiceParams*/) {
    Perform(Format("start_talking %d", callId), [&](State& state) { state.talkingCalls.insert(callId); });
}

void voicectrl_hold_talking(int callId) {
    Perform(Format("hold_talking %d", callId), [&](State& state) { state.talkingCalls.erase(callId); });
}

void voicectrl_stop_talking(int callId) {
    Perform(Format("stop_talking %d", callId), [&](State& state) {
        std::erase_if(state.talkingCalls, [&](int talking) { return callId < 0 || talking == callId; });
    });
}

int voicectrl_send_dtmf(int callId, int digit) {
    bool carriesVoice = false;
    Perform(Format("send_dtmf %d %d", callId, digit),
            [&](State& state) { carriesVoice = state.talkingCalls.contains(callId); });
    return carriesVoice ? 0 : -1;
}

void voicectrl_mute() {
    Perform("mute", &State::muted, true);
}

void voicectrl_unmute() {
    Perform("unmute", &State::muted, false);
}

void voicectrl_start_conf() {
    Perform("start_conf", &State::inConference, true);
}

void voicectrl_stop_conf() {
    Perform("stop_conf", &State::inConference, false);
}

void voicectrl_start_echoing() {
    Perform("start_echoing", &State::echoing, true);
}

void voicectrl_stop_echoing() {
    Perform("stop_echoing", &State::echoing, false);
}
