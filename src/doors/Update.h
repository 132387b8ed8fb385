#pragma once

#include <atomic>

/// Stores a reloaded setting, and says whether it has changed.
template <class Value>
bool Update(std::atomic<Value>& setting, Value value) {
    return setting.exchange(value) != value;
}
