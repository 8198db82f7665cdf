// The overlay's GDI drawing, fed through the player's post-draw callback
// with a memory device context: outlines, the inset passes of wide pictures,
// text, and a device context that gets its objects back every frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>

#include "overlay/overlay_drawer.h"
#include "player_standin.h"
#include "qx_strkit.h"

namespace {

// RGB() stores red in the low byte, but the DIB's pixels are 0x00RRGGBB, so RGB(255, 0, 0) reads
// back as 0xFF0000.
constexpr uint32_t kRedPixel = 0xFF0000;  // 0x00RRGGBB in the DIB
constexpr uint32_t kGreenPixel = 0x00FF00;
constexpr uint32_t kBluePixel = 0x0000FF;

// A top-down 32-bit picture selected into a memory device context.
class MemoryPicture {
public:
    MemoryPicture(int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows top-down, so pixel (x, y) is at bits_[y * width + x].
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        // The DC's own bitmap is kept and put back in the destructor, because GDI won't delete a
        // bitmap that is still selected.
        previous_ = SelectObject(dc_, bitmap_);
        Clear();
    }
    ~MemoryPicture() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    void Clear() {
        // GdiFlush finishes any batched GDI drawing before the bits are touched from the CPU.
        GdiFlush();
        std::memset(bits_, 0, size_t(width_) * height_ * 4);
    }
    uint32_t At(int x, int y) const {
        GdiFlush();
        // Masks off the top byte, which GDI drawing does not set reliably.
        return bits_[size_t(y) * width_ + x] & 0xFFFFFF;
    }
    // Counts matching pixels in the half-open box [left, right) x [top, bottom).
    int Count(uint32_t pixel, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) n += At(x, y) == pixel;
        }
        return n;
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* bits_ = nullptr;
};

class OverlayGdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Reset();
        ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
        ASSERT_EQ(QX_STRKIT_GetPlayerHandle(handle, &player), 0);
    }
    void TearDown() override { EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0); }
    void FillRegion(int left, int top, int right, int bottom) {
        QX_STRKIT_DrawItem zone = {};
        std::strcpy(zone.Name, "Zone");
        zone.Left = left;
        zone.Top = top;
        zone.Right = right;
        zone.Bottom = bottom;
        zone.Enable = 1;
        zone.Kind = 2;
        zone.Extra = &red;
        ASSERT_EQ(QX_STRKIT_InputDrawData(handle, &zone, 1, 1), 0);
    }
    // Picture and window are the same size, so picture units are pixels.
    int Frame(const MemoryPicture& picture, int picWidth, int picHeight) {
        return standin::FirePostDrawOn(player, picture.Dc(), picWidth, picHeight, picWidth,
                                       picHeight);
    }

    // Pen colour comes first; the third field, 1, is the hollow style (kHollow in the other
    // tests).
    QX_STRKIT_DrawStyle red{RGB(255, 0, 0), 0, 1, 0};
    QX_STRKIT_DrawStyle blue{RGB(0, 0, 255), 0, 1, 0};
    QX_STRKIT_Handle handle = nullptr;
    QX_PLAYER_Handle player = nullptr;
};

