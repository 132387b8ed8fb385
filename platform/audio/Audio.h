#pragma once

#include <string_view>

// The audio engine, which rings, plays tones and carries the voice of calls. Every call returns at once, and any
// thread may make it. A port to a real board implements this header.

void voicectrl_system_start();
void voicectrl_set_mode(int voiceMode);  ///< 1 handset, 2 headset, 3 hands-free.
void voicectrl_set_volume(int level);

/// A ring mode that plays the file once.
inline constexpr int kRingModePrompt = 2;
void voicectrl_ring_on(int mode, std::string_view file);
void voicectrl_ring_off();
void voicectrl_tone_on(int tone);
void voicectrl_tone_off();
void voicectrl_play_dtmf(int tone);

void voicectrl_start_boot_warning();
/// Speaks the device's IP address until it is stopped.
void voicectrl_start_ip_warning();
void voicectrl_stop_ip_warning();

/// `voiceParams` is the media description that the SIP process supplied for the call.
void voicectrl_start_talking(int callId, const void* voiceParams);
void voicectrl_hold_talking(int callId);
/// A negative id stops the voice of every call.
void voicectrl_stop_talking(int callId);
/// Returns 0, or -1 when the call carries no voice.
int voicectrl_send_dtmf(int callId, int digit);
void voicectrl_mute();
void voicectrl_unmute();
void voicectrl_start_conf();
void voicectrl_stop_conf();

/// Loops the microphone back to the loudspeaker.
void voicectrl_start_echoing();
void voicectrl_stop_echoing();
