/*
 * Runs an RS-485 line with two threads that do not wait for each other: the request thread goes
 * round the slots and writes what each reader has due, and the read thread hands each incoming
 * frame to the reader whose address it bears. They meet only in `m_lock`, which guards the
 * readers, the keys and the line. While `m_discovered` holds a value, the visits write nothing and
 * replies count as scan results instead. `Reload` loads the settings before it starts the threads,
 * and a key change checked in `ChangeKey` is begun later on a third worker.
 */
#include "readers/osdp/Port.h"

#include <algorithm>

#include "common/items/Readers.h"
#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/ReaderPorts.h"

namespace osdp {
namespace {

constexpr int kBaudRate = 9600;
constexpr int kReadTimeoutMs = 100;
constexpr int kWriteTimeoutMs = 200;

constexpr Duration kStartDelay = 1s;
// Slept before each filled slot, so it sets the pace: four readers make a round of about 1.6 s,
// and one reader with three empty slots 400 + 3 * 200 = 1000 ms.
constexpr Duration kPauseBeforeCommand = 400ms;
constexpr Duration kPauseAtEmptySlot = 200ms;
constexpr Duration kPauseAfterFrame = 50ms;
constexpr Duration kPauseAfterQuiet = 100ms;

}  // namespace

// The readers keep references to `m_keys` and `m_services`, so both must stay declared ahead of
// `m_readers`. They are given the member, as `services` has been moved from by then.
Port::Port(int number, ReaderServices services)
    : m_number(number),
      m_services(std::move(services)),
      m_keys(number),
      m_readers{{{number, 0, m_keys, m_services},
                 {number, 1, m_keys, m_services},
                 {number, 2, m_keys, m_services},
                 {number, 3, m_keys, m_services}}} {}

Port::~Port() {
    Stop();
}

void Port::Reload(bool runsOsdp) {
    if (runsOsdp) {
        const AutoLock lock(m_lock);
        LoadReaders();
    }
    // The exchange yields the old value: going from false to true starts the port, while true to
    // true has only reloaded the settings above.
    if (m_runsOsdp.exchange(runsOsdp) == runsOsdp)
        return;
    if (runsOsdp)
        Start();
    else
        Stop();
}

void Port::LoadReaders() {
    // A changed key has to restart readers whose address and mode stayed the same, so the result
    // goes on to `Configure`, which otherwise leaves such readers and their sessions alone.
    const bool keyChanged = m_keys.Load();
    m_secure = item::kOsdpSecureChannel[m_number].IsOn();
    // A change that is put off until the port is secure again would run when nobody expects it.
    if (!m_secure)
        m_keys.AbandonChange();
    for (int slot = 0; slot < kOsdpReadersPerPort; ++slot)
        m_readers[slot].Configure(item::kOsdpAddress[ReaderIndex(m_number, slot)].Get(), m_secure, keyChanged);
    // A scan empties the slots only until it fills them again.
    if (!m_discovered)
        m_keys.ForgetRemovedReaders();
}

int Port::Start() {
    const int handle = devctrl_rs485_open(m_number, kBaudRate, 8, 1, 'n', 'n');
    kt_log_info("OSDP ====== %s ======= %d ===== ret: 485port=%d %d", __func__, __LINE__, m_number + 1, handle);
    if (handle < 0) {
        kt_log_err("%s-%s-%d:OSDP OPEN RS485 %d Failed!\n", KT_HERE, m_number + 1);
        return -1;
    }
    // Both threads use the handle from their first turn, so it is set before they start.
    m_handle = handle;
    m_readThread.Start(Format("OsdpRead_%d", m_number), [this] { OnThreadRun(); });
    m_requestThread.Start(Format("OsdpWrite_%d", m_number), [this] { OnRequestRun(); });
    return 0;
}

// The read thread is told to stop before the request thread is waited for, so that it can wind
// down meanwhile. The lock is taken only after both have ended: they take it themselves, and
// joining them under it could hang.
void Port::Stop() {
    m_readThread.RequestStop();
    m_requestThread.Stop();
    m_readThread.Join();

    const AutoLock lock(m_lock);
    // A scan that was asked for but had not begun is ended here too, or its marker file would
    // stay.
    EndScan();
    // Stopping twice, as when the destructor follows `Reload(false)`, finds `kClosed` the second
    // time and closes nothing.
    const int handle = m_handle.exchange(kClosed);
    if (const int result = handle == kClosed ? 0 : devctrl_rs485_close(handle); result != 0)
        kt_log_err("%s-%s-%d:close 485Error,%d", KT_HERE, result);
}

bool Port::CheckIsOpen() const {
    if (m_handle == kClosed)
        kt_log_err("%s-%s-%d: OSDP RS485 %d is not open!", KT_HERE, m_number + 1);
    return m_handle != kClosed;
}

// Returns 0 once the change is handed to the worker, not once it is stored, and -1 when it is
// refused.
int Port::ChangeKey(std::string_view keyText) {
    std::set<int> readers;
    uint64_t forgets = 0;
    {
        const AutoLock lock(m_lock);
        if (!CheckIsOpen())
            return -1;
        if (!m_secure) {
            kt_log_err("%s-%s-%d: OSDP RS485 %d has no secure channel to send a key on", KT_HERE, m_number + 1);
            return -1;
        }
        // These are the readers that the change will wait for; one that is silent or refused at
        // this moment is not among them.
        for (const Reader& reader : m_readers) {
            if (reader.IsReachable())
                readers.insert(reader.Address());
        }
        if (readers.empty()) {
            kt_log_err("%s-%s-%d: OSDP RS485 %d has no reader in touch to take a new key", KT_HERE, m_number + 1);
            return -1;
        }
        if (m_keyChangeTaken) {
            kt_log_err("%s-%s-%d: OSDP RS485 %d is still changing its key: ask again once that has ended", KT_HERE,
                       m_number + 1);
            return -1;
        }
        if (m_keys.Refuses(keyText))
            return -1;
        // Set under the same lock as the checks, so of two callers at once the second is refused.
        m_keyChangeTaken = true;
        forgets = m_forgets;
    }
    // A writer of before that let the lock go has stored its change, and only has to end.
    m_keyWriter.Join();
    // The key text is copied, since the view may not outlive this call.
    const bool started = m_keyWriter.Start(Format("OsdpKey_%d", m_number),
                                           [this, key = std::string(keyText), readers = std::move(readers), forgets] {
                                               BeginKeyChange(key, readers, forgets);
                                           });
    if (started)
        return 0;
    // The process is stopping: the change is not stored here, as the caller may be the loop that moves the relays.
    const AutoLock lock(m_lock);
    // No worker will run to clear the flag, and left set it would refuse each later change.
    m_keyChangeTaken = false;
    kt_log_err("%s-%s-%d: OSDP RS485 %d cannot store a new key now", KT_HERE, m_number + 1);
    return -1;
}

void Port::BeginKeyChange(const std::string& keyText, std::set<int> readers, uint64_t forgets) {
    const AutoLock lock(m_lock);
    m_keyChangeTaken = false;
    // The lock was free since `ChangeKey` checked, so it is checked again: a change taken when
    // `m_forgets` was 3 is dropped if a `Forget` has made it 4.
    if (forgets != m_forgets || !m_secure || m_handle == kClosed) {
        kt_log_err("%s-%s-%d: OSDP RS485 %d the key change asked before a reset or a change of the port is dropped",
                   KT_HERE, m_number + 1);
        return;
    }
    m_keys.BeginChange(keyText, std::move(readers));
}

void Port::Forget() {
    const AutoLock lock(m_lock);
    ++m_forgets;
    m_keys.Forget();
    for (Reader& reader : m_readers)
        reader.SetStatus(State::Start);
}

void Port::SetStatus(int slot, State state) {
    const AutoLock lock(m_lock);
    m_readers.at(slot).SetStatus(state);
}

void Port::OnThreadRun() {
    kt_log_info("%s-%s-%d: Create OSDP Rs485Port =%d Read thread, %d\n", KT_HERE, m_number + 1, kt_thread_gettid());
    // `Sleep` returns false when the thread is to stop, which ends the loop; otherwise each frame
    // decides the next pause.
    for (Duration pause = kStartDelay; Worker::Sleep(pause);)
        pause = ReadOneFrame();
}

Duration Port::ReadOneFrame() {
    const LineReader read = [this](std::span<uint8_t> bytes) -> size_t {
        // A negative result counts as no bytes; turned into a `size_t` as it is, it would become a
        // huge length.
        return std::max(0, devctrl_rs485_read(m_handle, bytes.data(), static_cast<int>(bytes.size()), kReadTimeoutMs));
    };
    // The lock is taken only once a frame has begun, so a quiet line delays no command.
    if (!SkipToFrame(read))
        return kPauseAfterQuiet;
    // Held until the frame is dispatched, so the request thread can neither write into the rest of
    // it nor visit the reader before its answer is taken.
    const AutoLock lock(m_lock);
    const std::optional<Buffer> frame = ReadCmd(read);
    if (!frame)
        return Duration::zero();  // It was noise, and a real frame may be right behind it.
    ShowReaderActivity();
    DispatchFrame(*frame);
    return kPauseAfterFrame;
}

Dispatch Port::OnProcessMsg(Bytes frame) {
    const AutoLock lock(m_lock);
    return DispatchFrame(frame);
}

Dispatch Port::DispatchFrame(Bytes frame) {
    const std::optional<int> address = ReplyAddress(frame);
    if (!address)
        return Dispatch::NoFrame;
    // During a scan no reader sees the frame, so the check that `OnFrame` would make is made here.
    if (m_discovered)
        return OnCheckCrc(frame) ? NoteDiscovery(*address) : Dispatch::CheckFailed;
    const auto reader = std::ranges::find(m_readers, *address, &Reader::Address);
    if (reader == m_readers.end())
        return Dispatch::UnknownReader;
    return reader->OnFrame(frame) ? Dispatch::Handled : Dispatch::CheckFailed;
}

void Port::OnRequestRun() {
    kt_log_info("%s-%s-%d: Create OSDP Rs485Port =%d request send thread:%d\n", KT_HERE, m_number + 1,
                kt_thread_gettid());
    Worker::Sleep(kStartDelay);
    while (!Worker::StopRequested()) {
        // Scanning on this thread keeps visits from mixing with the scan's polls.
        if (IsScanRequested())
            Scan();
        for (Reader& reader : m_readers)
            VisitSlot(reader);
    }
}

void Port::VisitSlot(Reader& reader) {
    if (!Worker::Sleep(reader.Address() == kNoAddress ? kPauseAtEmptySlot : kPauseBeforeCommand))
        return;
    const AutoLock lock(m_lock);
    // A scan can be asked for in the middle of a round; the slots still to come then send nothing.
    if (const std::optional<Buffer> command = m_discovered ? std::nullopt : reader.Visit())
        Write(*command);
}

void Port::Write(const Buffer& frame) const {
    devctrl_rs485_write(m_handle, frame.begin(), static_cast<int>(frame.size()), kWriteTimeoutMs);
}

}  // namespace osdp
