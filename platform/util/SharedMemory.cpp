#include "platform/util/SharedMemory.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>

#include <map>
#include <mutex>

#include "platform/util/Descriptor.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"

// Segments are mapped files under the device root, which keeps their keys private to it.

namespace {

struct Segments {
    std::mutex mutex;
    std::map<void*, size_t> sizes;
};

Segments& Attached() {
    static Segments segments;
    return segments;
}

void* Attach(const std::string& path, size_t size, bool create) {
    if (create && !TouchFile(path, kOwnerOnly))
        return nullptr;
    const Descriptor fd = OpenToWrite(path, O_RDWR, kOwnerOnly);
    // Allocating now makes a full disk an error here, and not a signal at the first write.
    if (!fd || posix_fallocate(fd.Get(), 0, static_cast<off_t>(size)) != 0)
        return nullptr;
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
    if (address == MAP_FAILED)
        return nullptr;
    const std::lock_guard lock(Attached().mutex);
    Attached().sizes[address] = size;
    return address;
}

}  // namespace

void* kt_shm_get(int key, size_t size, bool create) {
    return Attach(Format("/run/shm/%d", key), size, create);
}

int kt_shm_delete(void* address) {
    const std::lock_guard lock(Attached().mutex);
    const auto segment = Attached().sizes.extract(address);
    return segment ? munmap(address, segment.mapped()) : -1;
}

int kt_sem_unlock(int key) {
    const std::string path = Format("/run/sem/%d", key);
    const bool isNew = !FileExists(path);
    auto* semaphore = static_cast<sem_t*>(Attach(path, sizeof(sem_t), true));
    if (!semaphore)
        return -1;
    const int result = isNew ? sem_init(semaphore, 1, 1) : sem_post(semaphore);
    kt_shm_delete(semaphore);
    return result;
}
