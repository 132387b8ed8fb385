#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "management/ClientRequests.h"
#include "platform/util/JobThread.h"
#include "platform/util/Sync.h"

/// Serves the management client's messages in the order in which they came, while the file that one of them names is
/// read and parsed on a worker of its own, so that a large file holds up no card on the loop thread. The messages
/// after such a one wait until the loop has acted on its file. Loop thread only.
class OrderedDeliveries {
public:
    /// Gives no reading for a message that is served on the loop at once.
    using ReadingOf = ClientFileReadings (*)(uint32_t id);
    using Serve = int (*)(uint32_t id, const ClientMessage& message);
    /// Tells the loop that a file has been read; 0 once the notice is posted.
    using Notify = int (*)();

    OrderedDeliveries(ReadingOf readingOf, Serve serve, Notify notify = PostFileRead)
        : m_readingOf(readingOf), m_serve(serve), m_notify(notify) {}
    /// Logs what is left unserved at a stop.
    ~OrderedDeliveries();

    /// The answer of a message served at once; 0 for one that waits.
    int Take(uint32_t id, const ClientMessage& message);
    /// On `MSG_P2P_PLATFORM_FILE_READ`: acts on the file that the worker has read, and serves what waited behind it.
    void OnFileRead();
    /// At a factory reset: what waits is dropped, and the file being read is not acted on once it is.
    void Forget();
    /// While the loop acts on a file: `step` runs on the worker, and what it makes on the loop before any message
    /// that waits. Elsewhere both run at once.
    void ContinueOnWorker(ClientFileStep step);

    static int PostFileRead();

private:
    struct Waiting {
        uint32_t id = 0;
        uint32_t wParam = 0;
        uint32_t lParam = 0;
        std::vector<char> data;

        ClientMessage View() const { return {wParam, lParam, data.data(), static_cast<int>(data.size())}; }
    };
    /// A file to read.
    struct FileToRead {
        Waiting message;
        ClientFileReading read = nullptr;
        uint64_t erasures = 0;
    };
    /// What the loop, acting on a file, left for the worker.
    struct Continuation {
        ClientFileStep step;
    };
    /// What the loop has done with a file, to be freed off the loop.
    struct Spent {
        ClientFileDone done;
    };
    using Job = std::variant<FileToRead, Continuation, Spent>;

    void ServeWaiting();
    /// False when the worker cannot take the file: the loop then answers as for a file that cannot be read.
    bool HandOver(const Waiting& message, ClientFileReading read);
    void Read(Job& job);

    const ReadingOf m_readingOf;
    const Serve m_serve;
    const Notify m_notify;
    std::deque<Waiting> m_waiting;
    bool m_reading = false;
    bool m_forgotten = false;  ///< The file being read came before a factory reset.
    bool m_acting = false;
    std::optional<ClientFileStep> m_continuation;
    Mutex m_mutex;
    std::optional<ClientFileDone> m_done;  ///< Under `m_mutex`: made by the worker, taken by the loop.
    JobThread<Job> m_reader;
};
