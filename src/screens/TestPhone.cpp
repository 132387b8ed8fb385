/*
 * Creates two shared-memory segments on construction and deletes them on destruction, through one
 * pair of helpers for both.
 */
#include "screens/TestPhone.h"

#include "platform/util/Log.h"
#include "platform/util/SharedMemory.h"

CTestPhone::CTestPhone() {
    if (!GetFrameBuf())
        m_frame.reset();
    if (!GetDataBuf())
        m_data.reset();
}

CTestPhone::~CTestPhone() {
    ReleaseFrameBuf();
    ReleaseDataBuf();
}

ShareBuf* CTestPhone::Create(std::unique_ptr<ShareBuf>& slot, int key) {
    if (slot)
        return slot.get();
    // Filled before the attempt, so a later call finds the slot taken and makes no new one.
    slot = std::make_unique<ShareBuf>();
    void* address = kt_shm_get(key, kBufferSize, true);
    if (!address) {
        kt_log_err("-----create m_databuf failed!-----");
        return nullptr;
    }
    *slot = {address, ShareBuf::kCreated, kBufferSize};
    kt_log_debug("-----m_databuf is created-----");
    return slot.get();
}

int CTestPhone::ReleaseShareBuf(ShareBuf* buffer) {
    if (!buffer)
        return -1;
    // A second release, such as the destructor's after an explicit one, finds no address and
    // deletes nothing.
    if (buffer->address)
        kt_shm_delete(buffer->address);
    *buffer = {};
    return 0;
}
