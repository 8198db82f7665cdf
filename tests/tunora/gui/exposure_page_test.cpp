// The Exposure page against the board simulator: its zone list edited cell
// by cell (Return, Escape, clicking elsewhere, the editor's place and
// width), refused typos, and the manual exposure time.
#include <gtest/gtest.h>

#include "board_dialog_fixture.h"
#include "exposure_dlg.h"
#include "resource.h"

namespace {

using tunora_test::PumpUntil;
using tunora_test::Settle;
using tunora_test::TextOf;

// This is the register page, under register 0x8e, that holds one byte per zone.
constexpr uint8_t kZonePage = 0xe;

class ExposurePageTest : public tunora_test::BoardDialogTest {
protected:
    void SetUp() override {
        BoardDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // All 63 zones, 7 rows of 9, get weight i % 16 in both the zone table and the per-zone
        // registers, so the two sources agree.
        std::vector<uint32_t> zones(63);
        for (uint32_t i = 0; i < 63; ++i) zones[i] = i % 16;
        board_.SetZoneTable(zones);
        for (uint8_t i = 0; i < 63; ++i) board_.SetRegister(0x8e, kZonePage, i, i % 16);
        board_.SetRegister(0x8f, 2, 0x11, 0x20);  // manual exposure on
        Open(dialog_);
        dialog_.ShowPanel(qxTREEPANEL_EXPOSURE);
        Settle();
        page_ = static_cast<CExposureDlg*>(dialog_.Page(qxTREEPANEL_EXPOSURE));
        ASSERT_NE(page_, nullptr);
    }
    CListCtlEdt& List() { return page_->Zones(); }
    // Zone index is 9 * row + column; for example, row 2, column 3 is zone 21.
    uint8_t ZoneOnBoard(int row, int column) const {
        return board_.Register(0x8e, kZonePage, static_cast<uint8_t>(9 * row + column));
    }
    // Opens the editor on a cell, types text and ends with the key given.
    void EditCell(int row, int column, const char* text, WPARAM endKey) {
        // After the end key, EditCell waits up to kWaitMs for the editor to close, then settles so
        // the write and re-read have finished.
        ASSERT_TRUE(List().BeginEdit(row, column));
        HWND editor = List().Editor();
        ASSERT_NE(editor, nullptr);
        ::SetWindowTextA(editor, text);
        ::SendMessageA(editor, WM_CHAR, endKey, 1);
        PumpUntil([&] { return List().Editor() == nullptr; }, kWaitMs);
        Settle();
    }

    CTunoraDlg dialog_;
    CExposureDlg* page_ = nullptr;
};

// Each column width is the client width divided by 9, rounded down. Cell (1, 6) is zone 15, shown
// as 0xf. Cell (6, 8) is zone 62, and 62 % 16 = 14, shown as 0xe.
TEST_F(ExposurePageTest, ShowsTheZoneTableInNineColumnsOfEqualWidth) {
    RECT client = List().ClientRect();
    EXPECT_EQ(List().Count(), 7);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(List().Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c)), client.right / 9) << c;
    }
    EXPECT_EQ(List().ItemText(0, 0), "0x0");
    EXPECT_EQ(List().ItemText(1, 6), "0xf");  // zone 15
    EXPECT_EQ(List().ItemText(6, 8), "0xe");  // zone 62
    EXPECT_TRUE(::IsWindowEnabled(PageItem(dialog_, IDC_EXP_TIME, qxTREEPANEL_EXPOSURE)));
}

TEST_F(ExposurePageTest, TheEditorOpensOverTheCellWithTheCaretAfterItsText) {
    ASSERT_TRUE(List().BeginEdit(2, 3));
    HWND editor = List().Editor();
    ASSERT_NE(editor, nullptr);
    // For LVM_GETSUBITEMRECT, the rectangle carries the subitem in top and the LVIR flag in left,
    // while the item goes in wParam.
    RECT cell{};
    cell.top = 3;
    cell.left = LVIR_BOUNDS;
    List().Send(LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&cell));
    RECT shown{};
    ::GetWindowRect(editor, &shown);
    ::MapWindowPoints(nullptr, List().Handle(), reinterpret_cast<POINT*>(&shown), 2);
    EXPECT_EQ(shown.left, cell.left);
    EXPECT_EQ(shown.top, cell.top);
    EXPECT_EQ(shown.right - shown.left, List().Send(LVM_GETCOLUMNWIDTH, 3));
    EXPECT_EQ(TextOf(editor), List().ItemText(2, 3));
    // The caret must sit after the cell's text with an empty selection, so typing appends to the
    // text.
    DWORD start = 0, end = 0;
    ::SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, TextOf(editor).size());
    EXPECT_EQ(end, start);
    EXPECT_EQ(::GetFocus(), editor);
    ::SendMessageA(editor, WM_CHAR, VK_ESCAPE, 1);
    EXPECT_TRUE(PumpUntil([&] { return List().Editor() == nullptr; }, kWaitMs));
}

