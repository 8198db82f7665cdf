// Byte ring of length-prefixed records between exactly one writer thread and
// one reader thread. Record: u32 L (payload + 8), u32 time stamp, u32 key
// flag, payload, padding to 4 bytes; it occupies RecordBytes(L) bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace plavex {

class CStreamRingBuffer {
public:
    CStreamRingBuffer() = default;
    ~CStreamRingBuffer();
    CStreamRingBuffer(const CStreamRingBuffer&) = delete;
    CStreamRingBuffer& operator=(const CStreamRingBuffer&) = delete;

    static uint32_t RecordBytes(uint32_t lengthWord) { return ((lengthWord + 3u) & ~3u) + 4u; }

    // Any capacity is taken down to a multiple of 4 so that every length
    // word lies inside the storage.
    int32_t Init(uint32_t capacity);
    void Free();

    // Writer side.
    int32_t Write(const uint8_t* data, uint32_t length, uint32_t timeStamp, uint32_t keyFlag,
                  uint32_t* recordSize = nullptr);
    // Drops everything held. Safe from the writer while the reader reads:
    // it waits for a read in progress to finish.
    void Clear();

    // Reader side. out receives time stamp, key flag, payload and padding
    // (RecordBytes(L) - 4 bytes); a record that does not fit outCapacity is
    // dropped with QX_PLAYER_ERR_NO_ROOM and *lengthWord set.
    int32_t Read(uint8_t* out, uint32_t outCapacity, uint32_t* lengthWord);
    int32_t Discard();

    int32_t FreeRoom() const;
    int32_t Used() const;
    int32_t FillLevel() const;  // hundredths of a percent, whole-percent steps
    int32_t RecordCount() const { return records_.load(); }
    uint32_t Capacity() const { return capacity_; }
    bool HasStorage() const { return storage_ != nullptr; }

private:
    uint32_t UsedBytes(uint32_t read, uint32_t write) const;
    void CopyIn(uint32_t pos, const uint8_t* src, uint32_t n);
    void CopyOut(uint32_t pos, uint8_t* dst, uint32_t n) const;
    uint32_t Advance(uint32_t pos, uint32_t n) const;
    void ConsumeLocked(uint32_t read, uint32_t recordBytes);

    uint8_t* storage_ = nullptr;
    uint32_t capacity_ = 0;
    std::atomic<uint32_t> write_{0};
    std::atomic<uint32_t> read_{0};
    std::atomic<int32_t> records_{0};
    // Held by a read in progress and by Clear, so that a clear from the
    // writer never moves the read position under a running copy.
    std::mutex readLock_;
};

}  // namespace plavex
