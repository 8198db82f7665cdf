// The hyperlink control (the system's hand cursor, the click reported to
// its parent) and a picture of every page of the tuning program as it shows
// the simulated board.
#include <gtest/gtest.h>

#include <cstdio>

#include "board_dialog_fixture.h"
#include "hyperlink.h"
#include "platform/file.h"
#include "test_support.h"
#include "tunora/panel_table.h"

namespace {

using tunora_test::Settle;

// A parent that remembers the links clicked.
class LinkHost : public wf::Window {
public:
    // One entry per WM_LINK_CLICKED message, in arrival order, holding its WPARAM; the test
    // expects it to be the link's control id.
    std::vector<WPARAM> clicked;

protected:
    // Takes WM_LINK_CLICKED for itself and reports it handled; every other message goes on to the
    // base window, so the host still behaves as an ordinary window.
    bool OnMessage(wf::Message& m) override {
        if (m.id == WM_LINK_CLICKED) {
            clicked.push_back(m.wParam);
            return true;
        }
        return wf::Window::OnMessage(m);
    }
};

TEST(HyperLink, UsesTheSystemHandCursorAndReportsItsClick) {
    LinkHost host;
    ASSERT_TRUE(host.Create("QxLinkHost", "", WS_OVERLAPPED, 0, RECT{0, 0, 200, 100}, nullptr, 0));
    // A plain static created without SS_NOTIFY, so the style check below can only pass if
    // subclassing adds it.
    HWND label = ::CreateWindowExA(0, "STATIC", "www", WS_CHILD | WS_VISIBLE, 5, 5, 80, 16,
                                   host.Handle(), reinterpret_cast<HMENU>(4001), nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassDlgItem(4001, host.Handle()));
    // Without SS_NOTIFY the static would never send STN_CLICKED, and no click could reach the
    // parent.
    EXPECT_NE(link.Style() & SS_NOTIFY, 0u);
    ASSERT_NE(link.Cursor(), nullptr);
    EXPECT_EQ(link.Cursor(), ::LoadCursor(nullptr, IDC_HAND));
    // WM_SETCURSOR over the client area must count as handled (TRUE) and leave the link's hand
    // cursor current.
    EXPECT_EQ(link.Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(label), HTCLIENT), TRUE);
    EXPECT_EQ(::GetCursor(), link.Cursor());
    ::SendMessageA(host.Handle(), WM_COMMAND, MAKEWPARAM(4001, STN_CLICKED),
                   reinterpret_cast<LPARAM>(label));
    // The click is sent, not posted, so it must arrive as exactly one WM_LINK_CLICKED with id 4001
    // before SendMessageA returns, with no pumping.
    ASSERT_EQ(host.clicked.size(), 1u);
    EXPECT_EQ(host.clicked[0], 4001u);
}

using PageScreensTest = tunora_test::BoardDialogTest;

TEST_F(PageScreensTest, EveryPageIsPictured) {
    // The simulated board gets mailbox and register values before the dialog opens, so the pages'
    // first reads have them to show.
    board_.SetMailboxA(0xe, 0x35);
    board_.SetRegister(0x8e, 0xc, 0x0, 0x30);
    board_.SetRegister(0x8e, 0xc, 0x2, 0x60);
    board_.SetRegister(0x8e, 0xc, 0x4, 0xa0);
    board_.SetRegister(0x8e, 0xc, 0x6, 0xd0);
    board_.SetRegister(0x8e, 0xc, 0x11, 0x40);
    board_.SetRegister(0x8e, 0xc, 0x13, 0x80);
    board_.SetRegister(0x8e, 0xc, 0x15, 0x20);
    CTunoraDlg dialog;
    Open(dialog);
    ::SetWindowPos(dialog.Handle(), HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    plat::MakeDirectories(qxtest::BinaryPath("screenshots"));
    // Pages are pictured in PanelTable order and numbered from 1: i = 0 writes tunora_page_01.bmp.
    for (int i = 0; i < tunora::kPanelCount; ++i) {
        const auto type = static_cast<qxTREEPANEL_E>(tunora::PanelTable[i].type);
        dialog.ShowPanel(type);
        ::RedrawWindow(dialog.Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle();
        EXPECT_EQ(Status(dialog), "Get Values Success.") << tunora::PanelName(type);
        char name[64];
        std::snprintf(name, sizeof(name), "screenshots\\tunora_page_%02d.bmp", i + 1);
        const std::string path = qxtest::BinaryPath(name);
        ASSERT_TRUE(tunora_test::SaveWindowBitmap(dialog.Handle(), path)) << path;
        // A file of 100000 bytes or fewer fails the test.
        EXPECT_GT(plat::FileSize(path), 100000) << path;
    }
}

}  // namespace
