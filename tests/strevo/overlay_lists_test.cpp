// The overlay's lists and their drawing: regions with labels, blinking
// on-screen items, and the one-shot target and face boxes on their grids.
#include <vector>

#include "overlay_fixture.h"

namespace overlaytest {
namespace {

TEST_F(OverlayTest, RegionIsDrawnWithItsNameInside) {
    // The region is filled through Fill's defaults, which put it on list 1, and its label is
    // expected 3 pixels in from the top-left corner: 40 + 3 = 43 and 50 + 3 = 53.
    QX_STRKIT_DrawItem zone = Item("Zone", 40, 50, 200, 150, 2, &red);
    ASSERT_EQ(Fill(&zone, 1), 0);
    Frame();
    ASSERT_EQ(log->Shapes().size(), 1u);
    const DrawOp shape = log->Shapes()[0];
    EXPECT_EQ(shape.what, "rectangle");
    EXPECT_EQ(shape.box.left, 40);
    EXPECT_EQ(shape.box.bottom, 150);
    EXPECT_EQ(shape.penColor, kRed);
    ASSERT_EQ(log->Texts().size(), 1u);
    EXPECT_EQ(log->Texts()[0].text, "Zone");
    EXPECT_EQ(log->Texts()[0].face, "Arial");
    EXPECT_EQ(log->Texts()[0].box.left, 43);
    EXPECT_EQ(log->Texts()[0].box.top, 53);
}

TEST_F(OverlayTest, BadCountDisablesTheListUntilAGoodFill) {
    QX_STRKIT_DrawItem items[5] = {
        Item("a", 1, 1, 50, 50, 2, &red), Item("b", 60, 1, 90, 50, 2, &red),
        Item("c", 1, 60, 50, 90, 2, &red), Item("d", 60, 60, 90, 90, 2, &red),
        Item("e", 100, 100, 150, 150, 2, &red)};
    ASSERT_EQ(Fill(items, 1), 0);
    // Five items are refused on this list while four are accepted below; the refusal also switches
    // the list off, so the next frame draws nothing even though one item was filled before.
    EXPECT_EQ(Fill(items, 5), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_FALSE(drawer->ListEnabled(1));
    Frame();
    EXPECT_TRUE(log->ops.empty());
    ASSERT_EQ(Fill(items, 4), 0);
    Frame();
    EXPECT_EQ(log->Shapes().size(), 4u);
    const struct {
        int32_t count, list;
    } refused[] = {{0, 1}, {15, 2}, {65, 5}, {51, 7}, {1, 3}, {1, 0}};
    // Each pair is refused: an empty fill, counts of 15, 65 and 51 on lists 2, 5 and 7, and lists
    // 3 and 0 even with a single item.
    for (const auto& r : refused) {
        EXPECT_EQ(Fill(items, r.count, r.list), QX_STRKIT_ERR_INVALID_ARG)
            << r.count << " " << r.list;
    }
    EXPECT_EQ(Fill(nullptr, 1, 1), QX_STRKIT_ERR_INVALID_ARG);
}

TEST_F(OverlayTest, SameNamesUpdateTheirSlotsInPlace) {
    QX_STRKIT_DrawItem items[2] = {Item("a", 1, 1, 50, 50, 2, &red),
                                   Item("b", 60, 1, 90, 50, 2, &red)};
    ASSERT_EQ(Fill(items, 2), 0);
    // Filling again under the same names rewrites slot 1 with b's new left edge instead of
    // appending, so the count stays 2 and slot 2 stays empty.
    items[1].Left = 70;
    ASSERT_EQ(Fill(items, 2), 0);
    EXPECT_EQ(drawer->RegionCount(), 2);
    EXPECT_EQ(drawer->Region(1).item.Left, 70);
    EXPECT_FALSE(drawer->Region(2).occupied);
}

TEST_F(OverlayTest, TargetIsDrawnOnceScaledFromItsGrid) {
    // targets[0] stays zero-initialised, so its Valid of 0 leaves it undrawn and only slot 1 gives
    // a shape on the frame.
    std::vector<QX_STRKIT_TargetItem> targets(2);
    targets[1].Left = targets[1].Top = 10;
    targets[1].Right = targets[1].Bottom = 20;
    // A Valid of 5 is stored as 1, as the check right after the fill shows.
    targets[1].Valid = 5;
    targets[1].Kind = 2;
    targets[1].Word192 = 9;
    targets[1].Extra = &red;
    ASSERT_EQ(Fill(reinterpret_cast<QX_STRKIT_DrawItem*>(targets.data()), 2, 5), 0);
    EXPECT_EQ(drawer->Target(1).item.Valid, 1);
    // On this frame targets are drawn at twice their grid coordinates, so 10 and 20 become 20 and
    // 40.
    Frame(352, 288);
    ASSERT_EQ(log->Shapes().size(), 1u);
    const Box b = log->Shapes()[0].box;
    EXPECT_EQ((std::vector<int32_t>{b.left, b.top, b.right, b.bottom}),
              (std::vector<int32_t>{20, 20, 40, 40}));
    // Drawing uses the target up: Valid and Word192 are cleared, so the next frame draws nothing.
    EXPECT_EQ(drawer->Target(1).item.Valid, 0);
    EXPECT_EQ(drawer->Target(1).item.Word192, 0);
    log->Forget();
    Frame(352, 288);
    EXPECT_TRUE(log->ops.empty());
}

TEST_F(OverlayTest, FaceIsDrawnOnceInItsOwnShape) {
    QX_STRKIT_FaceItem face{};
    // The face box runs from a quarter to a half of the 352 x 288 grid; on a 704 x 576 frame it
    // doubles, so left 88 becomes 176 and bottom 144 becomes 288, and Kind 1 draws an ellipse.
    face.Left = 352 / 4;
    face.Top = 288 / 4;
    face.Right = 352 / 2;
    face.Bottom = 288 / 2;
    face.Valid = 1;
    face.Kind = 1;
    face.Word60 = 3;
    face.Extra = &green;
    ASSERT_EQ(Fill(reinterpret_cast<QX_STRKIT_DrawItem*>(&face), 1, 7), 0);
    Frame(704, 576);
    ASSERT_EQ(log->Shapes().size(), 1u);
    EXPECT_EQ(log->Shapes()[0].what, "ellipse");
    EXPECT_EQ(log->Shapes()[0].box.left, 176);
    EXPECT_EQ(log->Shapes()[0].box.bottom, 288);
    // Once drawn, the face's Word60 is cleared.
    EXPECT_EQ(drawer->Face(0).item.Word60, 0);
}

// A live player draws its last picture again when the next is late: the
// repaint shows what the picture showed, items filled since are drawn on
// it in their place, and the next picture drops what the last one showed.
TEST_F(OverlayTest, RepaintsOfAPictureShowItsOneShotItemsAgain) {
    QX_STRKIT_OsdText block = TextBlock("car");
    auto target = [](int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t kind,
                     void* extra) {
        QX_STRKIT_TargetItem t{};
        t.Left = left;
        t.Top = top;
        t.Right = right;
        t.Bottom = bottom;
        t.Valid = 1;
        t.Kind = kind;
        t.Extra = extra;
        return t;
    };
    std::vector<QX_STRKIT_TargetItem> first{target(10, 10, 20, 20, 2, &red),
                                            target(30, 40, 120, 60, 5, &block)};
    std::vector<QX_STRKIT_TargetItem> second{target(50, 50, 60, 60, 2, &green)};
    QX_STRKIT_FaceItem face{};
    face.Left = 88;
    face.Top = 72;
    face.Right = 176;
    face.Bottom = 144;
    face.Valid = 1;
    face.Kind = 1;
    face.Extra = &green;
    auto fillTargets = [&](std::vector<QX_STRKIT_TargetItem>& t) {
        ASSERT_EQ(Fill(reinterpret_cast<QX_STRKIT_DrawItem*>(t.data()), int32_t(t.size()), 5), 0);
    };
    fillTargets(first);
    ASSERT_EQ(Fill(reinterpret_cast<QX_STRKIT_DrawItem*>(&face), 1, 7), 0);
    // With this geometry faces keep their grid coordinates (left 88) while targets double (10
    // becomes 20, 50 becomes 100).
    drawer->SetGeometry(704, 576, 352, 288);
    // What each drawing shows: shapes by colour and left edge, texts.
    auto draw = [&](uint64_t picture) {
        // Each drawing starts from an empty log and must leave the device context holding its
        // stock objects again.
        log->Forget();
        HDC dc = reinterpret_cast<HDC>(kDc);
        EXPECT_EQ(drawer->PostDraw(&dc, picture), 0);
        EXPECT_TRUE(log->Restored(kDc));
        std::vector<std::string> seen;
        for (const auto& op : log->ops)
            seen.push_back(op.what + " " +
                           (op.what == "text" ? op.text : std::to_string(op.box.left)));
        return seen;
    };
    using Seen = std::vector<std::string>;
    // The expected order within a drawing is the face ellipse first, then target shapes, then
    // target texts.
    const Seen firstPicture{"ellipse 88", "rectangle 20", "text car"};
    struct Case {
        const char* what;
        bool fillBefore;  // the second targets filled before this drawing
        uint64_t picture;
        Seen expected;
    };
    const Seen replaced{"ellipse 88", "rectangle 100"};
    // Stamp 7 drawn again counts as a repaint; stamp 8 is a new picture, which drops what stamp 7
    // showed, including the face that was filled only once.
    const Case cases[] = {
        {"the first picture", false, 7, firstPicture},
        {"a repaint shows the picture's items", false, 7, firstPicture},
        {"and again", false, 7, firstPicture},
        {"targets that came since take the targets' place", true, 7, replaced},
        {"and stay on the repaints", false, 7, replaced},
        {"a new picture with nothing filled shows nothing", false, 8, {}},
        {"nor does its repaint", false, 8, {}},
        {"items under one time stamp are all drawn", true, 8, {"rectangle 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled before a repaint of 7, the second targets replace the first on it; filled under
        // 8, they are the only items, because the face was not filled again.
        if (c.fillBefore) fillTargets(second);
        EXPECT_EQ(draw(c.picture), c.expected);
    }
}

TEST_F(OverlayTest, WidePicturesGetThreeNestedOutlines) {
    QX_STRKIT_DrawItem zone = Item("z", 100, 100, 400, 300, 2, &red);
    ASSERT_EQ(Fill(&zone, 1), 0);
    // At 1920 x 1080 the zone is outlined three times, each pass 1 pixel further in: left 100,
    // 101, 102 and bottom 300, 299, 298.
    Frame(1920, 1080);
    const std::vector<DrawOp> shapes = log->Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shapes[i].box.left, 100 + i);
        EXPECT_EQ(shapes[i].box.bottom, 300 - i);
    }
    // A box too thin for an inset stops after the passes that fit.
    zone = Item("z", 100, 100, 102, 300, 2, &red);
    // With left 100 and right 102, only the first outline is expected.
    ASSERT_EQ(Fill(&zone, 1), 0);
    log->Forget();
    Frame(1920, 1080);
    EXPECT_EQ(log->Shapes().size(), 1u);
}

// Which frames show an on-screen item, and whether it is still there.
std::vector<bool> Shows(const std::shared_ptr<GraphicsLog>& log,
                        strevo::overlay::OverlayDrawer& drawer, int frames) {
    // Each PostDraw is given no picture stamp; a frame counts as showing the item when it drew any
    // shape, and texts and bitmaps are not counted.
    std::vector<bool> shown;
    for (int i = 0; i < frames; ++i) {
        log->Forget();
        HDC dc = reinterpret_cast<HDC>(0x77);
        drawer.PostDraw(&dc);
        shown.push_back(!log->Shapes().empty());
    }
    return shown;
}

TEST_F(OverlayTest, OnScreenItemsBlinkByTheirMode) {
    struct Case {
        int32_t mode, period, counter;
        std::vector<int> shownFrames;  // of the first 26
        bool stays;
    };
    // Mode 5 with period 2 starts with two hidden frames, then alternates two shown and two hidden
    // without end; mode 0 is never drawn yet is kept.
    const Case cases[] = {
        // Counter 24, period 4: shown for counters 23..20, 15..12, 7..4, gone after 1.
        {3, 4, 24, {1, 2, 3, 4, 9, 10, 11, 12, 17, 18, 19, 20}, false},
        {5, 2, 0, {2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23}, true},
        {6, 0, 0, {}, true},
        {0, 4, 24, {}, true},
    };
    for (const Case& c : cases) {
        // Each case calls Remake and then sets the geometry again before filling its item on list
        // 2.
        Remake();
        drawer->SetGeometry(704, 576, 352, 288);
        QX_STRKIT_DrawItem item = Item("mark", 10, 10, 40, 40, 2, &red);
        item.Mode = c.mode;
        item.Period = c.period;
        item.Counter = c.counter;
        ASSERT_EQ(Fill(&item, 1, 2), 0);
        // In the mode 3 case frame i sees counter 24 - i, so frames 1 to 4 hold counters 23 to 20.
        const std::vector<bool> shown = Shows(log, *drawer, 26);
        std::vector<int> frames;
        for (int i = 0; i < 26; ++i) {
            if (shown[i]) frames.push_back(i);
        }
        // Mode 6 draws on all 26 frames, so its empty shownFrames list is not compared.
        if (c.mode == 6) {
            EXPECT_EQ(frames.size(), 26u);
        } else {
            EXPECT_EQ(frames, c.shownFrames) << "mode " << c.mode;
        }
        // EnablePic on the item's name tells whether it still exists: the mode 3 item is gone once
        // its counter runs out, while the others remain.
        EXPECT_EQ(drawer->EnablePic("mark", 1, 2) == 0, c.stays) << "mode " << c.mode;
    }
}

TEST_F(OverlayTest, TextAndBitmapItemsDrawTheirContent) {
    QX_STRKIT_OsdText block = TextBlock("REC");
    QX_STRKIT_DrawItem items[3] = {Item("t", 5, 6, 100, 30, 5, &block),
                                   Item("b", 10, 10, 60, 60, 4),
                                   Item("missing", 10, 10, 60, 60, 4)};
    // A bitmap item draws the resource named by Value; the log knows only resource 100, so the
    // item asking for 7 draws nothing and the frame holds two ops.
    items[1].Value = 100;
    items[2].Value = 7;
    // Mode 6 makes every item show on the first frame.
    for (QX_STRKIT_DrawItem& i : items) i.Mode = 6;
    ASSERT_EQ(Fill(items, 3, 2), 0);
    Frame();
    ASSERT_EQ(log->ops.size(), 2u);
    EXPECT_EQ(log->ops[0].what, "text");
    EXPECT_EQ(log->ops[0].text, "REC");
    // Text items come out in Tahoma, where region labels were drawn in Arial.
    EXPECT_EQ(log->ops[0].face, "Tahoma");
    EXPECT_EQ(log->ops[1].what, "bitmap");
}

TEST_F(OverlayTest, ClearingAndEnablingByName) {
    QX_STRKIT_DrawItem items[2] = {Item("a", 1, 1, 50, 50, 2, &red),
                                   Item("b", 60, 1, 90, 50, 2, &red)};
    ASSERT_EQ(Fill(items, 2), 0);
    // EnablePic reports an unknown name, a null name and list 5 as three different errors.
    EXPECT_EQ(drawer->EnablePic("nobody", 1, 1), QX_STRKIT_ERR_NO_ITEM);
    EXPECT_EQ(drawer->EnablePic(nullptr, 1, 1), QX_STRKIT_ERR_NULL_PTR);
    EXPECT_EQ(drawer->EnablePic("a", 1, 5), QX_STRKIT_ERR_INVALID_ARG);
    // Disabling a leaves only b's outline on the frame.
    EXPECT_EQ(drawer->EnablePic("a", 0, 1), 0);
    Frame();
    EXPECT_EQ(log->Shapes().size(), 1u);
    EXPECT_EQ(drawer->ClearDrawData(nullptr, 1), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(drawer->ClearDrawData("a", 5), QX_STRKIT_ERR_INVALID_ARG);
    // A null name is refused with 1 but accepted with 3, which empties the region list and
    // switches list 1 off.
    EXPECT_EQ(drawer->ClearDrawData(nullptr, 3), 0);
    EXPECT_EQ(drawer->RegionCount(), 0);
    EXPECT_FALSE(drawer->ListEnabled(1));
}

}  // namespace
}  // namespace overlaytest
