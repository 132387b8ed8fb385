#pragma once

#include "fuzz/FuzzedDevice.h"

// The one file of a fuzz target includes this, and defines these two.

/// Sets a factory-fresh device up before it starts.
void Prepare();
void Feed(FuzzedDevice& device, FuzzInput input);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Per thread, so that it is stopped at exit before the library's statics are destroyed.
    thread_local FuzzedDevice device(Prepare);
    device.Begin();
    Feed(device, {data, size});
    return 0;
}
