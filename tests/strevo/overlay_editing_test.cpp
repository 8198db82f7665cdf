// Selecting, moving and resizing regions with the mouse; the draw callback.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "overlay_fixture.h"

namespace overlaytest {
namespace {

// Window twice the picture: window units halve into picture units.
class EditingTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Frame(352, 288, 704, 576);
    }
    // Passes the whole window, 0,0 to 704,576, as the bounds the pointer is checked against.
    int32_t Move(int32_t buttons, int32_t x, int32_t y) {
        return drawer->MouseMove(buttons, x, y, 0, 0, 704, 576);
    }
    // The region's place in picture units, as the drawer keeps it for that slot.
    const strevo::overlay::RegionPlace& PlaceOf(int slot) { return drawer->Region(slot).place; }
};

TEST_F(EditingTest, EditingNeedsRegionsAndAGeometry) {
    // With no regions filled yet, selection fails even though SetUp gave a geometry.
    EXPECT_EQ(drawer->SelectPic(10, 10), QX_STRKIT_ERR_INVALID_ARG);
    // A fresh drawer has no geometry, so the region filled next has no frame to be edited against.
    Remake();
    QX_STRKIT_DrawItem zone = Item("z", 10, 10, 100, 100, 2, &red);
    ASSERT_EQ(Fill(&zone, 1), 0);
    EXPECT_EQ(drawer->SelectPic(40, 40), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(drawer->MouseMove(1, 40, 40, 0, 0, 704, 576), QX_STRKIT_ERR_INVALID_ARG);
    // A width of 2593 or a height of 1945 is refused, so no geometry is set and selection still
    // fails.
    EXPECT_EQ(drawer->SetGeometry(704, 576, 2593, 288), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(drawer->SetGeometry(704, 576, 352, 1945), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(drawer->SelectPic(40, 40), QX_STRKIT_ERR_INVALID_ARG);
}

TEST_F(EditingTest, SelectingBringsTheRegionUnderThePointerToTheFront) {
    QX_STRKIT_DrawItem items[2] = {Item("back", 10, 10, 100, 100, 2, &red),
                                   Item("front", 50, 50, 150, 150, 2, &red)};
    ASSERT_EQ(Fill(items, 2), 0);
    // RegionOrder lists slots from back to front; slot 1, filled last, starts on top.
    EXPECT_EQ(drawer->RegionOrder()[1], 1);
    // Window (40,40) is picture (20,20): inside "back" (10..100) but not "front" (50..150), so
    // slot 0 moves to the top of the order.
    ASSERT_EQ(drawer->SelectPic(2 * 20, 2 * 20), 0);  // only "back" is there
    EXPECT_EQ(drawer->RegionOrder()[1], 0);
    EXPECT_TRUE(PlaceOf(0).selected);
    // Picture (300,280) is in neither region, so the selection is dropped.
    ASSERT_EQ(drawer->SelectPic(2 * 300, 2 * 280), 0);  // nothing there
    EXPECT_FALSE(PlaceOf(0).selected);
}

TEST_F(EditingTest, CornerArmsResizingWhichStaysWithinLimits) {
    QX_STRKIT_DrawItem zone = Item("z", 100, 100, 200, 180, 2, &red);
    ASSERT_EQ(Fill(&zone, 1), 0);
    // Picture (199,179) is one unit inside the corner (200,180), which arms resizing and asks for
    // the diagonal cursor.
    ASSERT_EQ(drawer->SelectPic(2 * 199, 2 * 179), 0);
    EXPECT_TRUE(drawer->Resizing());
    EXPECT_EQ(log->cursor, CursorShape::kSizeDiagonal);
    // Picture (229,199) is 30 and 20 units past the grab point: width goes 100 to 130, height 80
    // to 100, and the item's Right moves to 230.
    ASSERT_EQ(Move(1, 2 * 229, 2 * 199), 0);
    EXPECT_EQ(PlaceOf(0).width, 130);
    EXPECT_EQ(PlaceOf(0).height, 100);
    EXPECT_EQ(drawer->Region(0).item.Right, 230);
    // Far past the picture: the region ends at its edge.
    ASSERT_EQ(Move(1, 704, 576), 0);
    EXPECT_EQ(int64_t{PlaceOf(0).x} + PlaceOf(0).width, 352);
    EXPECT_EQ(int64_t{PlaceOf(0).y} + PlaceOf(0).height, 288);
    // Back over the top-left: never below 32 x 32.
    ASSERT_EQ(drawer->SelectPic(2 * (PlaceOf(0).x + PlaceOf(0).width - 1),
                                2 * (PlaceOf(0).y + PlaceOf(0).height - 1)),
              0);
    ASSERT_TRUE(drawer->Resizing());
    // Dragging to ten units past the top-left would leave a 10 x 10 box; it stops at 32 x 32.
    ASSERT_EQ(Move(1, 2 * (PlaceOf(0).x + 10), 2 * (PlaceOf(0).y + 10)), 0);
    EXPECT_EQ(PlaceOf(0).width, 32);
    EXPECT_EQ(PlaceOf(0).height, 32);
}

TEST_F(EditingTest, DragsFollowTheEdgeRules) {
    struct Case {
        const char* name;
        int32_t left, top;  // region 60 x 60
        int32_t dx, dy;     // picture units
        int32_t x, y;       // where it ends
    };
    // Each region is 60 x 60 and is grabbed 20 units inside its top-left. On one edge only the
    // outward axis is held, for example "bottom edge": top 228 + 60 = 288 blocks dy but dx still
    // applies. At the top-left corner a move outward on either axis is dropped as a whole.
    const Case cases[] = {
        {"free", 100, 100, 10, -10, 110, 90},
        {"left edge, further left", 0, 100, -10, 10, 0, 110},
        {"left edge, back right", 0, 100, 10, 10, 10, 110},
        {"bottom edge, further down", 100, 228, 10, 10, 110, 228},
        {"top-left corner, into it", 0, 0, -10, 10, 0, 0},
        {"top-left corner, out of it", 0, 0, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        // A fresh drawer and geometry for each case, so no selection or position carries over from
        // the one before.
        Remake();
        Frame(352, 288, 704, 576);
        QX_STRKIT_DrawItem zone = Item("z", c.left, c.top, c.left + 60, c.top + 60, 2, &red);
        ASSERT_EQ(Fill(&zone, 1), 0);
        const int32_t px = c.left + 20;
        const int32_t py = c.top + 20;
        ASSERT_EQ(drawer->SelectPic(2 * px, 2 * py), 0) << c.name;
        ASSERT_TRUE(PlaceOf(0).selected) << c.name;
        ASSERT_EQ(Move(1, 2 * (px + c.dx), 2 * (py + c.dy)), 0) << c.name;
        EXPECT_EQ(PlaceOf(0).x, c.x) << c.name;
        EXPECT_EQ(PlaceOf(0).y, c.y) << c.name;
        // The item's Left must follow the place, so the stored record stays in step with the drag.
        EXPECT_EQ(drawer->Region(0).item.Left, c.x) << c.name;
    }
}

TEST_F(EditingTest, PointerOutsideTheWindowDeselects) {
    QX_STRKIT_DrawItem zone = Item("z", 10, 10, 100, 100, 2, &red);
    ASSERT_EQ(Fill(&zone, 1), 0);
    ASSERT_EQ(drawer->SelectPic(2 * 40, 2 * 40), 0);
    ASSERT_TRUE(PlaceOf(0).selected);
    // x 705 is one past the 704-wide window: the move returns QX_STRKIT_ERR_DRAW and drops the
    // selection.
    EXPECT_EQ(drawer->MouseMove(1, 705, 10, 0, 0, 704, 576), QX_STRKIT_ERR_DRAW);
    EXPECT_FALSE(PlaceOf(0).selected);
    EXPECT_EQ(drawer->MouseMove(1, 704, 576, 0, 0, 704, 576), 0);  // the bounds are inside
}

// Records what OnDraw saw and holds the drawer, so the callback can call back into it from another
// thread.
struct CallbackProbe {
    strevo::overlay::OverlayDrawer* drawer = nullptr;
    int calls = 0;
    QX_STRKIT_Rect rect{};
    std::string name;
    uint32_t penColor = 0;
    bool otherThreadGotIn = false;
};

// The callback lets another thread edit the lists: no list lock is held.
int QX_STDCALL OnDraw(int32_t, QX_STRKIT_Rect rect, QX_STRKIT_DrawItem* item, void* user) {
    auto* probe = static_cast<CallbackProbe*>(user);
    ++probe->calls;
    probe->rect = rect;
    probe->name = item->Name;
    // Extra is read as a draw style only when present; here it is the fixture's red style.
    if (item->Extra) probe->penColor = static_cast<QX_STRKIT_DrawStyle*>(item->Extra)->PenColor;
    auto other =
        std::async(std::launch::async, [probe] { return probe->drawer->EnablePic("z", 1, 1); });
    probe->otherThreadGotIn = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    return 0;
}

TEST_F(EditingTest, DrawCallbackGetsTheSelectedRegionWithoutTheLock) {
    CallbackProbe probe;
    probe.drawer = drawer.get();
    EXPECT_EQ(drawer->SetDrawCallBack(3, nullptr, nullptr), QX_STRKIT_ERR_NULL_PTR);
    ASSERT_EQ(drawer->SetDrawCallBack(3, OnDraw, &probe), 0);
    QX_STRKIT_DrawItem zone = Item("z", 10, 10, 100, 100, 2, &red);
    ASSERT_EQ(Fill(&zone, 1), 0);
    ASSERT_EQ(drawer->SelectPic(2 * 40, 2 * 40), 0);
    ASSERT_EQ(Move(1, 2 * 50, 2 * 45), 0);
    // The selection and the move produce the two calls between them.
    EXPECT_EQ(probe.calls, 2);
    EXPECT_TRUE(probe.otherThreadGotIn);
    EXPECT_EQ(probe.name, "z");
    EXPECT_EQ(probe.penColor, kRed);
    // The rect is in picture units: the 20-window-unit move from x 80 to 100 is 10 picture units,
    // so Left goes 10 to 20, and the 10-unit move down gives Bottom 100 + 5 = 105.
    EXPECT_EQ(probe.rect.Left, 20);
    EXPECT_EQ(probe.rect.Bottom, 105);
}

}  // namespace
}  // namespace overlaytest

namespace overlaytest {
namespace {

// The render thread draws while the caller's thread fills, edits and
// clears: every list is reached under its lock only.
TEST_F(EditingTest, DrawingAndEditingRunSideBySide) {
    std::atomic<bool> stop{false};
    // Draws up to 3000 frames on the fixture's fake device context until the editing loop sets
    // stop.
    std::thread render([&] {
        for (int i = 0; i < 3000 && !stop; ++i) {
            HDC dc = reinterpret_cast<HDC>(kDc);
            drawer->PostDraw(&dc);
        }
    });
    QX_STRKIT_OsdText block = TextBlock("REC");
    for (int i = 0; i < 1000; ++i) {
        // Left changes every round, and "b" switches between a styled shape (kind 2) and a text
        // with an OsdText block (kind 5), so the size of the Extra being copied changes while the
        // render thread reads it.
        QX_STRKIT_DrawItem items[2] = {Item("a", i % 50, 10, 100, 100, 2, &red),
                                       Item("b", 10, 10, 200, 100, i % 2 ? 5 : 2,
                                            i % 2 ? static_cast<void*>(&block) : &green)};
        // Gives "b" a Mode, Period and Counter, so drawing also changes its counter while the
        // lists are refilled.
        items[1].Mode = 3;
        items[1].Period = 1;
        items[1].Counter = 3;
        ASSERT_EQ(Fill(items, 2), 0);
        // The same pair also goes into list 2, so both lists are contended.
        ASSERT_EQ(Fill(items, 2, 2), 0);
        drawer->SelectPic(2 * 30, 2 * 30);
        drawer->MouseMove(1, 2 * (30 + i % 7), 2 * 30, 0, 0, 704, 576);
        // Every tenth round frees slot "a", so slots are emptied and refilled under the render
        // thread.
        if (i % 10 == 0) drawer->ClearDrawData("a", 1);
    }
    stop = true;
    // The test passes when the render thread finishes and joins, with no assertion failing in the
    // editing loop.
    render.join();
}

}  // namespace
}  // namespace overlaytest
