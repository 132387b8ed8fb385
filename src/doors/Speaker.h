#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct _snd_pcm;  // NOLINT(bugprone-reserved-identifier): ALSA's name.

/// The loudspeaker through ALSA: 16-bit mono samples at 16 kHz. One thread at a time.
class Speaker {
public:
    Speaker() = default;
    ~Speaker() { DeInitSpkPCM(); }
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    /// Opens the device that `item::kPromptDevice` describes, unless one is open. Returns whether one is.
    bool InitSpkPCM(std::string_view device);
    void DeInitSpkPCM();

    /// How much to write at a time.
    size_t PeriodBytes() const { return m_periodBytes; }

    /// Waits for room and writes, recovering from underruns. Returns the frames written, or a negative ALSA error.
    long WritePCMData(std::span<const char> samples);

    /// The mixer's value for a volume level of 0 to 15.
    static constexpr long MixerValue(int level) { return level < 1 ? 200 : 205 + 2 * level; }
    /// Returns 0, also when the sound goes to a file or nowhere, or -1. It may be called while another thread writes.
    int SetSpkVol(long mixerValue) const;

private:
    _snd_pcm* m_pcm = nullptr;
    size_t m_periodBytes = 0;
    bool m_isSoundCard = false;
};
