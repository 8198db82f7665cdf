// The main dialog and every page as a person sees them: every control inside
// its parent, none overlapping a sibling (a frame may hold others), nothing
// but the title's own pictures on the title band, and each edit-slider's
// caption on the line of its slider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_dialog_fixture.h"
#include "resource.h"

namespace {

constexpr int kTitleBand = 27;

RECT ClientRectIn(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool IsFrame(HWND hwnd) {
    char name[32] = {};
    ::GetClassNameA(hwnd, name, sizeof(name));
    return std::string(name) == "Button" &&
           (::GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child)) children.push_back(child);
    }
    return children;
}

// Inside the parent, and no partial overlap between siblings.
void CheckChildren(HWND parent, const std::string& where) {
    RECT client{};
    ::GetClientRect(parent, &client);
    std::vector<HWND> children = VisibleChildren(parent);
    for (HWND child : children) {
        RECT r = ClientRectIn(child);
        EXPECT_TRUE(Contains(client, r))
            << where << ": control " << ::GetDlgCtrlID(child) << " outside its parent";
    }
    for (size_t i = 0; i < children.size(); ++i) {
        for (size_t j = i + 1; j < children.size(); ++j) {
            RECT a = ClientRectIn(children[i]);
            RECT b = ClientRectIn(children[j]);
            RECT both{};
            if (!::IntersectRect(&both, &a, &b)) continue;
            bool held = (IsFrame(children[i]) && Contains(a, b)) ||
                        (IsFrame(children[j]) && Contains(b, a));
            EXPECT_TRUE(held) << where << ": controls " << ::GetDlgCtrlID(children[i]) << " and "
                              << ::GetDlgCtrlID(children[j]) << " overlap";
        }
    }
}

class LayoutTest : public tunora_test::BoardDialogTest {};

TEST_F(LayoutTest, NothingOverlapsOrLeavesItsParentAndTheTitleBandHoldsOnlyTheTitle) {
    CTunoraDlg dialog;
    Open(dialog);
    CheckChildren(dialog.Handle(), "main dialog");
    for (HWND child : VisibleChildren(dialog.Handle())) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == IDC_LOGO || id == IDC_TITLE || id == IDC_CLOSE || id == IDC_MINIMISE) continue;
        EXPECT_GE(ClientRectIn(child).top, kTitleBand) << "control " << id << " on the title band";
    }
    RECT frame = ClientRectIn(dialog.Item(IDC_PAGE_FRAME));
    for (const tunora::PanelEntry& entry : tunora::PanelTable) {
        auto type = static_cast<qxTREEPANEL_E>(entry.type);
        CTreePanelDlg* page = dialog.Page(type);
        if (page == nullptr) continue;
        dialog.ShowPanel(type);
        std::string where = page->PageName();
        // The whole page shows inside the page frame, its last row included.
        EXPECT_TRUE(Contains(frame, ClientRectIn(page->Handle()))) << where;
        CheckChildren(page->Handle(), where);
        for (HWND child : VisibleChildren(page->Handle())) {
            HWND edit = ::GetDlgItem(child, CEditSlider::kEditId);
            if (edit == nullptr) continue;
            CheckChildren(child, where + " edit-slider");
            // The caption's last line ends where the slider and edit end.
            RECT client{};
            ::GetClientRect(child, &client);
            EXPECT_EQ(ClientRectIn(edit).bottom, client.bottom) << where;
            EXPECT_EQ(ClientRectIn(::GetDlgItem(child, CEditSlider::kSliderId)).bottom,
                      client.bottom)
                << where;
        }
    }
}

// A page that gives an edit-slider a layout of its own lays it out again:
// caption and edit widths in half "0x" units.
TEST_F(LayoutTest, EditSlidersTakeTheLayoutTheirPageGives) {
    CTunoraDlg dialog;
    Open(dialog);
    const struct {
        qxTREEPANEL_E page;
        UINT id;
        int captionUnits, editUnits;  // 0: the standard quarter widths
    } cases[] = {
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_T0, 5, 7},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_THRESH, 0, 0},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_GAIN_GB, 2, 5},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_OFFSET_B, 1, 6},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_RG_STRENGTH, 0, 0},
        {qxTREEPANEL_STATISTICS, IDC_STAT_SUM, 10, 8},
        {qxTREEPANEL_STATISTICS, IDC_STAT_THRESHOLD, 1, 8},
        {qxTREEPANEL_CONFIG_FILE, IDC_CFG_VALUE, 0, 0},
    };
    for (const auto& c : cases) {
        HWND control = PageItem(dialog, c.id, c.page);
        RECT client{};
        ::GetClientRect(control, &client);
        const RECT prefix = ClientRectIn(::GetDlgItem(control, CEditSlider::kPrefixId));
        const RECT caption = ClientRectIn(::GetDlgItem(control, CEditSlider::kCaptionId));
        const RECT edit = ClientRectIn(::GetDlgItem(control, CEditSlider::kEditId));
        const int cx = prefix.right - prefix.left;
        const int w = client.right;
        EXPECT_EQ(caption.right - caption.left, c.captionUnits ? c.captionUnits * cx / 2 : w / 4)
            << c.id;
        EXPECT_EQ(edit.right - edit.left, c.editUnits ? c.editUnits * cx / 2 : w / 4 - cx) << c.id;
        EXPECT_EQ(ClientRectIn(::GetDlgItem(control, CEditSlider::kSliderId)).bottom -
                      ClientRectIn(::GetDlgItem(control, CEditSlider::kSliderId)).top,
                  11)
            << c.id;
    }
}

}  // namespace