TEST_F(OverlayGdiTest, OutlinesLabelsAndTextLandOnTheirPixels) {
    MemoryPicture picture(352, 288);
    FillRegion(40, 40, 200, 150);
    QX_STRKIT_OsdText block = {};
    std::strcpy(block.Text, "REC");
    std::strcpy(block.FaceName, "Arial");
    block.Height = 24;
    block.Weight = 700;
    block.BkMode = 1;
    block.TextColor = RGB(0, 255, 0);
    QX_STRKIT_DrawItem mark = {};
    std::strcpy(mark.Name, "rec");
    mark.Left = 250;
    mark.Top = 240;
    mark.Right = 350;
    mark.Bottom = 286;
    mark.Enable = 1;
    mark.Mode = 6;
    mark.Kind = 5;
    mark.Extra = &block;
    ASSERT_EQ(QX_STRKIT_InputDrawData(handle, &mark, 1, 2), 0);
    QX_STRKIT_TargetItem target = {};
    target.Left = target.Top = 10;
    target.Right = target.Bottom = 20;
    target.Valid = 1;
    target.Kind = 2;
    target.Extra = &blue;
    ASSERT_EQ(QX_STRKIT_InputDrawData(handle, &target, 1, 5), 0);

    ASSERT_EQ(Frame(picture, 352, 288), 0);
    // The region's left edge is at x 40; the strip 36..44 at row 100 allows for the outline's
    // width.
    EXPECT_GT(picture.Count(kRedPixel, 36, 100, 45, 101), 0) << "left edge of the region";
    EXPECT_GT(picture.Count(kRedPixel, 100, 146, 101, 154), 0) << "bottom edge";
    EXPECT_EQ(picture.At(120, 100), 0u) << "hollow inside";
    // The label "Zone" is drawn just inside the top-left of the region.
    EXPECT_GT(picture.Count(kRedPixel, 43, 43, 120, 62), 10) << "the region's name";
    EXPECT_GT(picture.Count(kGreenPixel, 250, 240, 350, 286), 10) << "on-screen text";
    // The target box (10, 10, 20, 20) of the 176 x 144 grid is at (20, 20, 40, 40).
    EXPECT_GT(picture.Count(kBluePixel, 17, 30, 23, 31), 0);
    // The box's right edge, at x 40.
    EXPECT_GT(picture.Count(kBluePixel, 37, 30, 43, 31), 0);
    // No blue above row 15, so the box starts near row 20 and isn't drawn at its grid coordinates.
    EXPECT_EQ(picture.Count(kBluePixel, 0, 0, 352, 15), 0);

    // Targets show on one frame only.
    picture.Clear();
    ASSERT_EQ(Frame(picture, 352, 288), 0);
    // No blue after one frame, while the region is still drawn.
    EXPECT_EQ(picture.Count(kBluePixel, 0, 0, 100, 100), 0);
    EXPECT_GT(picture.Count(kRedPixel, 36, 100, 45, 101), 0);
}

TEST_F(OverlayGdiTest, WidePicturesGetInsetOutlines) {
    MemoryPicture picture(1920, 1080);
    FillRegion(100, 100, 400, 300);
    ASSERT_EQ(Frame(picture, 1000, 1000), 0);
    // Red pixels in a strip across the left edge at x 100 count how many outlines were drawn
    // there.
    const int narrow = picture.Count(kRedPixel, 90, 200, 115, 201);
    picture.Clear();
    ASSERT_EQ(Frame(picture, 1920, 1080), 0);
    const int wide = picture.Count(kRedPixel, 90, 200, 115, 201);
    EXPECT_GE(narrow, 1);
    EXPECT_LE(narrow, 3);
    EXPECT_EQ(wide, narrow + 2) << "two more outlines, each 1 inside the last";
}

