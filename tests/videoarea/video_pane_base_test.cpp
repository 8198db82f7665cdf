// The shared video pane as a real window: the mouse on it reaches its
// callbacks with its index and signed points, a press makes it the active
// pane of its manager, and a paint calls the pane's two paint steps in
// order.
#include "videoarea/video_pane_base.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace videoarea {
namespace {

// A manager stand-in: the active index and every index selected.
struct Selector : PaneSelector {
    // Writes the stored active index and always answers 0.
    int32_t GetActivePane(int32_t* index) const override {
        *index = active;
        return 0;
    }
    // Records every index it is given, -1 included, but -1 leaves the active index as it was.
    int32_t SelectPane(int32_t index) override {
        selected.push_back(index);
        if (index != -1) active = index;
        return 0;
    }
    int32_t active = 0;
    std::vector<int32_t> selected;
};

// Records its callbacks; a press selects the pane and keeps the index
// that was active before.
class RecordingPane : public CVideoPaneBase {
public:
    // The pane registers and creates its window under the given class name as a child of parent,
    // with selector as its manager.
    RecordingPane(int32_t index, HWND parent, PaneSelector* selector)
        : CVideoPaneBase("QxVideoAreaTestPane", index, parent, selector) {}

    void OnPaneLButtonDown(int32_t index, UINT, int32_t x, int32_t y) override {
        Note("down", index, x, y);
        // SelectThis answers the index that was active before the press; the press test reads it
        // from previous.
        previous = SelectThis();
    }
    void OnPaneLButtonUp(int32_t index, UINT, int32_t x, int32_t y) override {
        Note("up", index, x, y);
    }
    void OnPaneMouseMove(int32_t index, UINT, int32_t x, int32_t y) override {
        Note("move", index, x, y);
    }
    void OnPaneRButtonDown(int32_t index, UINT, int32_t x, int32_t y) override {
        Note("right", index, x, y);
    }
    void OnPaneLButtonDblClk(int32_t index, UINT, int32_t x, int32_t y) override {
        Note("double", index, x, y);
    }
    void OnPanePaint(int32_t index) override { Note("paint", index, 0, 0); }

    std::vector<std::string> calls;
    int32_t previous = -1;

protected:
    // Called after OnPanePaint in the same paint, as the paint test expects.
    void OnPanePainted() override { calls.push_back("painted"); }

private:
    void Note(const char* what, int32_t index, int32_t x, int32_t y) {
        calls.push_back(std::string(what) + " " + std::to_string(index) + " " + std::to_string(x) +
                        "," + std::to_string(y));
    }
};

// Packs x and y as signed 16-bit words, the way the window system does, so -3 goes in as 0xFFFD
// and the pane must turn it back into -3.
LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)),
                      static_cast<WORD>(static_cast<int16_t>(y)));
}

// A visible top-level popup to hold the pane; its destructor destroys it.
struct Parent {
    Parent() {
        window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150,
                                   nullptr, nullptr, nullptr, nullptr);
    }
    ~Parent() { ::DestroyWindow(window); }
    HWND window;
};

TEST(VideoPaneBase, TheMouseReachesTheCallbacksWithIndexAndSignedPoints) {
    Parent parent;
    Selector selector;
    RecordingPane pane(3, parent.window, &selector);
    ASSERT_NE(pane.Handle(), nullptr);
    struct Case {
        UINT message;
        int x, y;
        const char* call;
    };
    const Case cases[] = {{WM_LBUTTONDOWN, 5, 6, "down 3 5,6"},
                          {WM_MOUSEMOVE, -3, -9, "move 3 -3,-9"},
                          {WM_LBUTTONUP, -20, 4, "up 3 -20,4"},
                          {WM_RBUTTONDOWN, 7, 8, "right 3 7,8"},
                          {WM_LBUTTONDBLCLK, 1, 2, "double 3 1,2"}};
    for (const Case& c : cases) {
        pane.calls.clear();
        ::SendMessageA(pane.Handle(), c.message, 0, At(c.x, c.y));
        // Each message must reach exactly one callback, recorded as "what index x,y" with the
        // pane's own index 3.
        ASSERT_EQ(pane.calls.size(), 1u) << c.call;
        EXPECT_EQ(pane.calls[0], c.call);
    }
}

TEST(VideoPaneBase, APressMakesThePaneActiveAndTellsWhichWasBefore) {
    Parent parent;
    Selector selector;
    selector.active = 1;
    // Pane 2 is pressed while the manager holds pane 1 active.
    RecordingPane pane(2, parent.window, &selector);
    ::SendMessageA(pane.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(4, 4));
    EXPECT_EQ(pane.previous, 1);
    EXPECT_EQ(selector.active, 2);
    ::SendMessageA(pane.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(4, 4));
    // A second press on a pane that is already active still calls SelectPane, and previous is then
    // the pane itself.
    EXPECT_EQ(pane.previous, 2);
    EXPECT_EQ(selector.selected, (std::vector<int32_t>{2, 2}));
    // Without a manager nothing is selected and 0 counts as before.
    RecordingPane alone(5, parent.window, nullptr);
    ::SendMessageA(alone.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(4, 4));
    // With a null selector, SelectThis answers 0.
    EXPECT_EQ(alone.previous, 0);
}

TEST(VideoPaneBase, APaintCallsThePaneThenWhatIsDrawnOverIt) {
    Parent parent;
    Selector selector;
    RecordingPane pane(0, parent.window, &selector);
    ::SetWindowPos(pane.Handle(), nullptr, 0, 0, 100, 80, SWP_NOZORDER | SWP_NOCOPYBITS);
    // Clears any paint calls caused by creating and resizing the pane, so only the forced paint
    // below is counted.
    pane.calls.clear();
    ::InvalidateRect(pane.Handle(), nullptr, TRUE);
    ::UpdateWindow(pane.Handle());
    // The forced paint gives OnPanePaint first and then OnPanePainted, nothing else.
    ASSERT_EQ(pane.calls.size(), 2u);
    EXPECT_EQ(pane.calls[0], "paint 0 0,0");
    EXPECT_EQ(pane.calls[1], "painted");
}

}  // namespace
}  // namespace videoarea
