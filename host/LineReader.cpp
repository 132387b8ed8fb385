#include "host/LineReader.h"

#include <cerrno>
#include <cstdio>

#include "platform/util/Worker.h"

std::optional<std::string> LineReader::Next() {
    size_t end = 0;
    while ((end = m_unread.find('\n')) == std::string::npos && ReadMore()) {
    }
    if (m_unread.empty() || Worker::StopRequested())
        return std::nullopt;
    std::string line = m_unread.substr(0, end);
    m_unread.erase(0, line.size() + 1);
    return line;
}

bool LineReader::ReadMore() {
    if (!m_fd || !Worker::WaitReadable(m_fd.Get()))
        return false;
    char block[BUFSIZ];
    const ssize_t count = read(m_fd.Get(), block, sizeof block);
    if (count > 0)
        m_unread.append(block, count);
    else if (count == 0 || (errno != EAGAIN && errno != EINTR))
        m_fd = {};
    return static_cast<bool>(m_fd);
}
