// One sample table ("stts", "stss", "stsc", "stsz", "stco"/"co64"): either
// held whole in memory (fragmented files, written files) or read through a
// small window of entries whose file extent was checked at open.
#pragma once

#include <cstdint>
#include <vector>

#include "mp4/mp4_box.h"

namespace plavex::media::mp4 {

class SampleTable {
public:
    // fields per entry and bytes per field (4, or 8 for "co64").
    SampleTable(int fields, uint32_t window) : fields_(fields), window_(window) {}

    // Windowed over count entries at pos; the caller has checked that they
    // lie inside the table's box.
    void OpenWindowed(int64_t pos, uint32_t count, int fieldBytes);
    // Read whole into memory; false on a short read or no memory.
    bool Load(FileReader* file, int64_t pos, uint32_t count, int fieldBytes);
    // Appends one entry (memory tables only); false past the growth cap.
    bool Append(const uint64_t* values);
    // Field f of entry i; false when i is out of range or the read failed.
    bool Get(FileReader* file, uint32_t i, int f, uint64_t* value);
    // Overwrites field f of the last entry (memory tables only).
    void SetLast(int f, uint64_t value) { entries_[entries_.size() - fields_ + f] = value; }
    uint64_t Last(int f) const { return entries_[entries_.size() - fields_ + f]; }

    uint32_t Count() const { return count_; }
    // A table replaced by one fixed value: only the count is kept.
    void SetFixed(uint32_t count) {
        OpenWindowed(0, 0, 4);
        count_ = count;
        fixed_ = true;
    }
    bool Fixed() const { return fixed_; }
    bool Windowed() const { return windowed_; }

    // Memory tables grow at most to this many entries.
    static constexpr uint32_t kMaxEntries = 16u << 20;

private:
    bool Reload(FileReader* file, uint32_t first);

    int fields_;
    uint32_t window_;
    int fieldBytes_ = 4;
    bool windowed_ = false;
    bool fixed_ = false;
    int64_t pos_ = 0;
    uint32_t count_ = 0;
    uint32_t first_ = 0;  // window: index of the first entry held
    uint32_t held_ = 0;
    std::vector<uint64_t> entries_;
};

}  // namespace plavex::media::mp4
