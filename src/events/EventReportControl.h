#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/offline/EventReportManager.h"
#include "platform/util/Singleton.h"

/// Tracks the reports sent to the management client. Each is in the offline store before it is sent, so that a power
/// cut cannot take it; an acknowledged one leaves it and has its pictures deleted, any other stays there for the
/// offline upload. The store's writer does both, so that the caller never waits on the disk. After `Init`, any thread
/// may call it.
class CEventReportControl : public Singleton<CEventReportControl> {
public:
    void Init();

    /// `key` is what the acknowledgement will carry. The report is stored with the others of the moment, and then
    /// `send` is called on the store's writer, in the order of the calls. Returns 0, or -1 before `Init` and for an
    /// empty key, when it is only sent in turn.
    int AddReportLogNode(std::string key, OFFLINE_DATA_TYPE kind, ReportFields fields, std::function<void()> send);
    /// Calls `send` on the store's writer once the reports handed over before it have been stored and sent, so that an
    /// answer does not overtake the reports of what it did.
    void SendInTurn(std::function<void()> send);
    void NotifyReportLogAck(std::string_view key);
    /// The reports already handed to the offline store's writer are stored and sent first, as they would have been a
    /// moment later, and the store is erased next; then no report's acknowledgement is awaited any more.
    void Forget();

    /// 1, 2, 3 and so on, never 0, and going on above those of earlier starts. Every kind of report whose key is its
    /// number draws from here, so that one's acknowledgement cannot complete another.
    uint32_t GetNextReportSequence();

private:
    class CEventReportCallbackImpl final : public IEventReportCallback {
    public:
        explicit CEventReportCallbackImpl(CEventReportControl& control) : m_control(control) {}
        void OnEventComplete(const std::string& key, bool success, std::unique_ptr<ILogEntry> entry) override;

    private:
        CEventReportControl& m_control;
    };

    void AwaitAcknowledgement(std::string key, OFFLINE_DATA_TYPE kind, ReportFields fields, std::string storedId);
    /// Where the oldest report that waits under the key is in the offline store: empty when it could not be stored.
    std::string TakeStoredId(const std::string& key);

    IEventReportManager* Manager() const;
    /// Goes on from the sequences that earlier starts kept. Needs `m_sequenceMutex`.
    void ReadSequences();
    /// Keeps a block of sequences from `first` on in the store as used. Needs `m_sequenceMutex`.
    void KeepSequencesFrom(uint32_t first);
    /// Has the offline store's writer keep the block that follows those kept. Needs `m_sequenceMutex`.
    void KeepNextBlock();

    Mutex m_sequenceMutex;
    bool m_sequencesRead = false;
    uint32_t m_lastSequence = 0;
    uint32_t m_sequencesLeft = 0;  ///< Up to the last that the store holds as used, or is about to.
    CEventReportCallbackImpl m_callback{*this};
    Mutex m_storedMutex;
    std::map<std::string, std::deque<std::string>, std::less<>> m_storedIds;  ///< Oldest first, under each key.
    mutable Mutex m_mutex;  ///< Guards the pointer: workers that start earlier may report before `Init`.
    std::unique_ptr<IEventReportManager> m_manager;
};
