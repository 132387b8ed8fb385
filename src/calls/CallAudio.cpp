#include "calls/CallAudio.h"

#include <algorithm>

#include "calls/RobinCallControl.h"
#include "common/items/Calls.h"
#include "common/items/Phone.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "settings/Setting.h"

namespace {

constexpr int kLastHandsFreeMode = 5;
constexpr int kMaxDeviceLevel = 35;
constexpr int kNeutralOffset = 7;

enum Use { kTalk, kTone };

/// One volume, and the offset that turns it into the device's level.
struct Volume {
    IntItem level;
    IntItem offset;
    int min = 1;

    int Stored() const { return level.Get(); }
    int OrStored(int volume) const { return volume >= min && volume <= kMaxVolume ? volume : Stored(); }

    void Store(int volume) const {
        if (volume == Stored())
            return;
        level.Set(volume);
        SaveSection(level.section);
    }

    int DeviceLevel(int volume) const {
        return std::clamp(volume + offset.Get() - kNeutralOffset, min, kMaxDeviceLevel);
    }
};

constexpr Volume kRing{item::kRingVolume, item::kRingVolumeOffset, 0};

Volume VolumeOf(int voiceMode, Use use) {
    if (voiceMode == kVoiceModeHeadset)
        return {item::kHeadsetVolumes[use], item::kHeadsetVolumeOffsets[use]};
    if (voiceMode >= kVoiceModeHandsFree && voiceMode <= kLastHandsFreeMode)
        return {item::kHandsFreeVolumes[use], item::kHandsFreeVolumeOffsets[use]};
    return {item::kHandsetVolumes[use], item::kHandsetVolumeOffsets[use]};
}

int Apply(const Volume& setting, int wanted) {
    const int volume = setting.OrStored(wanted);
    setting.Store(volume);
    voicectrl_set_volume(setting.DeviceLevel(volume));
    return volume;
}

}  // namespace

int CallAudio::SetVoiceMode(int mode) {
    if (mode == kVoiceModeByHook && devctrl_get_hook() == 1)
        mode = GetHeadsetMode() ? kVoiceModeHeadset : kVoiceModeHandsFree;
    else if (mode == kVoiceModeByHook || mode == kVoiceModeReset)
        mode = kVoiceModeHandset;
    m_voiceMode = mode;
    voicectrl_set_mode(mode);
    return 0;
}

int CallAudio::SetHeadsetMode(bool on) {
    item::kHeadsetMode.Set(on ? 1 : 0);
    return SaveSection(section::kPhone);
}

bool CallAudio::GetHeadsetMode() const {
    return item::kHeadsetMode.Get() == 1;
}

int CallAudio::KeyPlayDtmf(int digit) {
    return CSetting::GetInstance()->GetKeyVolume() < 1 ? 0 : PlayDtmf(digit);
}

int CallAudio::PlayDtmf(int digit) {
    voicectrl_play_dtmf(digit);
    return 0;
}

int CallAudio::PlayTone(bool on, int tone) {
    if (!on && GetRobinCallControl()->IsEnable() && GetRobinCallControl()->GetQueueNum())
        return 0;
    m_playsTone = on;
    if (on) {
        EndEchoForCall();
        voicectrl_tone_on(tone);
    } else {
        voicectrl_tone_off();
    }
    return 0;
}

int CallAudio::PlayRing(bool on, int mode, std::string_view file, bool applyVolume) {
    if (on)
        EndEchoForCall();
    if (on && applyVolume)
        SetRingVolume(kStoredVolume, true);
    if (!on)
        voicectrl_ring_off();
    else if (mode == kRingModeCall)
        voicectrl_start_boot_warning();
    else
        voicectrl_ring_on(mode, file);
    return 0;
}

int CallAudio::StartEcho(bool on) {
    m_echoing = on;
    (on ? voicectrl_start_echoing : voicectrl_stop_echoing)();
    return 0;
}

void CallAudio::EndEchoForCall() {
    if (m_echoing)
        StartEcho(false);
}

int CallAudio::GetTalkVolume() const {
    return VolumeOf(m_voiceMode, kTalk).Stored();
}

int CallAudio::GetToneVolume() const {
    return VolumeOf(m_voiceMode, kTone).Stored();
}

int CallAudio::SetTalkVolumeShowProgress(int volume, int /*showProgress*/) {
    return Apply(VolumeOf(m_voiceMode, kTalk), volume);
}

int CallAudio::SetToneVolumeShowProgress(int volume, int /*showProgress*/) {
    return Apply(VolumeOf(m_voiceMode, kTone), volume);
}

int CallAudio::GetRingVolume() const {
    return kRing.Stored();
}

int CallAudio::SetRingVolume(int volume, bool save) {
    kt_log_debug("%s Set Ring Volume to %d, saveflag = %d", __func__, volume, save);
    volume = kRing.OrStored(volume);
    if (save)
        kRing.Store(volume);
    if (volume > 0)
        SetVolume(kRing.DeviceLevel(volume));
    return volume;
}

int CallAudio::SetVolume(int level) {
    voicectrl_set_volume(level);
    return 0;
}
