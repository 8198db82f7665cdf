/*
 * Sample-table entries are kept as big-endian bytes in a held buffer. When a table file is given,
 * that buffer is appended to the file once it reaches the flush size, and each appended piece's
 * position and length are recorded. A sink emits a table in one of two ways: CountingSink adds up
 * its byte size, and FileSink copies the pieces back from the table file, followed by the bytes
 * still held. FileSink collects output and writes it in batches of 64 KB or more. Its ok flag
 * stays false after the first failed write or read.
 */
#include "mp4/mp4_write_table.h"

#include <algorithm>
#include <new>

#include "mp4/mp4_box_sink.h"

namespace plavex::media::mp4 {

bool WriteTable::Add(const uint32_t* values, plat::FileStream* tables) {
    try {
        for (int i = 0; i < fields_; ++i) {
            const uint32_t v = values[i];
            // The entry count grows only after every field of the entry is stored.
            held_.insert(held_.end(),
                         {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++count_;
    // Without a table file, entries stay in memory. With one, a piece is flushed as soon as it
    // reaches flushAt bytes.
    return tables == nullptr || held_.size() < flushAt_ || Flush(tables);
}

bool WriteTable::Flush(plat::FileStream* tables) {
    if (tables == nullptr || held_.empty()) return true;
    // Appends at the current end of the table file, wherever the stream was last positioned.
    const int64_t at = tables->Size();
    if (at < 0 || !tables->Seek(at, plat::SeekFrom::kBegin) ||
        !tables->Write(held_.data(), held_.size())) {
        return false;
    }
    try {
        // The list of pieces grows in steps of 100.
        if (pieces_.size() == pieces_.capacity()) pieces_.reserve(pieces_.size() + 100);
        pieces_.push_back({at, uint32_t(held_.size())});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The bytes are cleared only after their piece is recorded, so a failure leaves them held.
    held_.clear();
    return true;
}

void CountingSink::PutTable(const WriteTable& table) {
    // Counts bytes without reading the table file. For example, 10 "stsc" entries of 3 fields are
    // 120 bytes.
    count += table.Bytes();
}

void FileSink::Put(const uint8_t* data, size_t size) {
    buffer_.insert(buffer_.end(), data, data + size);
    if (buffer_.size() >= 64 * 1024) Flush();
}

bool FileSink::Flush() {
    if (!buffer_.empty() && ok && !out_->Write(buffer_.data(), buffer_.size())) ok = false;
    buffer_.clear();
    return ok;
}

void FileSink::PutTable(const WriteTable& table) {
    uint8_t block[2048];
    for (const auto& piece : table.Pieces()) {
        for (uint32_t done = 0; done < piece.size && ok;) {
            const uint32_t n = std::min<uint32_t>(sizeof(block), piece.size - done);
            // Pieces exist only with a table file. Without one, or on a short read, ok turns false
            // and the rest of the copy stops.
            if (tables_ == nullptr || !tables_->Seek(piece.at + done, plat::SeekFrom::kBegin) ||
                tables_->Read(block, n) != n) {
                ok = false;
                break;
            }
            Put(block, n);
            done += n;
        }
    }
    // The bytes still held are the newest entries, so writing them after the pieces keeps the
    // entries in order.
    Put(table.Held().data(), table.Held().size());
}

}  // namespace plavex::media::mp4
