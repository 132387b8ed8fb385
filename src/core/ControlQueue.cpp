#include <new>

#include "calls/CallLogic.h"
#include "common/Message.h"
#include "core/Control.h"
#include "doors/WebRelayControl.h"
#include "platform/util/Log.h"
#include "platform/util/Worker.h"

CControl::~CControl() {
    DelAllMsg();
}

int PostToLoop(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    return CControl::GetActive()->AddMsg(msg, wParam, lParam, data, len);
}

int CControl::AddMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    return Queue({msg, wParam, lParam}, data, len);
}

int CControl::Queue(MESSAGE_T message, const void* data, int len) {
    try {
        if (const auto* bytes = static_cast<const char*>(data); bytes && len > 0)
            message.data.assign(bytes, bytes + len);

        const AutoLock lock(m_lock);
        if (message.fromPeer && !WaitForPeerRoom())
            return -1;
        if (CheckDuplicatedMsg(message))
            kt_log_debug("Drop duplicated msg 0");
        else
            m_queue.Push(std::move(message));
        m_isIdle = false;
        SetWaitEvent();
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void CControl::Run() {
    AdoptLoopThread();
    GetCallLogicInstance()->SetPhoneTalking(false);
    while (!get_quitflag() && !Worker::StopRequested())
        ProcessMsg();
}

int CControl::ProcessMsg() {
    WaitForEvent();
    while (auto message = TakeMsg()) {
        OnMessage(message->nMsg, message->wParam, message->lParam, message->Data(), message->Length());
        GetWebRelayControl()->NoteCurrentCaller();
    }
    return 0;
}

bool CControl::HasPeerRoom() const {
    return m_queue.PeerMessages() < kMaxPeerMessages;
}

bool CControl::WaitForPeerRoom() {
    if (HasPeerRoom())
        return true;
    if (IsLoopThread())
        return false;
    if (m_heldBackPeerMessages++ == 0)
        kt_log_warn("[%s-%s-%d] messages from other processes wait: %d for the loop", KT_HERE, m_queue.PeerMessages());
    return m_peerRoom.Wait(m_lock, [this] { return HasPeerRoom(); });
}

void CControl::NotePeerRoom() {
    m_peerRoom.NotifyAll();
    if (m_heldBackPeerMessages == 0 || !m_isIdle)
        return;
    kt_log_warn("[%s-%s-%d] messages from other processes flow again; %d had to wait", KT_HERE, m_heldBackPeerMessages);
    m_heldBackPeerMessages = 0;
}

std::optional<MESSAGE_T> CControl::TakeMsg() {
    const AutoLock lock(m_lock);
    auto message = m_queue.Pop();
    if (message && message->fromPeer)
        m_peerRoom.NotifyAll();
    if (!message) {
        ResetWaitEvent();
        m_isIdle = true;
        m_becameIdle.NotifyAll();
        NotePeerRoom();
    }
    return message;
}

bool CControl::WaitUntilIdle(Duration timeout) {
    const AutoLock lock(m_lock);
    const auto isIdle = [this] { return m_isIdle; };
    return m_becameIdle.Wait(m_lock, isIdle, timeout);
}

int CControl::DelAllMsg() {
    const AutoLock lock(m_lock);
    m_queue.Clear();
    return 0;
}
