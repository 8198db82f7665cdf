// Carriers of one coded frame or one decoded picture between engine stages.
#pragma once

#include <cstdint>

#include "qx_player.h"

namespace plavex {

// The frame record of the file readers and of CMediaBuffer.
struct MediaFrameRecord {
    uint64_t timeStamp;  // 100 ns
    uint64_t timeStamp2;
    uint8_t* data;
    uint32_t length;
    uint32_t streamNumber;
    uint32_t keyFlag;   // decoded pictures: 0 progressive, 1 first field, 2 second field
    uint32_t duration;  // 100 ns
    uint32_t displayFlag;
};

class CMediaBuffer {
public:
    // Without a capacity the buffer has no storage and whoever fills it sets
    // the data pointer.
    CMediaBuffer() = default;
    explicit CMediaBuffer(uint32_t capacity);
    virtual ~CMediaBuffer();
    CMediaBuffer(const CMediaBuffer&) = delete;
    CMediaBuffer& operator=(const CMediaBuffer&) = delete;

    virtual void Reset();
    void Copy(const CMediaBuffer& other) { frame = other.frame; }

    bool HasStorage() const { return storage_ != nullptr; }
    uint32_t Capacity() const { return capacity_; }
    uint8_t* Storage() const { return storage_; }

    MediaFrameRecord frame{};

private:
    uint32_t capacity_ = 0;
    uint8_t* storage_ = nullptr;
};

class CVideoFrameBuffer : public CMediaBuffer {
public:
    using CMediaBuffer::CMediaBuffer;
    void Reset() override;
    void Copy(const CVideoFrameBuffer& other);

    QX_PLAYER_FrameInfo picture{};
};

}  // namespace plavex
