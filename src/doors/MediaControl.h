#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "common/Lock.h"
#include "doors/Speaker.h"
#include "platform/util/Singleton.h"
#include "platform/util/Worker.h"

/// Plays prompt files on the loudspeaker, one after another: the spoken IP address, the alarm sound and the lockdown
/// warning. Without a sound card it stays silent. Any thread may call it, and no call waits for the sound.
class MediaControl : public Singleton<MediaControl> {
public:
    // These two belong to the loop thread.
    int Init();
    int ReloadCfg();

    /// Queues the file at a device path; or cuts the one being played and empties the queue.
    int PlayRing(bool play, std::string_view path = {});

    /// Starts the announcement, or stops the running one. It is refused, with -1, during the alarm sound.
    int PlayIPAddress();

    int PlayAlarm(bool on);
    /// The alarm sound for two seconds.
    void PlayLockDownAlarm(bool on);
    bool IsAlarmSoundOn() const;

    /// Dotted quads with leading zeros allowed: the rule of the device's own address for calls.
    static bool IsValidIPv4Address(std::string_view text);
    /// Valid, and neither "0.0.0.0" nor "0.0.0.1".
    static bool IsPlayableIPAddress(std::string_view text);

private:
    struct Prompt {
        std::string path;
        uint64_t cuts;  ///< `m_cuts` when it was queued.
    };

    /// Runs `play`, under the lock, whenever `wanted` is set.
    void Serve(const bool& wanted, void (MediaControl::*play)());
    void PlayAudioRUN();
    std::optional<Prompt> NextPrompt();
    void Play(const Prompt& prompt);

    // The caller holds the lock.
    void Queue(std::string_view path);
    void Cut();
    void PlayIPAddressFile();
    bool Say(std::string_view word, uint64_t announcement);
    void PlayAlarmFile();

    mutable CLock m_lock;
    Condition m_changed;
    std::deque<Prompt> m_prompts;
    std::atomic<uint64_t> m_cuts = 0;  ///< How often the playback was cut.
    bool m_hasSpeaker = false;
    bool m_announcing = false;
    uint64_t m_announcements = 0;  ///< How many were started.
    bool m_alarmOn = false;
    uint64_t m_alarms = 0;  ///< How many were started.

    int m_volumeLevel = -1;
    std::atomic<int> m_ipRepeatCount = 1;
    Speaker m_speaker;
    Worker m_playback;
    Worker m_announcer;
    Worker m_alarm;
};

inline MediaControl* GetMediaControl() {
    return MediaControl::GetInstance();
}
