// Where a container reader takes its bytes from: a file, or a block of
// memory that the caller keeps for the reader's life (the fuzz targets read
// their inputs so, without a file per input). A reader's frame buffer is a
// plat::ScratchBuffer made with the first payload, not at open: the player
// opens a file with one reader after another until one takes it, and a
// megabyte made and dropped by each cost more than the probe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_stream.h"

namespace plavex::media {

class ReaderInput {
public:
    // A path as callers give it (see plat::NativePath).
    bool OpenFile(const char* path);
    void OpenMemory(const uint8_t* data, size_t size);

    // Bytes read: fewer than length at the end.
    size_t Read(void* out, size_t length);
    // To a position from the start (past the end: reads then give nothing).
    bool Seek(int64_t at);
    // Current position, or -1 when nothing is open.
    int64_t Tell() const;
    // Length in bytes, or -1 when nothing is open.
    int64_t Size() const;

private:
    plat::FileStream file_;
    const uint8_t* memory_ = nullptr;  // non-null: the bytes are here
    int64_t memorySize_ = 0;
    int64_t memoryAt_ = 0;
};

}  // namespace plavex::media
