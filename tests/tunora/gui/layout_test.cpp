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
        EXPECT_TRUE(Contains(client, r)) << where << ": control " << ::GetDlgCtrlID(child)
                                         << " outside its parent";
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

}  // namespace
