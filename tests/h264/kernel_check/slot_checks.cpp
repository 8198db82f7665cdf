// The registry of slot checks and the walk over the table's words.
#include <cstdlib>
#include <cstring>

#include "checks.h"

namespace h264check {

const char* const kSlotNames[kSlotCount] = {
    "Idct4x4",
    "Idct8x8",
    "BsMbEdgeLeft",
    "BsMbEdgeTop",
    "BsInnerClear",
    "BsInnerFromCoeffs",
    "DeblockTranspose8x8",
    "DeblockLumaNormal",
    "DeblockLumaNormalStride16",
    "DeblockLumaStrong",
    "DeblockChromaNormal",
    "DeblockChromaStrong",
    "DeblockChromaNormal4",
    "DeblockChromaStrong4",
    "DeblockSplitEvenOdd4Rows",
    "DeblockMergeEvenOdd3Rows",
    "DeblockSplitEvenOdd2Rows",
    "DeblockMergeEvenOdd1Row",
    "DeblockLoadCols8x8",
    "DeblockStoreCols8x8",
    "DeblockLoadRows2x8",
    "DeblockStoreRow8",
    "DeblockLoadRows4x16",
    "DeblockStoreRows3x16",
    "StoreLumaMb",
    "StoreChromaMb",
    "DeinterlaceLine",
    "IntraPred4x4Table",
    "IntraPred8x8Table",
    "IntraPred16x16Table",
    "IntraPredChromaTable",
    "LumaMc4x4Table",
    "LumaMc4x8Table",
    "LumaMc8x16Table",
    "ChromaMc4x2Table",
    "ChromaMc8x4Table",
    "InterReconTable",
    "DeblockLumaEdgeV16",
    "DeblockLumaEdgeH16",
    "DeblockChromaEdgesV",
    "DeblockChromaEdgesH",
    "DeblockLumaMb",
    "DeblockChromaMb",
    "Idct4x4Recon",
    "ChromaDcRecon",
};

const std::vector<SlotCheck>& SlotChecks() {
    static const std::vector<SlotCheck> checks = {
        {1, 1, "transform", CheckIdct4x4},
        {2, 2, "transform", CheckIdct8x8},
        {3, 3, "strength", CheckBsMbEdgeLeft},
        {4, 4, "strength", CheckBsMbEdgeTop},
        {5, 5, "strength", CheckBsInnerClear},
        {6, 6, "strength", CheckBsInnerFromCoeffs},
        {7, 7, "deblock", CheckDeblockTranspose8x8},
        {8, 8, "deblock", CheckDeblockLumaNormal},
        {9, 9, "deblock", CheckDeblockLumaNormalStride16},
        {10, 10, "deblock", CheckDeblockLumaStrong},
        {11, 11, "deblock", CheckDeblockChromaNormal},
        {12, 12, "deblock", CheckDeblockChromaStrong},
        {13, 13, "deblock", CheckDeblockChromaNormal4},
        {14, 14, "deblock", CheckDeblockChromaStrong4},
        {15, 18, "deblock", CheckDeblockEvenOddMoves},
        {19, 20, "deblock", CheckDeblockColumnMoves},
        {21, 24, "deblock", CheckDeblockRowMoves},
        {25, 26, "deblock", CheckStoreMb},
        {27, 27, "deinterlace", CheckDeinterlaceLine},
        {28, 28, "intra", CheckIntraPred4x4},
        {29, 29, "intra", CheckIntraPred8x8},
        {30, 30, "intra", CheckIntraPred16x16},
        {31, 31, "intra", CheckIntraPredChroma},
        {32, 34, "mc", CheckLumaMc},
        {35, 36, "mc", CheckChromaMc},
        {37, 37, "recon", CheckInterRecon},
        {38, 41, "deblock", CheckDeblockWholeEdges},
        {42, 43, "deblock", CheckDeblockWholeMbs},
        {44, 44, "transform", CheckIdct4x4Recon},
        {45, 45, "transform", CheckChromaDcRecon},
    };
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
        if (w >= 0) return Word(c.portable, w) == Word(c.simd, w);
    } else {
        // "Name[e]": entry e of the sub-table in word "NameTable".
        const int32_t w = WordNamed(member.substr(0, open) + "Table");
        const int32_t e = std::atoi(member.c_str() + open + 1);
        if (w >= 0) return Entry(c.portable, w, e) == Entry(c.simd, w, e);
    }
    c.failures.push_back(member + ": names no word of the table");
    return false;
}

void RunChecks(CheckContext& c, const std::string& family) {
    bool covered[kSlotCount] = {};
    for (const SlotCheck& s : SlotChecks()) {
        for (int32_t w = s.firstSlot; w <= s.lastSlot; ++w) covered[w - 1] = true;
        if (family.empty() || family == s.family) s.run(c);
    }
    for (int32_t w = 0; w < kSlotCount; ++w)
        if (!covered[w])
            c.failures.push_back(std::string(kSlotNames[w]) + ": slot without a check");
}

}  // namespace h264check
