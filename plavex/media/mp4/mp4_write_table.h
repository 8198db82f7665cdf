// A sample table being written: entries collected big-endian in a piece of
// about 2 KB that, with a table file, is appended to that file whenever it
// fills, so a long recording keeps only the pieces' positions in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file_stream.h"

namespace plavex::media::mp4 {

class WriteTable {
public:
    // fields of 4 bytes per entry; a piece is flushed when it holds flushAt
    // bytes or more.
    WriteTable(int fields, uint32_t flushAt) : fields_(fields), flushAt_(flushAt) {}

    // Appends one entry; with a table file, a full piece goes to it.
    // False when that write failed or memory ran out.
    bool Add(const uint32_t* values, plat::FileStream* tables);
    bool Flush(plat::FileStream* tables);
    uint32_t Count() const { return count_; }
    uint64_t Bytes() const { return uint64_t(count_) * uint64_t(fields_) * 4; }

    struct Piece {
        int64_t at;
        uint32_t size;
    };
    const std::vector<Piece>& Pieces() const { return pieces_; }
    const std::vector<uint8_t>& Held() const { return held_; }

private:
    int fields_;
    uint32_t flushAt_;
    uint32_t count_ = 0;
    std::vector<uint8_t> held_;
    std::vector<Piece> pieces_;
};

}  // namespace plavex::media::mp4
