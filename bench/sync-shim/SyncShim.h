#pragma once

// What a program that links the sync shim, or preloads it and finds these with dlsym, may ask of it.

extern "C" {

/// How long each forced write waits before it is made; 0 at first, or SYNC_SHIM_DELAY_MS.
void sync_shim_set_delay_us(long microseconds);

/// The forced writes made so far by threads of this name.
long sync_shim_count(const char* thread);
}
