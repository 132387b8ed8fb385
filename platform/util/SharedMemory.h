#pragma once

#include <cstddef>

/// Attaches the segment with this key, which is shared with the processes on the same device root. A missing one is
/// made, zeroed, when `create` is set. Null on failure.
void* kt_shm_get(int key, size_t size, bool create);

/// Detaches a segment; its content stays for the other processes. Returns 0, or -1 for an unknown address.
int kt_shm_delete(void* address);

/// Posts the semaphore with this key, which the device's other processes can wait on. Returns 0 or -1.
int kt_sem_unlock(int key);
