#include "platform/util/Waiter.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <system_error>

#include "platform/util/Time.h"

namespace {

constinit thread_local Waiter* t_attached = nullptr;
constinit std::atomic<uint64_t> g_nextRank = 0;

}  // namespace

Waiter::Waiter(std::string workerName)
    : m_name(std::move(workerName)), m_rank(g_nextRank++), m_event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!m_event)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

Waiter& Waiter::Self() {
    if (t_attached)
        return *t_attached;
    thread_local Waiter own;
    return own;
}

void Waiter::AttachToThisThread() {
    t_attached = this;
}

void Waiter::Wake() {
    m_woken = true;
    eventfd_write(m_event.Get(), 1);
}

void Waiter::Block(Duration timeout, int fd) const {
    if (m_woken || timeout <= 0s)
        return;
    pollfd watched[] = {{.fd = m_event.Get(), .events = POLLIN}, {.fd = fd, .events = POLLIN}};
    const timespec limit{.tv_sec = ToTimeT(timeout / 1s), .tv_nsec = static_cast<long>(timeout % 1s / 1ns)};
    ppoll(watched, std::size(watched), timeout == kForever ? nullptr : &limit, nullptr);
}

void Waiter::ClearWake() {
    eventfd_t count = 0;
    eventfd_read(m_event.Get(), &count);
    m_woken = false;
}

void Waiter::RequestStop() {
    m_stop = true;
    Wake();
}

bool IsReadable(int fd) {
    pollfd watched{.fd = fd, .events = POLLIN};
    return fd >= 0 && poll(&watched, 1, 0) > 0;
}

Duration DeadlineIn(Duration timeout) {
    const Duration now = Clock::Uptime();
    return timeout >= kForever - now ? kForever : now + timeout;
}
