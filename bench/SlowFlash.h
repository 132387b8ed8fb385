#pragma once

// Forced writes as slow as a slow flash chip's, through the sync shim that the benchmark links.

#include <benchmark/benchmark.h>

#include "sync-shim/SyncShim.h"

/// While it lives, each fsync and fdatasync of the process takes 5 ms more.
class SlowFlash {
public:
    static constexpr long kSyncMicroseconds = 5000;

    SlowFlash() { sync_shim_set_delay_us(kSyncMicroseconds); }
    ~SlowFlash() { sync_shim_set_delay_us(0); }
    SlowFlash(const SlowFlash&) = delete;
    SlowFlash& operator=(const SlowFlash&) = delete;
};

/// Counts the forced writes that the message loop makes from construction on: none is the goal.
class LoopSyncs {
public:
    LoopSyncs() : m_before(sync_shim_count(kLoop)) {}

    void Report(benchmark::State& state) const {
        state.counters["loop_syncs"] = static_cast<double>(sync_shim_count(kLoop) - m_before);
    }

private:
    static constexpr const char* kLoop = "Control";
    const long m_before;
};
