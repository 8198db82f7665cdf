#include "board_dialog_fixture.h"

#include <cstdio>

#include "platform/socket.h"
#include "resource.h"

namespace tunora_test {
namespace {

// The board's loopback address, 127.0.0.1: Wine binds a UDP socket given
// any other loopback address to all addresses, and its datagrams then leave
// from 127.0.0.1, so a board there would answer from an address the library
// does not take.
constexpr uint8_t kFirstHost = 1;
constexpr uint8_t kHosts = 1;

// The pauses the pages asked for, of the test that runs.
std::vector<uint32_t>* gRereadPauses = nullptr;

void RecordPause(uint32_t ms) {
    if (gRereadPauses != nullptr) gRereadPauses->push_back(ms);
}

}  // namespace

void BoardDialogTest::SetUp() {
    // The pages' pauses before a re-read are checked as lengths (and their
    // tables by PageTables), not slept through.
    gRereadPauses = &rereadPauses_;
    previousPause_ = CTreePanelDlg::SetRereadPause(RecordPause);
    ASSERT_TRUE(plat::SocketLayerStart());
    socketsStarted_ = true;
    // The library always sends to the board port 8000, so the board takes a
    // free address instead of a free port. Under Wine a board on any
    // loopback address holds the port on all of them: then the test waits,
    // within bounds, for another program's board to end, and says so plainly
    // when it does not.
    bool started = false;
    for (int attempt = 0; attempt < 100 && !started; ++attempt) {
        for (uint8_t host = kFirstHost; host < kFirstHost + kHosts && !started; ++host) {
            started = board_.Start(plat::Ipv4(127, 0, 0, host), boardsim::kBoardPort);
            if (started) host_ = host;
        }
        if (!started) ::Sleep(100);
    }
    if (!started) GTEST_SKIP() << "the board port 8000 is held by another process";
    port_ = board_.LocalEndpoint().port;
    char file[32];
    std::snprintf(file, sizeof(file), "7f0000%02x%04xC:\\", static_cast<unsigned>(host_),
                  static_cast<unsigned>(port_));
    ASSERT_TRUE(WriteDriveDConnection(file));
}

void BoardDialogTest::TearDown() {
    // A dialog local to the test body is gone by now, its window with it:
    // only the windows are remembered, never the objects.
    for (HWND window : opened_) {
        if (::IsWindow(window)) ::DestroyWindow(window);
    }
    board_.Stop();
    if (socketsStarted_) plat::SocketLayerStop();
    CTreePanelDlg::SetRereadPause(previousPause_);
    gRereadPauses = nullptr;
}

std::string BoardDialogTest::BoardAddressText() const {
    return "127.0.0." + std::to_string(host_) + ":" + std::to_string(port_);
}

void BoardDialogTest::Open(CTunoraDlg& dialog) {
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    opened_.push_back(dialog.Handle());
    dialog.Show(SW_SHOW);
    Settle();
}

HWND BoardDialogTest::PageItem(CTunoraDlg& dialog, UINT id, qxTREEPANEL_E type) {
    CTreePanelDlg* page = dialog.Page(type);
    return page != nullptr ? ::GetDlgItem(page->Handle(), id) : nullptr;
}

HWND BoardDialogTest::EditOf(CTunoraDlg& dialog, UINT id, qxTREEPANEL_E type) {
    return ::GetDlgItem(PageItem(dialog, id, type), CEditSlider::kEditId);
}

HWND BoardDialogTest::SliderOf(CTunoraDlg& dialog, UINT id, qxTREEPANEL_E type) {
    return ::GetDlgItem(PageItem(dialog, id, type), CEditSlider::kSliderId);
}

std::string BoardDialogTest::Status(CTunoraDlg& dialog) {
    return TextOf(dialog.Item(IDC_STATUS_LINE));
}

void BoardDialogTest::Type(CTunoraDlg& dialog, UINT id, const char* text, qxTREEPANEL_E type) {
    HWND edit = EditOf(dialog, id, type);
    ::SetWindowTextA(edit, text);
    ::SetFocus(edit);
    ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
    Settle();
}

void BoardDialogTest::Click(CTunoraDlg& dialog, UINT id, qxTREEPANEL_E type) {
    ::SendMessageA(PageItem(dialog, id, type), BM_CLICK, 0, 0);
}

uint32_t BoardDialogTest::NextExchange() const {
    return board_.ExchangeCount() + 1;
}

std::string ToolTipText(HWND owner, HWND tool) {
    NMTTDISPINFOA request{};
    request.hdr.hwndFrom = nullptr;
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
    request.hdr.code = TTN_NEEDTEXTA;
    request.uFlags = TTF_IDISHWND;
    ::SendMessageA(owner, WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
    return request.lpszText != nullptr ? request.lpszText : "";
}

}  // namespace tunora_test
