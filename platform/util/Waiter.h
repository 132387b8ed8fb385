#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/util/Clock.h"
#include "platform/util/Descriptor.h"

/// How one thread is put to sleep and woken. Only clocks, `Worker` and `Condition` deal with it.
class Waiter {
public:
    /// A worker has a name; any other thread has none.
    explicit Waiter(std::string workerName = {});

    static Waiter& Self();
    void AttachToThisThread();

    const std::string& Name() const { return m_name; }
    bool IsWorker() const { return !m_name.empty(); }
    /// Rises in the order of creation.
    uint64_t Rank() const { return m_rank; }

    /// Ends the present or the next `Block`.
    void Wake();
    bool IsWoken() const { return m_woken; }
    /// Blocks in real time until woken or `fd` (unless negative) is readable. The wake-up stays until `ClearWake`.
    void Block(Duration timeout, int fd) const;
    void ClearWake();

    void RequestStop();
    bool StopRequested() const { return m_stop; }

private:
    const std::string m_name;
    const uint64_t m_rank;
    const Descriptor m_event;
    std::atomic<bool> m_woken = false;
    std::atomic<bool> m_stop = false;
};

/// True also when the other end has hung up, since a read would then not block.
bool IsReadable(int fd);

/// The uptime at which `timeout` runs out.
Duration DeadlineIn(Duration timeout);
