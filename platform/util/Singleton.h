#pragma once

#include <atomic>
#include <mutex>

/// Notes how to destroy an instance that has just been made.
void RememberSingleton(void (*release)());

/// Destroys every singleton, newest first. All workers must have been joined.
void ReleaseAllSingletons();

/// Gives a component its one instance, made on first use by whichever thread comes first. A destructor must not
/// count on other components: they may be gone already.
template <class Component>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static Component* GetInstance() {
        if (Component* instance = s_instance.load(std::memory_order_acquire))
            return instance;
        const std::lock_guard lock(s_creation);
        if (!s_instance.load()) {
            s_instance = new Component;
            RememberSingleton(&ReleaseInstance);
        }
        return s_instance;
    }

    static void ReleaseInstance() {
        delete s_instance.load();
        s_instance = nullptr;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static constinit inline std::atomic<Component*> s_instance = nullptr;
    static constinit inline std::mutex s_creation;
};
