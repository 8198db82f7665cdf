/*
 * Sample table entries are held as 64-bit values, fields_ per entry. Load reads a table whole,
 * while a windowed table is fetched by Get through Reload, which holds up to window_ entries
 * starting at the requested one. OpenWindowed only records where the entries lie, so nothing is
 * read until the first Get. Append grows memory tables only, and SetFixed reuses OpenWindowed with
 * no entries.
 */
#include "mp4/mp4_table.h"

#include <algorithm>
#include <new>

namespace plavex::media::mp4 {

void SampleTable::OpenWindowed(int64_t pos, uint32_t count, int fieldBytes) {
    windowed_ = true;
    pos_ = pos;
    count_ = count;
    fieldBytes_ = fieldBytes;
    held_ = 0;
    entries_.clear();
}

bool SampleTable::Load(FileReader* file, int64_t pos, uint32_t count, int fieldBytes) {
    windowed_ = false;
    pos_ = pos;
    fieldBytes_ = fieldBytes;
    // count_ stays 0 until the read succeeds, so a failed Load leaves an empty table whose Get
    // always fails.
    count_ = 0;
    if (count > kMaxEntries) return false;
    const size_t bytes = size_t(count) * size_t(fields_) * size_t(fieldBytes);
    std::vector<uint8_t> raw;
    try {
        raw.resize(bytes);
        entries_.resize(size_t(count) * size_t(fields_));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (bytes != 0 && !file->ReadAt(pos, raw.data(), bytes)) return false;
    ByteCursor c(raw);
    // Fields are 8 bytes wide only when fieldBytes is 8 ("co64").
    for (auto& v : entries_) v = fieldBytes == 8 ? c.U64() : c.U32();
    count_ = count;
    return true;
}

bool SampleTable::Append(const uint64_t* values) {
    if (windowed_ || count_ >= kMaxEntries) return false;
    try {
        if (entries_.capacity() == entries_.size()) {
            // Capacity grows in steps of 3,000 entries rather than by doubling.
            entries_.reserve(entries_.size() + size_t(3000) * size_t(fields_));
        }
        entries_.insert(entries_.end(), values, values + fields_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++count_;
    return true;
}

bool SampleTable::Get(FileReader* file, uint32_t i, int f, uint64_t* value) {
    if (i >= count_) return false;
    // An index outside the held window reloads the window starting at that index.
    if (windowed_ && (i < first_ || i - first_ >= held_) && !Reload(file, i)) return false;
    const size_t at = size_t(windowed_ ? i - first_ : i) * size_t(fields_) + size_t(f);
    *value = entries_[at];
    return true;
}

bool SampleTable::Reload(FileReader* file, uint32_t first) {
    // held_ is cleared first, so a failed reload leaves no stale window and the next Get reloads.
    held_ = 0;
    const uint32_t n = std::min(window_, count_ - first);
    const size_t entryBytes = size_t(fields_) * size_t(fieldBytes_);
    // Blocks of at most 2,048 bytes through one scratch buffer.
    uint8_t scratch[2048];
    // For example, 12-byte "stsc" entries fit 170 to a block.
    const uint32_t perBlock = uint32_t(sizeof(scratch) / entryBytes);
    entries_.resize(size_t(n) * size_t(fields_));
    for (uint32_t done = 0; done < n;) {
        const uint32_t take = std::min(perBlock, n - done);
        const int64_t at = pos_ + int64_t(first + done) * int64_t(entryBytes);
        if (!file->ReadAt(at, scratch, take * entryBytes)) return false;
        ByteCursor c(scratch, take * entryBytes);
        for (size_t k = 0; k < size_t(take) * size_t(fields_); ++k) {
            entries_[size_t(done) * size_t(fields_) + k] = fieldBytes_ == 8 ? c.U64() : c.U32();
        }
        done += take;
    }
    first_ = first;
    held_ = n;
    return true;
}

}  // namespace plavex::media::mp4
