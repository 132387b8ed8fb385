#pragma once

#include <cstdint>
#include <memory>

#include "platform/util/Singleton.h"

/// The handle of one shared-memory segment.
struct ShareBuf {
    enum State { kNone = -1, kCreated = 0 };

    void* address = nullptr;
    State state = kNone;
    int size = 0;
};

/// Keeps two segments for a test-phone process to attach, and an LED state. Their content is that process's affair.
/// One thread at a time may call it.
class CTestPhone : public Singleton<CTestPhone> {
public:
    static constexpr int kFrameKey = 0xa110;
    static constexpr int kDataKey = 0xa120;
    static constexpr int kBufferSize = 2048;

    /// A segment that cannot be created now is tried once more by its getter.
    CTestPhone();
    ~CTestPhone();

    /// Null from the call whose attempt to create the segment fails. From then on, and after a release, the handle
    /// has no address.
    ShareBuf* GetFrameBuf() { return Create(m_frame, kFrameKey); }
    ShareBuf* GetDataBuf() { return Create(m_data, kDataKey); }

    /// These return -1 when there is no handle, else 0.
    int ReleaseFrameBuf() { return ReleaseShareBuf(m_frame.get()); }
    int ReleaseDataBuf() { return ReleaseShareBuf(m_data.get()); }
    static int ReleaseShareBuf(ShareBuf* buffer);

    void SetLedBits(uint8_t bits) { m_ledBits = bits; }
    uint8_t GetLedBits() const { return m_ledBits; }

private:
    static ShareBuf* Create(std::unique_ptr<ShareBuf>& slot, int key);

    std::unique_ptr<ShareBuf> m_frame;
    std::unique_ptr<ShareBuf> m_data;
    uint8_t m_ledBits = 0;
};
