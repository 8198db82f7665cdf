/*
 * Drives the wf GDI wrappers against real device contexts and checks the outcome pixel by pixel
 * with GetPixel. Row and Canvas build tiny memory bitmaps to draw on. The tests cover drawing with
 * a key colour left out, MemoryDc buffering into its own bitmap and copying its rectangle back
 * when it goes out of scope, MemoryDc drawing straight into a metafile, and move-only ownership of
 * GDI objects.
 */
#include "winframe/gdi.h"

#include <gtest/gtest.h>

namespace {

// A small colour bitmap with the given pixels in one row.
wf::Bitmap Row(HDC like, std::initializer_list<COLORREF> pixels) {
    wf::Bitmap bitmap;
    // Sized to the number of pixels: width is the count, height 1.
    bitmap.CreateCompatible(like, static_cast<int>(pixels.size()), 1);
    wf::CompatibleDc dc(like);
    // Declared after dc so it is destroyed first: the bitmap is deselected before the function
    // returns and can then be selected into another context, since a bitmap can sit in only one at
    // a time.
    wf::SelectGuard select(dc, bitmap);
    int x = 0;
    for (COLORREF c : pixels) ::SetPixel(dc, x++, 0, c);
    return bitmap;
}

// A picture of one colour selected into a memory context.
struct Canvas {
    // dc(screen) works only because screen is declared before dc and so is already built.
    Canvas(int width, int height, COLORREF fill) : dc(screen) {
        bitmap.CreateCompatible(screen, width, height);
        // The context's original bitmap is kept so the destructor can put it back.
        old = dc.Select(bitmap);
        dc.FillSolidRect(RECT{0, 0, width, height}, fill);
    }
    ~Canvas() { dc.Select(old); }
    wf::ClientDc screen{nullptr};
    wf::Bitmap bitmap;
    wf::CompatibleDc dc;
    HGDIOBJ old = nullptr;
};

TEST(Gdi, TransparentBitmapsLeaveTheKeyColourOut) {
    wf::ClientDc screen(nullptr);
    const COLORREF key = RGB(255, 0, 255), red = RGB(255, 0, 0), blue = RGB(0, 0, 255),
                   green = RGB(0, 255, 0);
    // The key colour sits at columns 0 and 2, the colours that must show at 1 and 3.
    wf::Bitmap image = Row(screen, {key, red, key, blue});
    // BitmapPixel reads from a bitmap that is not selected anywhere.
    EXPECT_EQ(wf::BitmapPixel(image, 0, 0), key);
    wf::Bitmap mask;
    ASSERT_TRUE(wf::MakeTransparentMask(image, key, &mask));
    EXPECT_EQ(mask.Size().cx, 4);
    wf::Bitmap target = Row(screen, {green, green, green, green});
    wf::CompatibleDc dc(screen);
    wf::SelectGuard select(dc, target);
    // Columns 0 and 2 hold the key, so the target's green must still show there.
    wf::DrawTransparent(dc, 0, 0, image, mask);
    EXPECT_EQ(::GetPixel(dc, 0, 0), green);
    EXPECT_EQ(::GetPixel(dc, 1, 0), red);
    EXPECT_EQ(::GetPixel(dc, 2, 0), green);
    EXPECT_EQ(::GetPixel(dc, 3, 0), blue);
}

TEST(Gdi, MemoryDcCopiesItsPictureToTheTarget) {
    Canvas target(20, 10, RGB(0, 0, 0));
    const wf::Dc& dc = target.dc;
    {
        // The off-screen copy covers x 5..14, y 2..7 of the target and starts filled with (10, 20,
        // 30).
        wf::MemoryDc off(dc, RECT{5, 2, 15, 8}, RGB(10, 20, 30));
        // Draws in target coordinates: x 5..9 of the buffered rectangle gets the new colour.
        off.FillSolidRect(RECT{5, 2, 10, 8}, RGB(200, 100, 50));  // target coordinates
        EXPECT_EQ(::GetPixel(dc, 6, 3), RGB(0, 0, 0));            // not yet
    }
    // The destructor copied the buffer back: (6, 3) was drawn, (12, 3) kept the fill, and (2, 3)
    // lies outside the rectangle.
    EXPECT_EQ(::GetPixel(dc, 6, 3), RGB(200, 100, 50));
    EXPECT_EQ(::GetPixel(dc, 12, 3), RGB(10, 20, 30));
    EXPECT_EQ(::GetPixel(dc, 2, 3), RGB(0, 0, 0));
}

// Without a fill colour the context starts from what the target shows, and
// only rect goes back.
TEST(Gdi, MemoryDcStartsWithTheTargetsPicture) {
    Canvas target(8, 8, RGB(10, 20, 30));
    const wf::Dc& dc = target.dc;
    {
        wf::MemoryDc off(dc, RECT{2, 2, 6, 6});
        // A memory target is buffered, not drawn into directly.
        ASSERT_FALSE(off.Direct());
        EXPECT_EQ(::GetPixel(off, 3, 3), RGB(10, 20, 30));
        ::SetPixel(off, 4, 4, RGB(200, 0, 0));
        EXPECT_EQ(::GetPixel(dc, 4, 4), RGB(10, 20, 30));  // not yet
    }
    EXPECT_EQ(::GetPixel(dc, 4, 4), RGB(200, 0, 0));
    // (1, 1) lies outside the rectangle, so nothing is copied over it.
    EXPECT_EQ(::GetPixel(dc, 1, 1), RGB(10, 20, 30));
}

// A metafile records the drawing itself (as a printer prints it): nothing
// off-screen, and what was drawn plays back from the recording.
TEST(Gdi, MemoryDcDrawsStraightIntoARecordingTarget) {
    HDC recorder = ::CreateMetaFileA(nullptr);
    ASSERT_NE(recorder, nullptr);
    const RECT rect{0, 0, 6, 6};
    {
        wf::MemoryDc off(recorder, rect);
        // For a recording context MemoryDc hands out the target itself, so drawing goes straight
        // into the recording.
        EXPECT_TRUE(off.Direct());
        EXPECT_EQ(off.Get(), recorder);
        wf::Brush red = wf::Brush::Solid(RGB(200, 0, 0));
        ::FillRect(off, &rect, red);
    }
    HMETAFILE recording = ::CloseMetaFile(recorder);
    ASSERT_NE(recording, nullptr);
    Canvas picture(8, 8, RGB(0, 0, 0));
    const wf::Dc& dc = picture.dc;
    EXPECT_TRUE(::PlayMetaFile(dc, recording));
    ::DeleteMetaFile(recording);
    // The 6 x 6 fill replays at (3, 3); (7, 7) lies outside it and keeps the black.
    EXPECT_EQ(::GetPixel(dc, 3, 3), RGB(200, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 7, 7), RGB(0, 0, 0));
}

TEST(Gdi, ObjectsAreOwnedAndMovable) {
    wf::Brush brush = wf::Brush::Solid(RGB(1, 2, 3));
    EXPECT_TRUE(brush);
    wf::Brush moved = std::move(brush);
    // A moved-from wrapper tests false.
    EXPECT_FALSE(brush);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(wf::Font::Create("Arial", 15, FW_BOLD));
    EXPECT_TRUE(wf::Pen::Solid(1, RGB(0, 0, 0)));
    // A 21 x 21 rectangle with corners rounded by a 20 x 20 ellipse: the corner point (0, 0) falls
    // outside, the centre (10, 10) inside.
    wf::Region region = wf::Region::RoundRect(0, 0, 21, 21, 20, 20);
    ASSERT_TRUE(region);
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_TRUE(::PtInRegion(region, 10, 10));
    wf::Bitmap missing;
    // No bitmap is loaded for this id; the failed load leaves a zero size.
    EXPECT_FALSE(missing.LoadResource(4711));
    EXPECT_EQ(missing.Size().cx, 0);
}

}  // namespace