// Each cell is rewritten from the board after the write. Typed "a" is read as hexadecimal and
// stores 10.
TEST_F(ExposurePageTest, ReturnWritesTheZoneAndTheCellShowsTheBoardsWeight) {
    EditCell(2, 3, "7", VK_RETURN);
    EXPECT_EQ(ZoneOnBoard(2, 3), 7);
    EXPECT_EQ(List().ItemText(2, 3), "0x7");
    EditCell(4, 0, "a", VK_RETURN);  // hexadecimal without the prefix
    EXPECT_EQ(ZoneOnBoard(4, 0), 10);
    EXPECT_EQ(List().ItemText(4, 0), "0xa");
}

// Escape closes the editor without any exchange with the board.
TEST_F(ExposurePageTest, EscapeChangesNothingAndWritesNothing) {
    const std::string before = List().ItemText(1, 1);
    const size_t received = board_.ReceivedCount();
    EditCell(1, 1, "5", VK_ESCAPE);
    EXPECT_EQ(List().ItemText(1, 1), before);
    EXPECT_EQ(board_.ReceivedCount(), received);
}

TEST_F(ExposurePageTest, ClickingElsewhereEndsTheEditAsReturnDoes) {
    // Moving focus to the manual check box ends the edit. The board and the cell are polled, since
    // the write and refresh follow asynchronously.
    ASSERT_TRUE(List().BeginEdit(3, 2));
    ::SetWindowTextA(List().Editor(), "0x9");
    ::SetFocus(PageItem(dialog_, IDC_EXP_MANUAL, qxTREEPANEL_EXPOSURE));
    EXPECT_TRUE(PumpUntil([&] { return ZoneOnBoard(3, 2) == 9; }, kWaitMs));
    EXPECT_EQ(List().Editor(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return List().ItemText(3, 2) == "0x9"; }, kWaitMs));
}

TEST_F(ExposurePageTest, AClickOnACellOpensTheEditorThere) {
    // Sends the list's NM_CLICK to the page by hand, at the centre of item 1, subitem 5.
    RECT cell{};
    cell.top = 5;
    cell.left = LVIR_BOUNDS;
    List().Send(LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = List().Handle();
    click.hdr.idFrom = IDC_EXP_ZONES;
    click.hdr.code = NM_CLICK;
    click.iItem = 1;
    click.iSubItem = 5;
    click.ptAction = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ::SendMessageA(page_->Handle(), WM_NOTIFY, IDC_EXP_ZONES, reinterpret_cast<LPARAM>(&click));
    HWND editor = List().Editor();
    ASSERT_NE(editor, nullptr);
    RECT shown{};
    ::GetWindowRect(editor, &shown);
    ::MapWindowPoints(nullptr, List().Handle(), reinterpret_cast<POINT*>(&shown), 2);
    EXPECT_EQ(shown.left, cell.left);
    EXPECT_EQ(shown.top, cell.top);
    ::SendMessageA(editor, WM_CHAR, VK_ESCAPE, 1);
}

TEST_F(ExposurePageTest, TypingALongTextWidensTheEditorUpToTheListsEdge) {
    ASSERT_TRUE(List().BeginEdit(0, 7));
    HWND editor = List().Editor();
    ASSERT_NE(editor, nullptr);
    RECT before{};
    ::GetWindowRect(editor, &before);
    // Forty wide characters are more than the column can hold. The editor grows, but its right
    // edge stops at the list's client edge.
    for (int i = 0; i < 40; ++i) ::SendMessageA(editor, WM_CHAR, 'W', 1);
    RECT after{};
    ::GetWindowRect(editor, &after);
    ::MapWindowPoints(nullptr, List().Handle(), reinterpret_cast<POINT*>(&after), 2);
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.right, List().ClientRect().right);
    ::SendMessageA(editor, WM_CHAR, VK_ESCAPE, 1);
    PumpUntil([&] { return List().Editor() == nullptr; }, kWaitMs);
}

