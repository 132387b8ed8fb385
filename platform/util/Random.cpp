#include "platform/util/Random.h"

#include <mutex>
#include <random>

namespace {

struct Generator {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};

Generator& TheGenerator() {
    static Generator generator;
    return generator;
}

}  // namespace

int kt_rand() {
    auto& [mutex, engine] = TheGenerator();
    const std::lock_guard lock(mutex);
    return static_cast<int>(engine() >> 1);
}

void kt_srand(uint32_t seed) {
    auto& [mutex, engine] = TheGenerator();
    const std::lock_guard lock(mutex);
    engine.seed(engine() ^ seed);
}

std::string RandomText(std::string_view alphabet, size_t length) {
    std::string text(length, '\0');
    for (char& character : text)
        character = alphabet[kt_rand() % alphabet.size()];
    return text;
}
