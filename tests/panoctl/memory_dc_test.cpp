// The off-screen device context over a bitmap target (no window needed).
#include "memory_dc.h"

#include <gtest/gtest.h>

namespace panoctl {
namespace {

// An 8 x 8 bitmap in a memory DC, filled with RGB(10, 20, 30) so any change shows. The destructor
// selects the old object back before the bitmap member is destroyed.
struct Target {
    HDC dc = ::CreateCompatibleDC(nullptr);
    wf::Bitmap bitmap;
    HGDIOBJ old = nullptr;
    Target() {
        HDC screen = ::GetDC(nullptr);
        bitmap.CreateCompatible(screen, 8, 8);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
        RECT all{0, 0, 8, 8};
        wf::Dc(dc).FillSolidRect(all, RGB(10, 20, 30));
    }
    ~Target() {
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
};

TEST(MemoryDC, DrawingReachesTheTargetWhenItEnds) {
    Target t;
    const RECT rect{2, 2, 6, 6};
    {
        // true copies the target's pixels in as the starting background.
        MemoryDC memory(t.dc, rect, true);
        ASSERT_FALSE(memory.Printing());
        EXPECT_EQ(::GetPixel(memory.Get(), 3, 3), RGB(10, 20, 30));  // background copied
        ::SetPixel(memory.Get(), 4, 4, RGB(200, 0, 0));
        EXPECT_EQ(::GetPixel(t.dc, 4, 4), RGB(10, 20, 30));  // not yet
    }
    // The drawing reaches the target only when memory goes out of scope.
    EXPECT_EQ(::GetPixel(t.dc, 4, 4), RGB(200, 0, 0));
    EXPECT_EQ(::GetPixel(t.dc, 1, 1), RGB(10, 20, 30));  // outside rect untouched
}

TEST(MemoryDC, WithoutBackgroundTheRectStartsBlack) {
    Target t;
    { MemoryDC memory(t.dc, RECT{0, 0, 4, 4}, false); }
    EXPECT_EQ(::GetPixel(t.dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(::GetPixel(t.dc, 5, 5), RGB(10, 20, 30));
}

}  // namespace
}  // namespace panoctl