// "16" is above 15, "zz" is not hexadecimal, and "" is empty. Zone 50 is at row 5, column 5 (9 * 5
// + 5), and its weight is 50 % 16 = 2. That weight must stay on the board and in the cell.
TEST_F(ExposurePageTest, TyposAndWeightsAbove15WriteNothingAndTheCellShowsTheBoard) {
    for (const char* typed : {"16", "zz", ""}) {
        board_.ClearReceived();
        EditCell(5, 5, typed, VK_RETURN);
        EXPECT_EQ(List().ItemText(5, 5), "0x2") << typed;  // zone 50
        // None of the received texts may contain the zone write the test watches for.
        for (const std::string& sent : board_.ReceivedTexts()) {
            EXPECT_EQ(sent.find("write 38 32"), std::string::npos) << typed << ": " << sent;
        }
        EXPECT_EQ(ZoneOnBoard(5, 5), 2) << typed;
    }
}

TEST_F(ExposurePageTest, AFailedZoneReadKeepsTheCellsOldText) {
    const std::string before = List().ItemText(6, 1);
    // A typo writes nothing: the page select and the read follow at once.
    board_.InjectFault(NextExchange() + 1, boardsim::Fault{boardsim::Fault::kFailure, ""});
    EditCell(6, 1, "zz", VK_RETURN);
    EXPECT_EQ(List().ItemText(6, 1), before);
}

// The lambda posts a Return key press and release to the time edit, as a user would.
TEST_F(ExposurePageTest, TheTimeIsWrittenOnReturnAndATypoIsRefused) {
    HWND time = PageItem(dialog_, IDC_EXP_TIME, qxTREEPANEL_EXPOSURE);
    auto enter = [&](const char* text) {
        ::SetWindowTextA(time, text);
        ::SetFocus(time);
        ::PostMessageA(time, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessageA(time, WM_KEYUP, VK_RETURN, 0xC0000001);
        Settle();
    };
    enter("12345");  // above 0xFFFF: sent as typed
    int32_t value = 0;
    ASSERT_EQ(QORA_Exposure_GetManuelTime(dialog_.Session(), &value), 0);
    EXPECT_EQ(value, 0x12345);
    EXPECT_EQ(Status(dialog_), "Set Time Success.");
    board_.ClearReceived();
    // A typo is refused: the edit goes back to "12345" and the session still reads 0x12345.
    enter("xyz");
    EXPECT_EQ(TextOf(time), "12345");
    ASSERT_EQ(QORA_Exposure_GetManuelTime(dialog_.Session(), &value), 0);
    EXPECT_EQ(value, 0x12345);
}

TEST_F(ExposurePageTest, SwitchingTheFormatTwiceReturnsEveryText) {
    std::vector<std::string> before;
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c) before.push_back(List().ItemText(r, c));
    }
    HWND time = PageItem(dialog_, IDC_EXP_TIME, qxTREEPANEL_EXPOSURE);
    const std::string timeBefore = TextOf(time);
    // Format 1 shows decimal, so zone 15 reads "15" and the "0x" prefix label is hidden. Switching
    // back to format 0 must restore every cell and the time text exactly.
    page_->SetValueFormat(1);
    EXPECT_EQ(List().ItemText(1, 6), "15");
    EXPECT_FALSE(::IsWindowVisible(PageItem(dialog_, IDC_EXP_TIME_PREFIX, qxTREEPANEL_EXPOSURE)));
    page_->SetValueFormat(0);
    size_t i = 0;
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c) EXPECT_EQ(List().ItemText(r, c), before[i++]);
    }
    EXPECT_EQ(TextOf(time), timeBefore);
}

TEST_F(ExposurePageTest, AFailedZoneTableReadKeepsTheList) {
    page_->SetValueFormat(1);
    const std::string before = List().ItemText(3, 3);
    // The zone table is the page's last read.
    const uint32_t first = NextExchange();
    ASSERT_EQ(page_->GetValues(), 0);
    const uint32_t last = NextExchange() - 1;
    board_.SetZoneTable(std::vector<uint32_t>(63, 4));
    board_.InjectFault(last + (last - first + 1), boardsim::Fault{boardsim::Fault::kFailure, ""});
    EXPECT_NE(page_->GetValues(), 0);
    // The board now holds weight 4 everywhere, but the failed read must leave the earlier text.
    EXPECT_EQ(List().ItemText(3, 3), before);
}

TEST_F(ExposurePageTest, AnEditorStillOpenGoesWithThePage) {
    // Destroys the dialog while the editor is still open. Its handle must come back as nullptr
    // after settling.
    ASSERT_TRUE(List().BeginEdit(0, 1));
    ::SetWindowTextA(List().Editor(), "3");
    ::DestroyWindow(dialog_.Handle());
    Settle();
    EXPECT_EQ(dialog_.Handle(), nullptr);
}

}  // namespace
