#include "platform/config/PendingAreas.h"

#include "platform/config/Store.h"

namespace {

constexpr Duration kRetryAfter = std::chrono::seconds(1);

}  // namespace

PendingAreas& PendingAreas::Instance() {
    static PendingAreas areas;
    return areas;
}

// The store is made first, so that it outlives this; from then on each of its writes begins with the areas.
PendingAreas::PendingAreas() {
    ConfigStore().SetPrelude([this](Database& db) -> std::function<void()> {
        const std::map<int, int> areas = Snapshot();
        for (const auto& [id, area] : areas)
            db.Run("UPDATE users SET area = ? WHERE id = ?", area, id);
        return [this, areas] {
            const std::lock_guard lock(m_mutex);
            for (const auto& [id, area] : areas) {
                if (const auto kept = m_areas.find(id); kept != m_areas.end() && kept->second == area)
                    m_areas.erase(kept);
            }
        };
    });
}

int PendingAreas::Set(int id, int area) {
    {
        const std::lock_guard lock(m_mutex);
        m_areas[id] = area;
        if (!m_started && !m_stopped) {
            m_started = m_worker.Start("AreaStore", [this] { Run(); });
            m_stopped = !m_started;  // The workers are being stopped: from now on each flip is written at once.
        }
        if (m_started && !m_stopped) {
            m_flipped.NotifyAll();
            return 0;
        }
    }
    return Flush();
}

void PendingAreas::Run() {
    for (bool running = true; running;) {
        bool flipped = false;
        {
            const std::lock_guard lock(m_mutex);
            running = m_flipped.Wait(m_mutex, [this] { return !m_areas.empty(); });
            flipped = !m_areas.empty();
            m_stopped = !running;
        }
        if (flipped && Flush() != 0)
            Worker::Sleep(kRetryAfter);  // A disk that fails now may take them later; they are read meanwhile.
    }
}

std::map<int, int> PendingAreas::Snapshot() {
    const std::lock_guard lock(m_mutex);
    return m_areas;
}

void PendingAreas::LayOver(const std::map<int, int>& areas, USER_DATA_T* users) {
    if (areas.empty())
        return;
    for (USER_DATA_T& user : Linked(users)) {
        if (const auto flipped = areas.find(user.ID); flipped != areas.end())
            user.Area = flipped->second;
    }
}

int PendingAreas::Flush() {
    return Snapshot().empty() ? 0 : ConfigStore().Write([](Database&) {});
}

void PendingAreas::Forget() {
    const std::lock_guard lock(m_mutex);
    m_areas.clear();
}
