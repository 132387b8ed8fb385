#include "doors/Speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/util/Files.h"
#include "platform/util/Linked.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"

namespace {

constexpr unsigned kSampleRate = 16000;
constexpr snd_pcm_uframes_t kPeriodFrames = 320;
constexpr size_t kBytesPerFrame = 2;
/// Short waits keep the thread stoppable; together they last 100 seconds.
constexpr int kWaitMilliseconds = 100;
constexpr int kMaxWaits = 1000;
constexpr std::string_view kFilePrefix = "file:";

/// ALSA would write its complaints to standard error. What matters is logged where a call fails.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

bool IsSoundCardName(std::string_view device) {
    constexpr std::string_view kPlugins[] = {"hw", "plughw", "dmix", "default", "sysdefault"};
    return std::ranges::count(kPlugins, device.substr(0, device.find(':'))) != 0;
}

/// ALSA's name for the device, or the empty text. Some of its plugins write files and run commands, so only known
/// ones are passed on, and a file is kept under the device root.
std::string AlsaName(std::string_view device) {
    if (!device.starts_with(kFilePrefix))
        return device == "null" || IsSoundCardName(device) ? std::string(device) : "";
    const std::string file = DevicePath(device.substr(kFilePrefix.size()));
    return file.empty() || file.find_first_of("'\\%") != std::string::npos ? "" : "file:'" + file + "',raw";
}

/// Returns the frames of a period. A card that refuses a parameter plays with its own.
snd_pcm_uframes_t Configure(snd_pcm_t* pcm) {
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    unsigned rate = kSampleRate;
    snd_pcm_uframes_t periodFrames = kPeriodFrames;
    snd_pcm_hw_params_any(pcm, params);
    snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
    snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S16_LE);
    snd_pcm_hw_params_set_channels(pcm, params, 1);
    snd_pcm_hw_params_set_rate_near(pcm, params, &rate, nullptr);
    snd_pcm_hw_params_set_period_size(pcm, params, periodFrames, 0);
    snd_pcm_hw_params(pcm, params);
    snd_pcm_hw_params_get_period_size(params, &periodFrames, nullptr);
    snd_pcm_prepare(pcm);
    return periodFrames;
}

void Recover(snd_pcm_t* pcm, int error) {
    if (error == -EPIPE)
        kt_log_debug("XRUN occurred\n");  // Every pause between two prompts is one.
    else
        kt_log_err("%s-%s-%d:Error writing to PCM device: %s\n", KT_HERE, snd_strerror(error));
    snd_pcm_recover(pcm, error, 1);
}

snd_pcm_sframes_t WriteWhenThereIsRoom(snd_pcm_t* pcm, std::span<const char> samples) {
    for (int waits = 0;; ++waits) {
        const snd_pcm_sframes_t result = snd_pcm_writei(pcm, samples.data(), samples.size() / kBytesPerFrame);
        if (result != -EAGAIN || waits == kMaxWaits || Worker::StopRequested())
            return result;
        const OutsideCall waiting;
        snd_pcm_wait(pcm, kWaitMilliseconds);
    }
}

snd_mixer_elem_t* FindElement(snd_mixer_t* mixer, const char* card, const char* name) {
    if (snd_mixer_attach(mixer, card) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer) < 0)
        return nullptr;
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, name);
    return snd_mixer_find_selem(mixer, id);
}

int set_volume(const char* card, const char* name, long value) {
    snd_mixer_t* opened = nullptr;
    if (snd_mixer_open(&opened, 0) < 0)
        return -1;
    const std::unique_ptr<snd_mixer_t, FreeWith<snd_mixer_close>> mixer(opened);
    snd_mixer_elem_t* element = FindElement(mixer.get(), card, name);
    if (!element) {
        kt_log_err("%s-%s-%d:Cannot find mixer element: %s\n", KT_HERE, name);
        return -1;
    }
    // The values are those of the board's codec. Another card, such as a laptop's, would go to full volume.
    long lowest = 0;
    long highest = 0;
    snd_mixer_selem_get_playback_volume_range(element, &lowest, &highest);
    return value <= highest && snd_mixer_selem_set_playback_volume_all(element, value) == 0 ? 0 : -1;
}

}  // namespace

bool Speaker::InitSpkPCM(std::string_view device) {
    if (m_pcm)
        return true;
    snd_lib_error_set_handler(IgnoreAlsaMessage);
    const std::string name = AlsaName(device);
    const int error =
        name.empty() ? -EINVAL : snd_pcm_open(&m_pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0) {
        kt_log_err("%s-%s-%d:Unable to open PCM device: %s\n", KT_HERE, snd_strerror(error));
        m_pcm = nullptr;
        return false;
    }
    m_periodBytes = std::max(Configure(m_pcm), kPeriodFrames) * kBytesPerFrame;
    m_isSoundCard = IsSoundCardName(device);
    return true;
}

void Speaker::DeInitSpkPCM() {
    if (!m_pcm)
        return;
    snd_pcm_drain(m_pcm);
    snd_pcm_close(std::exchange(m_pcm, nullptr));
}

long Speaker::WritePCMData(std::span<const char> samples) {
    long written = 0;
    bool hasRecovered = false;
    while (m_pcm && samples.size() >= kBytesPerFrame && !Worker::StopRequested()) {
        const snd_pcm_sframes_t result = WriteWhenThereIsRoom(m_pcm, samples);
        if (result > 0) {
            written += result;
            samples = samples.subspan(result * kBytesPerFrame);
        } else if (std::exchange(hasRecovered, true)) {
            return result;
        } else {
            Recover(m_pcm, static_cast<int>(result));
        }
    }
    return written;
}

int Speaker::SetSpkVol(long mixerValue) const {
    if (!m_isSoundCard || set_volume("default", "Speaker", mixerValue) == 0)
        return 0;
    kt_log_err("Error setting volume\n");
    return -1;
}
