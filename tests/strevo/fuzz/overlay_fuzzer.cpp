// libFuzzer entry: a sequence of overlay calls (fills of every list, clears,
// enables, selections, mouse moves, geometry and frames) read from the
// input. The region order must stay a permutation of the occupied slots, no
// record is read or written outside its block (ASan), and no sum overflows
// (UBSan).
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "overlay/overlay_drawer.h"

namespace {

using strevo::overlay::OverlayDrawer;

// Reads the fuzz input from the front. Once the bytes run out, every read yields zeros, so each
// step can always finish with whatever it gets.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Four bytes, big-endian: 00 00 01 02 gives 0, 0, 1, then 258. A short input pads with zeros.
    int32_t Word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return static_cast<int32_t>(v);
    }
    // Small values mostly, any value sometimes.
    int32_t Value() {
        const uint8_t b = Byte();
        // The flag byte is consumed either way. With the top bit clear the result is the byte
        // itself, 0 to 127. With it set, the next four bytes form a full word, which can be
        // negative or near the limits.
        return (b & 0x80) != 0 ? Word() : b;
    }
    void Fill(void* to, size_t n) {
        // Copies what remains, up to n. A short input fills only the front of the destination and
        // leaves the rest as it was.
        const size_t take = std::min(n, size_ - std::min(at_, size_));
        std::memcpy(to, data_ + std::min(at_, size_), take);
        at_ += take;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The entry point declares these before the drawer, so they outlive it and every Extra pointer a
// record is given.
struct Blocks {
    QX_STRKIT_DrawStyle style{0xFF, 0, 1, 0};
    QX_STRKIT_OsdText text{};
};

// One byte picks a record's Extra: none, the style block or the text block.
void* ExtraFor(Input& in, Blocks& blocks) {
    switch (in.Byte() % 3) {
        case 0:
            return nullptr;
        case 1:
            return &blocks.style;
        default:
            return &blocks.text;
    }
}

void FillDrawItems(Input& in, OverlayDrawer& d, Blocks& blocks, int32_t list) {
    const int32_t count = in.Byte() % 16;
    // Count runs 0 to 15. The vector keeps at least one element so that data() points at a record
    // even when count is 0. Its records start zeroed, so name bytes beyond the third stay 0.
    std::vector<QX_STRKIT_DrawItem> items(std::max(count, 1));
    for (QX_STRKIT_DrawItem& item : items) {
        in.Fill(item.Name, 2);  // few names, so that they meet
        // The third byte is 'x' or 0, so names come out as two or three characters or shorter.
        // These can equal the "ab" and "abx" that the clear and enable steps ask for.
        item.Name[2] = static_cast<char>(in.Byte() % 2 ? 'x' : 0);
        item.Left = in.Value();
        item.Top = in.Value();
        item.Right = in.Value();
        item.Bottom = in.Value();
        item.Enable = in.Byte() % 2;
        item.Mode = in.Byte() % 8;
        item.Period = in.Value();
        item.Counter = in.Value();
        // The cast to int8_t comes before the modulo, so kinds run from -8 to 8.
        item.Kind = static_cast<int8_t>(in.Byte()) % 9;
        item.Extra = ExtraFor(in, blocks);
    }
    d.InputDrawData(items.data(), count, list);
}

template <class Record>
void FillGridItems(Input& in, OverlayDrawer& d, Blocks& blocks, int32_t list, int32_t most) {
    // Count reaches most + 1, one past each list's limit, so oversized fills are tried as well.
    const int32_t count = in.Byte() % (most + 2);
    std::vector<Record> records(std::max(count, 1));
    for (Record& r : records) {
        r.Left = in.Value();
        r.Top = in.Value();
        r.Right = in.Value();
        r.Bottom = in.Value();
        r.Valid = in.Byte() % 2;
        r.Kind = static_cast<int8_t>(in.Byte()) % 9;
        r.Extra = ExtraFor(in, blocks);
    }
    d.InputDrawData(records.data(), count, list);
}

void CheckOrder(const OverlayDrawer& d) {
    // The first RegionCount entries of the order must equal the occupied slots as a set. The set's
    // size must also equal the count, which rules out duplicates in the order.
    std::set<int32_t> order(d.RegionOrder().begin(), d.RegionOrder().begin() + d.RegionCount());
    std::set<int32_t> occupied;
    for (int s = 0; s < strevo::overlay::kRegionSlots; ++s) {
        if (d.Region(s).occupied) occupied.insert(s);
    }
    if (order != occupied || order.size() != size_t(d.RegionCount())) __builtin_trap();
}

void Step(Input& in, OverlayDrawer& d, Blocks& blocks) {
    static const char* const kNames[] = {"", "ab", "abx", nullptr};
    HDC dc = reinterpret_cast<HDC>(uintptr_t{0x10});
    // One byte picks one of ten steps. Cases 0 to 3 fill lists 1, 2, 5 and 7.
    switch (in.Byte() % 10) {
        case 0:
            FillDrawItems(in, d, blocks, 1);
            break;
        case 1:
            FillDrawItems(in, d, blocks, 2);
            break;
        case 2:
            FillGridItems<QX_STRKIT_TargetItem>(in, d, blocks, 5, 64);
            break;
        case 3:
            FillGridItems<QX_STRKIT_FaceItem>(in, d, blocks, 7, 50);
            break;
        case 4:
            d.ClearDrawData(kNames[in.Byte() % 4], in.Byte() % 6);
            break;
        case 5:
            d.EnablePic(kNames[in.Byte() % 4], in.Byte() % 2, in.Byte() % 3);
            break;
        case 6:
            d.SelectPic(in.Value(), in.Value());
            break;
        case 7:
            d.MouseMove(in.Byte(), in.Value(), in.Value(), 0, 0, in.Value(), in.Value());
            break;
        case 8:
            // The last two arguments are a byte scaled by 11 and by 8, so they reach at most 2805
            // and 2040.
            d.SetGeometry(in.Value(), in.Value(), in.Byte() * 11, in.Byte() * 8);
            break;
        default:
            // Time stamp 0 or 1: the same as the last draw is a repaint.
            d.PostDraw(&dc, in.Byte() % 2);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    Blocks blocks;
    // The text block's two strings are filled from the input before any step, so their contents,
    // terminated or not, come from the fuzzer.
    in.Fill(blocks.text.Text, sizeof blocks.text.Text);
    in.Fill(blocks.text.FaceName, sizeof blocks.text.FaceName);
    OverlayDrawer drawer(strevo::overlay::MakePlatformGraphics());
    // At most 200 steps run per input. The order is checked after every step, so a broken
    // permutation stops the run at the step that caused it.
    for (int steps = 0; steps < 200 && !in.Empty(); ++steps) {
        Step(in, drawer, blocks);
        CheckOrder(drawer);
    }
    return 0;
}
