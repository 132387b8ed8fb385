#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/Audio.h"

// What the simulated audio engine is doing, for the host's console and the tests. Any thread may call it.

namespace audio {

struct State {
    bool started = false;
    int voiceMode = 0;
    int volume = 0;
    std::optional<std::string> ring;
    std::optional<int> tone;
    bool announcingAddress = false;
    std::set<int> talkingCalls;
    bool muted = false;
    bool inConference = false;
    bool echoing = false;
};

/// Told of each call as its name without "voicectrl_" and its arguments: "tone_on 3". It must not call the engine.
using Observer = std::function<void(std::string_view call)>;
void SetObserver(Observer observer);

void PowerOn();
State Snapshot();

}  // namespace audio
