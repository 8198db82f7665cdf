/*
 * Implements the record ring. The writer copies a 12-byte header, the payload and zero padding at
 * the write position, wrapping at the end of storage, and only then publishes the new write
 * position with release order. The reader, under readLock_, takes the length word at the read
 * position, copies the rest out and publishes the new read position. Positions stay multiples of 4
 * inside [0, capacity_), and equal positions mean empty.
 */
#include "stream_ring.h"

#include <cstring>

#include "platform/aligned.h"
#include "qx_player.h"

namespace plavex {

CStreamRingBuffer::~CStreamRingBuffer() {
    Free();
}

int32_t CStreamRingBuffer::Init(uint32_t capacity) {
    // Example: 1001 becomes 1000; capacities 0 to 3 are refused before the old storage is freed.
    const uint32_t usable = capacity & ~3u;
    if (usable == 0) return QX_PLAYER_ERR_INVALID_ARG;
    Free();
    storage_ = static_cast<uint8_t*>(plat::AlignedCalloc(usable));
    if (storage_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    capacity_ = usable;
    write_.store(0);
    read_.store(0);
    records_.store(0);
    return 0;
}

void CStreamRingBuffer::Free() {
    // Taking the read lock lets a read in progress finish before its storage goes.
    std::lock_guard<std::mutex> hold(readLock_);
    plat::AlignedFree(storage_);
    storage_ = nullptr;
    capacity_ = 0;
    write_.store(0);
    read_.store(0);
    records_.store(0);
}

uint32_t CStreamRingBuffer::UsedBytes(uint32_t read, uint32_t write) const {
    if (read == write) return 0;
    // Example with capacity 100: read 96 and write 8 give 100 - 96 + 8 = 12 bytes.
    return read < write ? write - read : capacity_ - read + write;
}

uint32_t CStreamRingBuffer::Advance(uint32_t pos, uint32_t n) const {
    const uint32_t next = pos + n;
    return next >= capacity_ ? next - capacity_ : next;
}

void CStreamRingBuffer::CopyIn(uint32_t pos, const uint8_t* src, uint32_t n) {
    // The copy splits where storage ends: with capacity 100, pos 96 and n 12, it copies 4 bytes at
    // 96 and 8 at 0; when everything fits, the second copy is empty. A null source writes zeros
    // instead, which is how the padding is laid down.
    const uint32_t first = n < capacity_ - pos ? n : capacity_ - pos;
    if (src != nullptr) {
        std::memcpy(storage_ + pos, src, first);
        std::memcpy(storage_, src + first, n - first);
    } else {
        std::memset(storage_ + pos, 0, first);
        std::memset(storage_, 0, n - first);
    }
}

void CStreamRingBuffer::CopyOut(uint32_t pos, uint8_t* dst, uint32_t n) const {
    const uint32_t first = n < capacity_ - pos ? n : capacity_ - pos;
    std::memcpy(dst, storage_ + pos, first);
    std::memcpy(dst + first, storage_, n - first);
}

int32_t CStreamRingBuffer::Write(const uint8_t* data, uint32_t length, uint32_t timeStamp,
                                 uint32_t keyFlag, uint32_t* recordSize) {
    // Bounds length so that length + 8 and the rounding in RecordBytes cannot wrap around 32 bits.
    if (length > 0xFFFFFFF0u - 8u) return QX_PLAYER_ERR_NO_ROOM;
    if (storage_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (data == nullptr && length > 0) return QX_PLAYER_ERR_NULL_PTR;
    const uint32_t lengthWord = length + 8u;
    const uint32_t bytes = RecordBytes(lengthWord);
    // The record must be strictly smaller than the free room, because filling it exactly would
    // make the write position equal the read position, which reads as empty. Example: length 10
    // gives L 18 and 24 bytes (12 header, 10 payload, 2 padding).
    if (bytes >= static_cast<uint32_t>(FreeRoom())) return QX_PLAYER_ERR_BUFFER;

    uint32_t pos = write_.load(std::memory_order_relaxed);
    const uint32_t header[3] = {lengthWord, timeStamp, keyFlag};
    CopyIn(pos, reinterpret_cast<const uint8_t*>(header), sizeof(header));
    pos = Advance(pos, sizeof(header));
    CopyIn(pos, data, length);
    pos = Advance(pos, length);
    CopyIn(pos, nullptr, bytes - 12u - length);
    // The position moves only once the bytes are in place.
    write_.store(Advance(write_.load(std::memory_order_relaxed), bytes), std::memory_order_release);
    // The count rises only after the position is published, so RecordCount can briefly lag what a
    // reader already sees.
    records_.fetch_add(1);
    if (recordSize != nullptr) *recordSize = bytes;
    return 0;
}

void CStreamRingBuffer::ConsumeLocked(uint32_t read, uint32_t recordBytes) {
    read_.store(Advance(read, recordBytes), std::memory_order_release);
    records_.fetch_sub(1);
}

int32_t CStreamRingBuffer::Read(uint8_t* out, uint32_t outCapacity, uint32_t* lengthWord) {
    std::lock_guard<std::mutex> hold(readLock_);
    if (storage_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const uint32_t read = read_.load(std::memory_order_relaxed);
    const uint32_t used = UsedBytes(read, write_.load(std::memory_order_acquire));
    if (lengthWord != nullptr) *lengthWord = 0;
    if (used == 0) return QX_PLAYER_ERR_NO_ROOM;
    uint32_t L = 0;
    std::memcpy(&L, storage_ + read, 4);
    if (lengthWord != nullptr) *lengthWord = L;
    const uint32_t bytes = RecordBytes(L);
    // A length word below 8, or a record longer than what is held, means the positions no longer
    // line up with records; nothing is consumed then.
    if (L < 8u || bytes > capacity_ || bytes > used) return QX_PLAYER_ERR_BUFFER;
    if (out == nullptr || bytes - 4u > outCapacity) {
        // A record larger than the reader's buffer is dropped whole rather
        // than written past the buffer.
        ConsumeLocked(read, bytes);
        return QX_PLAYER_ERR_NO_ROOM;
    }
    CopyOut(Advance(read, 4u), out, bytes - 4u);
    ConsumeLocked(read, bytes);
    return 0;
}

int32_t CStreamRingBuffer::Discard() {
    std::lock_guard<std::mutex> hold(readLock_);
    if (storage_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const uint32_t read = read_.load(std::memory_order_relaxed);
    const uint32_t used = UsedBytes(read, write_.load(std::memory_order_acquire));
    // Unlike Read, an empty ring gives QX_PLAYER_ERR_BUFFER here.
    if (used == 0) return QX_PLAYER_ERR_BUFFER;
    uint32_t L = 0;
    std::memcpy(&L, storage_ + read, 4);
    const uint32_t bytes = RecordBytes(L);
    if (L < 8u || bytes > used) return QX_PLAYER_ERR_BUFFER;
    ConsumeLocked(read, bytes);
    return 0;
}

void CStreamRingBuffer::Clear() {
    std::lock_guard<std::mutex> hold(readLock_);
    read_.store(write_.load(std::memory_order_acquire), std::memory_order_release);
    records_.store(0);
}

int32_t CStreamRingBuffer::FreeRoom() const {
    if (storage_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const uint32_t read = read_.load(std::memory_order_acquire);
    const uint32_t write = write_.load(std::memory_order_acquire);
    return static_cast<int32_t>(read <= write ? capacity_ - write + read : read - write);
}

int32_t CStreamRingBuffer::Used() const {
    if (storage_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    return static_cast<int32_t>(
        UsedBytes(read_.load(std::memory_order_acquire), write_.load(std::memory_order_acquire)));
}

int32_t CStreamRingBuffer::FillLevel() const {
    if (storage_ == nullptr || capacity_ == 0) return 0;
    const uint64_t used = static_cast<uint32_t>(Used());
    // Example: 1234 bytes used of 10000 gives 123400 / 10000 = 12, then 1200; dividing before the
    // second multiply is what makes the steps whole percents.
    return static_cast<int32_t>(used * 100u / capacity_ * 100u);
}

}  // namespace plavex
