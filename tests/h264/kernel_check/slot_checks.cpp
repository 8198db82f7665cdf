// The registry of slot checks and the walk over the table's words.
#include <cstdlib>
#include <cstring>

#include "checks.h"

namespace h264check {

const char* const kSlotNames[kSlotCount] = {
#define QX_SLOT_NAME(slot, type, name, portable, family, check) #name,
    QX_H264_KERNEL_SLOTS(QX_SLOT_NAME)
#undef QX_SLOT_NAME
};

namespace {

struct SlotEntry {
    int32_t slot;
    const char* family;
    void (*run)(CheckContext& c);
};

constexpr SlotEntry kEntries[] = {
#define QX_SLOT_ENTRY(slot, type, name, portable, family, check) {slot, #family, Check##check},
    QX_H264_KERNEL_SLOTS(QX_SLOT_ENTRY)
#undef QX_SLOT_ENTRY
};

// Consecutive slots with one check make one registered check over them.
std::vector<SlotCheck> MergeEntries() {
    std::vector<SlotCheck> checks;
    for (const SlotEntry& e : kEntries) {
        if (!checks.empty() && checks.back().run == e.run && checks.back().lastSlot + 1 == e.slot)
            checks.back().lastSlot = e.slot;
        else
            checks.push_back({e.slot, e.slot, e.family, e.run});
    }
    return checks;
}

}  // namespace

const std::vector<SlotCheck>& SlotChecks() {
    static const std::vector<SlotCheck> checks = MergeEntries();
    return checks;
}

namespace {

// Word w (0-based) of a table, or entry e of the sub-table it points to.
const void* Word(const h264::H264KernelTable& t, int32_t w) {
    const void* word;
    std::memcpy(&word, reinterpret_cast<const char*>(&t) + w * sizeof(void*), sizeof word);
    return word;
}

const void* Entry(const h264::H264KernelTable& t, int32_t w, int32_t e) {
    const void* entry;
    std::memcpy(&entry, static_cast<const char*>(Word(t, w)) + e * sizeof(void*), sizeof entry);
    return entry;
}

int32_t WordNamed(const std::string& name) {
    for (int32_t w = 0; w < kSlotCount; ++w)
        if (name == kSlotNames[w]) return w;
    return -1;
}

}  // namespace

bool SameMemberInBothSets(CheckContext& c, const std::string& member) {
    const size_t open = member.find('[');
    if (open == std::string::npos) {
        const int32_t w = WordNamed(member);
        c.comparedWords |= w >= 0 ? uint64_t{1} << w : 0;
        if (w >= 0) return Word(c.portable, w) == Word(c.simd, w);
    } else {
        // "Name[e]": entry e of the sub-table in word "NameTable".
        const int32_t w = WordNamed(member.substr(0, open) + "Table");
        const int32_t e = std::atoi(member.c_str() + open + 1);
        c.comparedWords |= w >= 0 ? uint64_t{1} << w : 0;
        if (w >= 0) return Entry(c.portable, w, e) == Entry(c.simd, w, e);
    }
    c.failures.push_back(member + ": names no word of the table");
    return false;
}

void RunChecks(CheckContext& c, const std::string& family) {
    for (const SlotCheck& s : SlotChecks())
        if (family.empty() || family == s.family) s.run(c);
    // A slot of the families run that no check compared has no check.
    for (const SlotCheck& s : SlotChecks()) {
        if (!family.empty() && family != s.family) continue;
        for (int32_t w = s.firstSlot - 1; w < s.lastSlot; ++w)
            if (!(c.comparedWords >> w & 1))
                c.failures.push_back(std::string(kSlotNames[w]) + ": slot without a check");
    }
}

}  // namespace h264check
