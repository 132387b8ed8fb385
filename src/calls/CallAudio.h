#pragma once

#include <string_view>

#include "common/records/Call.h"

/// The part of call logic that drives the audio outside a call's own voice: the voice path, rings, tones and volumes.
/// Operations return 0 unless they say otherwise.
class CallAudio {
public:
    /// As a volume: the stored one.
    static constexpr int kStoredVolume = -1;
    /// The ring mode of an incoming call, which this model announces with its warning sound.
    static constexpr int kRingModeCall = 1;

    virtual ~CallAudio() = default;

    /// Takes a `VoiceMode`.
    virtual int SetVoiceMode(int mode);
    int ForceSetVoiceModeToHandFree() { return CallAudio::SetVoiceMode(kVoiceModeHandsFree); }
    virtual int GetVoiceMode() const { return m_voiceMode; }
    virtual int GetCurVoiceModeList() const { return 0; }
    int SetHeadsetMode(bool on);
    bool GetHeadsetMode() const;

    /// Silent while the key volume is off.
    int KeyPlayDtmf(int digit);
    int PlayDtmf(int digit);
    /// The tone goes on while a round-robin call has numbers left to try.
    int PlayTone(bool on, int tone = 0);
    bool GetPlayToneMode() const { return m_playsTone; }
    int PlayRing(bool on, int mode = 0, std::string_view file = {}, bool applyVolume = false);
    /// The loop-back of the microphone to the speaker, for the factory test.
    int StartEcho(bool on);
    bool IsEchoing() const { return m_echoing; }
    /// A call's voice, a ring or a tone is about to start: no loop-back may run through it.
    void EndEchoForCall();

    // The volumes of the present voice mode, 1 to 15. A setter stores the volume, or takes the stored one in place of
    // one that is out of range, applies it and returns it.
    virtual int GetTalkVolume() const;
    virtual int GetToneVolume() const;
    int SetTalkVolume(int volume) { return SetTalkVolumeShowProgress(volume, 0); }
    int SetToneVolume(int volume) { return SetToneVolumeShowProgress(volume, 0); }
    virtual int SetTalkVolumeShowProgress(int volume, int showProgress);
    virtual int SetToneVolumeShowProgress(int volume, int showProgress);

    /// 0 to 15.
    int GetRingVolume() const;
    int GetRingVol() const { return GetRingVolume(); }
    /// Volume 0 leaves the device's level as it is.
    int SetRingVolume(int volume, bool save);

    /// Takes the device's own level, 0 to 35.
    int SetVolume(int level);

private:
    int m_voiceMode = kVoiceModeHandset;
    bool m_playsTone = false;
    bool m_echoing = false;
};
