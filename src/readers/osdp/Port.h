#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/Limits.h"
#include "common/Lock.h"
#include "platform/util/Worker.h"
#include "readers/osdp/Reader.h"

namespace osdp {

/// What became of a frame.
enum class Dispatch { Handled = 0, DuplicateAddress = 1, NoFrame = -1, CheckFailed = -2, UnknownReader = -3 };

/// One RS-485 line with its four reader slots. One thread visits the slots in turn, at a fixed pace and without
/// waiting for answers; another takes the answers. Its lock covers the readers and the half-duplex line.
class Port {
public:
    Port(int number, ReaderServices services);
    ~Port();

    /// Loads the readers' settings, and starts or stops the port. One caller at a time, and never one of the port's
    /// own threads.
    void Reload(bool runsOsdp);

    // Any thread may call the rest.
    bool RunsOsdp() const { return m_runsOsdp; }
    int RequestScan();
    /// Takes a new key for the port's readers, or refuses it at once. The change is stored on a worker of its own,
    /// since the store's forced write may take long on a slow flash chip, and no reader is sent the key before.
    int ChangeKey(std::string_view keyText);
    /// Back to the factory key, with every session of before ended.
    void Forget();
    void SetStatus(int slot, State state);
    Dispatch OnProcessMsg(Bytes frame);

    /// For those of a reader's operations that need no lock.
    Reader& ReaderIn(int slot) { return m_readers.at(slot); }

private:
    static constexpr int kClosed = -1;

    int Start();
    void Stop();
    bool CheckIsOpen() const;
    /// On the worker of a change that was taken: begins it unless the port forgot its keys or lost its secure channel
    /// meanwhile.
    void BeginKeyChange(const std::string& keyText, std::set<int> readers, uint64_t forgets);

    void OnThreadRun();
    /// Returns how long to pause.
    Duration ReadOneFrame();
    void OnRequestRun();
    void VisitSlot(Reader& reader);
    bool IsScanRequested();
    void Scan();
    /// Returns the addresses that were in them.
    std::vector<int> EmptySlots();
    /// False when it is stopped.
    bool PollEveryAddress();

    // The caller holds the lock.
    void LoadReaders();
    void EndScan();
    Dispatch DispatchFrame(Bytes frame);
    Dispatch NoteDiscovery(int address);
    void Write(const Buffer& frame) const;

    const int m_number;
    const ReaderServices m_services;
    std::atomic<bool> m_runsOsdp = false;
    std::atomic<int> m_handle = kClosed;

    CLock m_lock;
    bool m_secure = false;
    KeyRing m_keys;
    /// A change that was taken and is not yet stored: the next one is refused until it is.
    bool m_keyChangeTaken = false;
    /// How many times the keys were forgotten: a change taken before that is not begun.
    uint64_t m_forgets = 0;
    std::array<Reader, kOsdpReadersPerPort> m_readers;
    /// The addresses found so far, while a scan is asked for or running.
    std::optional<std::vector<int>> m_discovered;
    /// For each slot that a scan left empty, the reader whose doors stayed in it, until the next scan; only for as long
    /// as the process runs.
    std::array<int, kOsdpReadersPerPort> m_doorsLeftBy{kNoAddress, kNoAddress, kNoAddress, kNoAddress};

    Worker m_readThread;
    Worker m_requestThread;
    /// Stores a change that was taken.
    Worker m_keyWriter;
};

}  // namespace osdp
