// A drawer over the recording graphics, the records the tests fill it with,
// and one frame of drawing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "overlay/overlay_drawer.h"
#include "overlay_recording_graphics.h"

namespace overlaytest {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr int32_t kHollow = 1;

// Copies as much of `text` as the field holds; a text as long as the field
// fills it without a terminator, as a caller may.
template <size_t N>
void FillField(char (&field)[N], const char* text) {
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

inline QX_STRKIT_DrawItem Item(const char* name, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t kind = 2, void* extra = nullptr) {
    QX_STRKIT_DrawItem item{};
    FillField(item.Name, name);
    item.Left = left;
    item.Top = top;
    item.Right = right;
    item.Bottom = bottom;
    item.Enable = 1;
    item.Kind = kind;
    item.Extra = extra;
    return item;
}

inline QX_STRKIT_OsdText TextBlock(const char* text) {
    QX_STRKIT_OsdText block{};
    FillField(block.Text, text);
    FillField(block.FaceName, "Tahoma");
    block.Height = 12;
    block.BkMode = 1;
    block.TextColor = kGreen;
    return block;
}

class OverlayTest : public ::testing::Test {
protected:
    static constexpr SurfaceDc kDc = 0x77;

    void SetUp() override { Remake(); }
    void Remake() {
        drawer.reset();
        log = std::make_shared<GraphicsLog>();
        drawer = std::make_unique<strevo::overlay::OverlayDrawer>(
            std::make_unique<RecordingGraphics>(log));
    }
    // One frame: the geometry the player reports, then the drawing.
    void Frame(int32_t picWidth = 352, int32_t picHeight = 288, int32_t windowWidth = 704,
               int32_t windowHeight = 576) {
        drawer->SetGeometry(windowWidth, windowHeight, picWidth, picHeight);
        DrawOnly();
    }
    void DrawOnly() {
        HDC dc = reinterpret_cast<HDC>(kDc);
        ASSERT_EQ(drawer->PostDraw(&dc), 0);
        EXPECT_TRUE(log->Restored(kDc)) << "the frame left objects selected";
    }
    int32_t Fill(const QX_STRKIT_DrawItem* items, int32_t count, int32_t list = 1) {
        return drawer->InputDrawData(items, count, list);
    }

    QX_STRKIT_DrawStyle red{kRed, 0, kHollow, 0};
    QX_STRKIT_DrawStyle green{kGreen, 0, kHollow, 0};
    std::shared_ptr<GraphicsLog> log;
    std::unique_ptr<strevo::overlay::OverlayDrawer> drawer;
};

}  // namespace overlaytest