TEST_F(OverlayGdiTest, FramesGiveTheDeviceContextItsObjectsBack) {
    MemoryPicture picture(352, 288);
    FillRegion(40, 40, 200, 150);
    // The DC's own objects, taken before any frame, to compare against afterwards.
    const HGDIOBJ pen = GetCurrentObject(picture.Dc(), OBJ_PEN);
    const HGDIOBJ brush = GetCurrentObject(picture.Dc(), OBJ_BRUSH);
    const HGDIOBJ font = GetCurrentObject(picture.Dc(), OBJ_FONT);
    ASSERT_EQ(Frame(picture, 352, 288), 0);
    // The baseline is taken after one frame, so objects made once and cached are not counted as
    // leaks.
    const DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(Frame(picture, 352, 288), 0);
    // 300 more frames add no GDI objects to the process.
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects);
    EXPECT_EQ(GetCurrentObject(picture.Dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(picture.Dc(), OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(picture.Dc(), OBJ_FONT), font);
}

using strevo::overlay::Box;
using strevo::overlay::GraphicsObject;
using strevo::overlay::SurfaceDc;

struct Tally {
    int made = 0;
    int deleted = 0;
    int refused = 0;  // GDI refused: the object was still selected
};

// The system's GDI drawing, counting the objects it makes and deletes.
class CountingGdi final : public strevo::overlay::OverlayGraphics {
public:
    // Passes each call to the system's graphics and counts the objects along the way.
    explicit CountingGdi(std::shared_ptr<Tally> tally)
        : gdi_(strevo::overlay::MakePlatformGraphics()), tally_(std::move(tally)) {}
    GraphicsObject MakePen(uint32_t color, int32_t width) override {
        return Count(gdi_->MakePen(color, width));
    }
    GraphicsObject MakeBrush(int32_t style, uint32_t color) override {
        return Count(gdi_->MakeBrush(style, color));
    }
    GraphicsObject MakeFont(const strevo::overlay::FontSpec& font) override {
        return Count(gdi_->MakeFont(font));
    }
    bool DeleteObject(GraphicsObject object) override {
        // A zero handle is nothing to delete and isn't counted either way.
        if (object == 0) return true;
        const bool done = gdi_->DeleteObject(object);
        // A false result from GDI counts as a refusal; the drawer is still given the result.
        ++(done ? tally_->deleted : tally_->refused);
        return done;
    }
    GraphicsObject Select(SurfaceDc dc, GraphicsObject object) override {
        return gdi_->Select(dc, object);
    }
    void Ellipse(SurfaceDc dc, const Box& box) override { gdi_->Ellipse(dc, box); }
    void Rectangle(SurfaceDc dc, const Box& box) override { gdi_->Rectangle(dc, box); }
    void Line(SurfaceDc dc, const Box& box) override { gdi_->Line(dc, box); }
    void TextLook(SurfaceDc dc, int32_t mode, uint32_t bk, uint32_t text) override {
        gdi_->TextLook(dc, mode, bk, text);
    }
    void Text(SurfaceDc dc, int32_t x, int32_t y, std::string_view text) override {
        gdi_->Text(dc, x, y, text);
    }
    bool Bitmap(SurfaceDc dc, int32_t resource, const Box& box) override {
        return gdi_->Bitmap(dc, resource, box);
    }
    // No window in this test, so cursor changes are ignored.
    void Cursor(strevo::overlay::CursorShape shape) override {}

private:
    // Counts only objects that were actually made (non-zero).
    GraphicsObject Count(GraphicsObject object) {
        if (object != 0) ++tally_->made;
        return object;
    }
    std::unique_ptr<strevo::overlay::OverlayGraphics> gdi_;
    std::shared_ptr<Tally> tally_;
};

// Every object GDI made for the overlay is deleted, and GDI agreed each time
// (it refuses to delete an object that a device context still holds).
TEST(OverlayGdiObjects, EveryObjectMadeIsDeleted) {
    auto tally = std::make_shared<Tally>();
    auto drawer =
        std::make_unique<strevo::overlay::OverlayDrawer>(std::make_unique<CountingGdi>(tally));
    MemoryPicture picture(352, 288);
    QX_STRKIT_DrawStyle red{RGB(255, 0, 0), 0, 1, 0};
    QX_STRKIT_OsdText block = {};
    std::strcpy(block.Text, "REC");
    std::strcpy(block.FaceName, "Arial");
    block.Height = 20;
    QX_STRKIT_DrawItem items[2] = {};
    std::strcpy(items[0].Name, "Zone");
    std::strcpy(items[1].Name, "rec");
    for (QX_STRKIT_DrawItem& item : items) {
        item.Left = 20;
        item.Top = 20;
        item.Right = 300;
        item.Bottom = 200;
        item.Enable = 1;
        item.Mode = 6;
    }
    items[0].Kind = 2;
    items[0].Extra = &red;
    items[1].Kind = 5;
    items[1].Extra = &block;
    // The zone goes into list 1 and the on-screen text into list 2.
    ASSERT_EQ(drawer->InputDrawData(&items[0], 1, 1), 0);
    ASSERT_EQ(drawer->InputDrawData(&items[1], 1, 2), 0);
    // Geometry is set directly: picture and window are both 352 x 288, so one unit is one pixel.
    ASSERT_EQ(drawer->SetGeometry(352, 288, 352, 288), 0);
    const HGDIOBJ pen = GetCurrentObject(picture.Dc(), OBJ_PEN);
    HDC dc = picture.Dc();
    // Draws 200 frames straight through PostDraw, without the player.
    for (int frame = 0; frame < 200; ++frame) ASSERT_EQ(drawer->PostDraw(&dc), 0);
    EXPECT_EQ(GetCurrentObject(picture.Dc(), OBJ_PEN), pen);
    EXPECT_GT(picture.Count(kRedPixel, 0, 0, 352, 288), 100);
    EXPECT_EQ(tally->made - tally->deleted, 2) << "one cached pen and brush";
    EXPECT_GE(tally->made, 2 + 2 * 200) << "a font per text, the label's and the item's";
    drawer.reset();
    // Destroying the drawer deletes the cached pen and brush, so every object made has been
    // deleted.
    EXPECT_EQ(tally->made, tally->deleted);
    EXPECT_EQ(tally->refused, 0);
}

}  // namespace
