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
    try {
        MESSAGE_T message{msg, wParam, lParam};
        if (const auto* bytes = static_cast<const char*>(data); bytes && len > 0)
            message.data.assign(bytes, bytes + len);

        const AutoLock lock(m_lock);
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

std::optional<MESSAGE_T> CControl::TakeMsg() {
    const AutoLock lock(m_lock);
    auto message = m_queue.Pop();
    if (!message) {
        ResetWaitEvent();
        m_isIdle = true;
        m_becameIdle.NotifyAll();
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
