#include "management/OrderedDeliveries.h"

#include <utility>

#include "common/messages/Management.h"
#include "platform/config/Store.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"

namespace {

/// How long the worker waits before it posts a notice again that the loop's queue did not take.
constexpr Duration kNotifyRetry = 200ms;

}  // namespace

OrderedDeliveries::~OrderedDeliveries() {
    if (m_reading)
        kt_log_err("[%s-%s-%d] the platform's file being read at the stop is not acted on", KT_HERE);
    for (const Waiting& message : m_waiting)
        kt_log_err("[%s-%s-%d] the platform's message %X that waited behind a file is dropped at the stop", KT_HERE,
                   message.id);
}

int OrderedDeliveries::PostFileRead() {
    return PostToLoop(MSG_P2P_PLATFORM_FILE_READ);
}

int OrderedDeliveries::Take(uint32_t id, const ClientMessage& message) {
    if (!m_reading && m_waiting.empty() && !m_readingOf(id).read)
        return m_serve(id, message);
    const char* bytes = static_cast<const char*>(message.data);
    m_waiting.push_back({id, message.wParam, message.lParam,
                         message.HasData() ? std::vector<char>(bytes, bytes + message.len) : std::vector<char>()});
    ServeWaiting();
    return 0;
}

void OrderedDeliveries::OnFileRead() {
    std::optional<ClientFileDone> done;
    {
        const std::lock_guard lock(m_mutex);
        done = std::exchange(m_done, std::nullopt);
    }
    // Only the worker's own notice finds a file read.
    if (!done)
        return;
    m_reading = false;
    if (!std::exchange(m_forgotten, false)) {
        m_acting = true;
        (*done)();
        m_acting = false;
    }
    // A large document takes a while to free, too.
    m_reader.Add(Spent{std::move(*done)});
    if (std::optional<ClientFileStep> step = std::exchange(m_continuation, std::nullopt)) {
        // The step stays the loop's until the worker has it.
        m_reading = m_reader.Add(Continuation{*step});
        if (!m_reading)
            (*step)()();
    }
    ServeWaiting();
}

void OrderedDeliveries::ContinueOnWorker(ClientFileStep step) {
    if (m_acting)
        m_continuation = std::move(step);
    else
        step()();
}

void OrderedDeliveries::Forget() {
    m_waiting.clear();
    m_forgotten = m_reading;
}

void OrderedDeliveries::ServeWaiting() {
    while (!m_reading && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        const ClientFileReadings reading = m_readingOf(next.id);
        if (!reading.read) {
            m_serve(next.id, next.View());
        } else if (!HandOver(next, reading.read)) {
            kt_log_err("[%s-%s-%d] the file of the platform's message %X cannot be read: no worker takes it", KT_HERE,
                       next.id);
            reading.refuse(next.View(), ConfigStore().Erasures())();
        }
    }
}

bool OrderedDeliveries::HandOver(const Waiting& message, ClientFileReading read) {
    if (!m_reader.IsRunning() && !m_reader.Start("PlatformFiles", [this](Job& job) { Read(job); }))
        return false;
    // A copy: a refusal answers for the message whole.
    m_reading = m_reader.Add(FileToRead{message, read, ConfigStore().Erasures()});
    return m_reading;
}

void OrderedDeliveries::Read(Job& job) {
    if (std::holds_alternative<Spent>(job))
        return;
    const auto* file = std::get_if<FileToRead>(&job);
    ClientFileDone done = file ? file->read(file->message.View(), file->erasures) : std::get<Continuation>(job).step();
    {
        const std::lock_guard lock(m_mutex);
        m_done = std::move(done);
    }
    // Without its notice the loop would wait for this file for ever, and every message behind it with it.
    while (m_notify() != 0) {
        kt_log_err("[%s-%s-%d] the loop did not take the notice of a platform file read; it is posted again", KT_HERE);
        if (!Worker::Sleep(kNotifyRetry))
            return;
    }
}
