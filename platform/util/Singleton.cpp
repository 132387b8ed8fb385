#include "platform/util/Singleton.h"

#include <vector>

namespace {

using Release = void (*)();

struct Releases {
    std::mutex mutex;
    std::vector<Release> inOrderOfCreation;
};

Releases& Remembered() {
    static Releases releases;
    return releases;
}

Release TakeNewest() {
    auto& [mutex, releases] = Remembered();
    const std::lock_guard lock(mutex);
    if (releases.empty())
        return nullptr;
    const Release newest = releases.back();
    releases.pop_back();
    return newest;
}

}  // namespace

void RememberSingleton(Release release) {
    auto& [mutex, releases] = Remembered();
    const std::lock_guard lock(mutex);
    std::erase(releases, release);
    releases.push_back(release);
}

void ReleaseAllSingletons() {
    while (const Release release = TakeNewest())
        release();
}
