#pragma once

#include <csignal>

/// The signals that the host handles: SIGUSR1 ends a bare `wait`; SIGINT, SIGTERM and SIGHUP stop the host.
inline constexpr int kHostSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1};

inline sigset_t HostSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kHostSignals)
        sigaddset(&signals, signal);
    return signals;
}

/// Holds back the host's signals, so that one that comes early waits for it, and ignores SIGPIPE. Done before
/// anything else, and before any thread starts, since threads inherit the signal mask. It needs the C library alone,
/// so that the program can do it before it loads the rest.
inline void HoldHostSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t signals = HostSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}
