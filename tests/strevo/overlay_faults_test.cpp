// Inputs that would break a careless overlay: odd kinds, repeated clears,
// blocks that change size, missing geometry, unterminated texts, object
// leaks and overflowing sums.
#include <climits>
#include <set>
#include <vector>

#include "overlay_fixture.h"

namespace overlaytest {
namespace {

// The slots named by the first RegionCount entries of the draw order.
std::set<int32_t> OrderSet(const strevo::overlay::OverlayDrawer& d) {
    return {d.RegionOrder().begin(), d.RegionOrder().begin() + d.RegionCount()};
}

// Every slot marked occupied, found by scanning all kRegionSlots.
std::set<int32_t> Occupied(const strevo::overlay::OverlayDrawer& d) {
    std::set<int32_t> slots;
    for (int s = 0; s < strevo::overlay::kRegionSlots; ++s) {
        if (d.Region(s).occupied) slots.insert(s);
    }
    return slots;
}

TEST_F(OverlayTest, UnknownKindsStillOccupyTheirSlots) {
    // Kinds 9, 0, -3 and 7 are none of the kinds drawn elsewhere in these tests, yet each takes a
    // slot.
    QX_STRKIT_DrawItem odd[4] = {Item("a", 1, 1, 50, 50, 9, &red), Item("b", 1, 1, 50, 50, 0, &red),
                                 Item("c", 1, 1, 50, 50, -3, &red),
                                 Item("d", 1, 1, 50, 50, 7, &red)};
    ASSERT_EQ(Fill(odd, 4), 0);
    QX_STRKIT_DrawItem more[2] = {Item("e", 1, 1, 50, 50, 2, &red),
                                  Item("a", 5, 5, 60, 60, 2, &red)};
    // After this fill the count is still 4 and "a" keeps slot 0 with its new Left of 5; the draw
    // order must name exactly the occupied slots.
    ASSERT_EQ(Fill(more, 2), 0);
    EXPECT_EQ(drawer->RegionCount(), 4);
    EXPECT_EQ(OrderSet(*drawer), Occupied(*drawer));
    EXPECT_EQ(drawer->Region(0).item.Left, 5);
    Frame();
    // Selecting reorders the slots but must not add or lose any.
    ASSERT_EQ(drawer->SelectPic(2 * 20, 2 * 20), 0);
    EXPECT_EQ(OrderSet(*drawer), Occupied(*drawer));
}

TEST_F(OverlayTest, ClearingANameTwiceFreesOneSlotOnce) {
    QX_STRKIT_DrawItem items[2] = {Item("a", 1, 1, 50, 50, 2, &red),
                                   Item("b", 60, 1, 90, 50, 2, &green)};
    ASSERT_EQ(Fill(items, 2), 0);
    ASSERT_EQ(drawer->ClearDrawData("a", 1), 0);
    // The second clear of the same name returns 0 and frees nothing more.
    ASSERT_EQ(drawer->ClearDrawData("a", 1), 0);
    EXPECT_EQ(drawer->RegionCount(), 1);
    // The freed slot's name is emptied, so no lookup can find it.
    EXPECT_EQ(drawer->Region(0).item.Name[0], '\0');
    EXPECT_EQ(drawer->EnablePic("a", 1, 1), QX_STRKIT_ERR_NO_ITEM);
    EXPECT_EQ(OrderSet(*drawer), std::set<int32_t>{1});
    // Slot 0 freed: slot 1 is still drawn and still selectable.
    Frame();
    // Only slot 1, the green one, is drawn.
    ASSERT_EQ(log->Shapes().size(), 1u);
    EXPECT_EQ(log->Shapes()[0].penColor, kGreen);
    ASSERT_EQ(drawer->SelectPic(2 * 70, 2 * 20), 0);
    EXPECT_TRUE(drawer->Region(1).place.selected);
}

TEST_F(OverlayTest, ExtraCopyFollowsTheKindsSize) {
    QX_STRKIT_DrawItem shape = Item("x", 10, 10, 100, 100, 2, &red);
    shape.Mode = 6;
    // A shape in list 2 with a style block, then a text of the same name that replaces it; the
    // kept copy of Extra must take the OsdText size, not the style's.
    ASSERT_EQ(Fill(&shape, 1, 2), 0);
    QX_STRKIT_OsdText block = TextBlock(std::string(300, 'w').c_str());
    QX_STRKIT_DrawItem text = Item("x", 10, 10, 100, 100, 5, &block);
    text.Mode = 6;
    ASSERT_EQ(Fill(&text, 1, 2), 0);
    EXPECT_EQ(drawer->Osd(0).extra.Size(), sizeof(QX_STRKIT_OsdText));
    Frame();
    ASSERT_EQ(log->Texts().size(), 1u);
    // The 300-character text is drawn whole from the copied block.
    EXPECT_EQ(log->Texts()[0].text.size(), 300u);
    // Shapes and texts without their block are skipped, not read.
    log->Forget();
    // Item leaves Extra null, so neither record has a block.
    QX_STRKIT_DrawItem bare[2] = {Item("s", 10, 10, 100, 100, 2), Item("t", 10, 10, 100, 100, 5)};
    ASSERT_EQ(Fill(bare, 2), 0);
    Frame();
    EXPECT_TRUE(log->Shapes().empty());
    EXPECT_EQ(log->Texts().size(), 1u);  // only the on-screen text
}

TEST_F(OverlayTest, NoGeometryUsesUpRecordsWithoutDrawing) {
    QX_STRKIT_TargetItem target{};
    target.Right = target.Bottom = 20;
    target.Valid = 1;
    target.Kind = 2;
    target.Extra = &red;
    // The target record goes in through the DrawItem pointer that InputDrawData takes; list 5
    // reads it as a target.
    ASSERT_EQ(Fill(reinterpret_cast<QX_STRKIT_DrawItem*>(&target), 1, 5), 0);
    // With no geometry the frame makes no graphics calls, yet it clears the target's Valid, so the
    // record is used up.
    DrawOnly();
    EXPECT_TRUE(log->ops.empty());
    EXPECT_EQ(drawer->Target(0).item.Valid, 0);
}

TEST_F(OverlayTest, HugeGridValuesClampInsteadOfOverflowing) {
    QX_STRKIT_TargetItem target{};
    // Right minus Left here would overflow a 32-bit int.
    target.Left = INT_MIN;
    target.Top = 0;
    target.Right = INT_MAX;
    target.Bottom = INT_MAX;
    target.Valid = 1;
    target.Kind = 2;
    target.Extra = &red;
    ASSERT_EQ(Fill(reinterpret_cast<QX_STRKIT_DrawItem*>(&target), 1, 5), 0);
    Frame(2592, 1944);
    // The stored values stay as given; only the drawing is clamped.
    EXPECT_EQ(drawer->Target(0).item.Right, INT_MAX);
    EXPECT_EQ(drawer->Target(0).item.Left, INT_MIN);
    EXPECT_TRUE(log->Shapes().empty());  // starts left of the picture
}

TEST_F(OverlayTest, UnterminatedTextsAreReadWithinTheirFields) {
    QX_STRKIT_OsdText block{};
    // Both fields are filled to the end with no terminator.
    std::memset(block.Text, 'T', sizeof block.Text);
    std::memset(block.FaceName, 'F', sizeof block.FaceName);
    QX_STRKIT_DrawItem items[2] = {Item("", 10, 10, 300, 300, 5, &block),
                                   Item("", 10, 10, 300, 300, 2, &red)};
    std::memset(items[0].Name, 'N', sizeof items[0].Name);
    std::memset(items[1].Name, 'M', sizeof items[1].Name);
    ASSERT_EQ(Fill(items, 2), 0);
    Frame();
    const std::vector<DrawOp> texts = log->Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The text is read to its full 512 bytes and the face name is cut to 31 characters; the
    // shape's label is all 32 bytes of its Name.
    EXPECT_EQ(texts[0].text, std::string(512, 'T'));
    EXPECT_EQ(texts[0].face, std::string(31, 'F'));
    EXPECT_EQ(texts[1].text, std::string(32, 'M'));
    // A 40-character lookup still finds the item whose Name is all 'N', since names are compared
    // only within the field.
    EXPECT_EQ(drawer->EnablePic(std::string(40, 'N').c_str(), 1, 1), 0);
}

TEST_F(OverlayTest, FramesLeaveNoObjectsBehind) {
    QX_STRKIT_OsdText block = TextBlock("REC");
    QX_STRKIT_DrawStyle styles[9];
    QX_STRKIT_DrawItem osd[10];
    for (int i = 0; i < 9; ++i) {
        // Nine hollow styles, each with its own pen colour, i * 40.
        styles[i] = {uint32_t(i * 40), 0, kHollow, 0};
        osd[i] = Item(std::to_string(i).c_str(), 10, 10, 50, 50, 2, &styles[i]);
        osd[i].Mode = 6;
    }
    osd[9] = Item("t", 10, 10, 200, 50, 5, &block);
    osd[9].Mode = 6;
    ASSERT_EQ(Fill(osd, 10, 2), 0);
    QX_STRKIT_DrawItem zone = Item("zone", 60, 60, 200, 200, 2, &red);
    ASSERT_EQ(Fill(&zone, 1), 0);
    // Fifty frames: objects would build up here if a frame failed to delete what it made.
    for (int frame = 0; frame < 50; ++frame) Frame();
    // Seven cached outlines (pen and brush each); every font went again.
    EXPECT_EQ(log->Live(), 14);
    EXPECT_EQ(log->refusedDeletes, 0);
    EXPECT_EQ(log->selectsOfDeleted, 0);
    // Destroying the drawer must delete the objects it keeps cached.
    drawer.reset();
    EXPECT_EQ(log->Live(), 0);
    EXPECT_EQ(log->refusedDeletes, 0);
}

TEST_F(OverlayTest, SumsAndCountersNeverOverflow) {
    QX_STRKIT_DrawItem wide = Item("w", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 2, &red);
    ASSERT_EQ(Fill(&wide, 1), 0);
    // The width is clamped to INT_MAX instead of wrapping.
    EXPECT_EQ(drawer->Region(0).place.width, INT_MAX);
    Frame();
    // Window (10,10) over the huge region must not overflow when the move is worked out.
    ASSERT_EQ(drawer->MouseMove(1, 10, 10, 0, 0, 704, 576), 0);
    ASSERT_EQ(drawer->SelectPic(10, 10), 0);

    struct Case {
        int32_t mode, period, counter, after;
    };
    const Case cases[] = {
        {5, 3, INT_MAX, INT_MIN}, {3, 3, INT_MIN, INT_MAX}, {5, -1, INT_MIN, INT_MIN + 1}};
    for (const Case& c : cases) {
        QX_STRKIT_DrawItem item = Item("c", 10, 10, 50, 50, 2, &red);
        item.Mode = c.mode;
        item.Period = c.period;
        item.Counter = c.counter;
        ASSERT_EQ(Fill(&item, 1, 2), 0);
        Frame();
        EXPECT_EQ(drawer->Osd(0).item.Counter, c.after);
    }
}

}  // namespace
}  // namespace overlaytest
