#include "settings/WritesBehind.h"

#include <utility>

#include "common/Message.h"
#include "common/messages/Control.h"
#include "platform/util/Log.h"

void CWritesBehind::Add(Write write) {
    if ((m_writer.IsRunning() || m_writer.Start("SettingsWriter", [this](Write& job) { Carry(job); })) &&
        m_writer.Add(write))
        return;
    if (Written written = write())
        written();
}

void CWritesBehind::Carry(Write& write) {
    Written written = write();
    if (!written)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_written.push_back(std::move(written));
    }
    // Without its notice the loop would tell nobody of this write until the next one.
    if (PostToLoop(MSG_CTRL_SETTINGS_WRITTEN) != 0)
        kt_log_err("[%s-%s-%d] the loop did not take the notice of a settings write", KT_HERE);
}

void CWritesBehind::TakeWritten() {
    std::deque<Written> written;
    {
        const std::lock_guard lock(m_mutex);
        written = std::exchange(m_written, {});
    }
    for (const Written& then : written) {
        if (then)
            then();
    }
}
