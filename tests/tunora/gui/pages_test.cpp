// The tuning pages of the ISP modules against a simulated board with
// preloaded registers: what each page shows, what each control writes, the
// statuses, dependants, re-reads and refused typos. Registers, bits and
// texts are written here from the register and page descriptions, not taken
// from the program's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board_dialog_fixture.h"
#include "resource.h"

namespace {

using tunora_test::PumpUntil;
using tunora_test::Settle;
using tunora_test::TextOf;

// Time limit, taken from the fixture, for every PumpUntil wait below.
constexpr unsigned kWaitMs = tunora_test::BoardDialogTest::kWaitMs;

// Where a value lives on the board.
struct Place {
    // Kind picks which of the simulator's three stores Put and Get reach; for the two mailboxes
    // only reg is used, as the index, and selector and page stay 0.
    enum Kind { kRegister, kMailboxA, kMailboxB } kind;
    uint8_t selector;  // 0x8e or 0x8f (registers only)
    uint8_t page;
    uint8_t reg;  // register, or mailbox index
};

// Builds a register place in the order the simulator's SetRegister takes it: selector, page, then
// register within that page.
constexpr Place Reg(uint8_t selector, uint8_t page, uint8_t reg) {
    return {Place::kRegister, selector, page, reg};
}
// Mailbox places carry only their index in reg; BoxA and BoxB differ only in kind.
constexpr Place BoxA(uint8_t index) {
    return {Place::kMailboxA, 0, 0, index};
}
constexpr Place BoxB(uint8_t index) {
    return {Place::kMailboxB, 0, 0, index};
}

class PagesTest : public tunora_test::BoardDialogTest {
protected:
    // Routes one byte to the simulator by kind, so the tables below can mix registers and
    // mailboxes freely.
    void Put(const Place& p, uint8_t value) {
        if (p.kind == Place::kRegister) board_.SetRegister(p.selector, p.page, p.reg, value);
        if (p.kind == Place::kMailboxA) board_.SetMailboxA(p.reg, value);
        if (p.kind == Place::kMailboxB) board_.SetMailboxB(p.reg, value);
    }
    // Reads back through the same routing as Put; any kind other than the two mailboxes falls
    // through to the register store.
    uint8_t Get(const Place& p) const {
        if (p.kind == Place::kMailboxA) return board_.MailboxA(p.reg);
        if (p.kind == Place::kMailboxB) return board_.MailboxB(p.reg);
        return board_.Register(p.selector, p.page, p.reg);
    }
    // Board values that every page below reads.
    void Preload() {
        // Every entry is a single byte; wider values are given as separate high and low registers,
        // e.g. page 3 registers 0x4f=0x07 and 0x4e=0xff together make the hot-pixel count 0x07ff.
        const struct {
            Place place;
            uint8_t value;
        } values[] = {
            {Reg(0x8f, 2, 0x17), 1},
            {Reg(0x8e, 3, 0x40), 0x08},
            {Reg(0x8e, 3, 0x42), 0x5a},
            {Reg(0x8e, 3, 0x48), 0x21},
            {Reg(0x8e, 3, 0x4f), 0x07},
            {Reg(0x8e, 3, 0x4e), 0xff},
            {Reg(0x8e, 8, 0x0), 0x44},
            {Reg(0x8e, 8, 0x2), 0x12},
            {Reg(0x8e, 4, 0x0), 0x1c},
            {Reg(0x8f, 2, 0xe), 0x80},
            {Reg(0x8e, 4, 0x12), 0x33},
            {BoxB(1), 1},
            {BoxA(1), 2},
            {BoxA(2), 0x11},
            {BoxA(3), 0x1f},
            {BoxA(4), 0x22},
            {Reg(0x8e, 9, 0x40), 5},
            {Reg(0x8f, 2, 0x11), 0x1d},
            {Reg(0x8f, 2, 0x14), 0x60},
            {Reg(0x8e, 9, 0x42), 0x61},
            {BoxB(2), 1},
            {BoxA(5), 0x15},
            {BoxA(6), 0x16},
            {BoxB(3), 0},
            {BoxA(7), 0x17},
            {BoxA(8), 2},
            {Reg(0x8e, 6, 0x40), 1},
            {Reg(0x8e, 6, 0x41), 0x27},
            {Reg(0x8e, 7, 0x0), 1},
            {Reg(0x8e, 7, 0x2), 0x70},
            {Reg(0x8e, 7, 0x4), 0xa5},
            {Reg(0x8e, 7, 0x6), 0x30},
            {Reg(0x8e, 7, 0x8), 0x08},
            {Reg(0x8e, 7, 0xb), 0x0f},
            {Reg(0x8e, 7, 0xa), 0xff},
            {Reg(0x8e, 7, 0xd), 0x1f},
            {Reg(0x8e, 7, 0xc), 0x00},
            {Reg(0x8f, 2, 0xc), 0x44},
            {Reg(0x8e, 6, 0x1), 0x0a},
            {Reg(0x8e, 6, 0x0), 0xbc},
            {Reg(0x8e, 6, 0x11), 0x12},
            {Reg(0x8e, 6, 0x10), 0x34},
            {Reg(0x8f, 2, 0x1c), 0x55},
            {Reg(0x8f, 2, 0x1d), 0x66},
            {Reg(0x8f, 2, 0x13), 0x77},
            {Reg(0x8e, 8, 0x52), 1},
            {Reg(0x8f, 2, 0x21), 0x01},
            {Reg(0x8f, 2, 0x20), 0x00},
            {Reg(0x8f, 2, 0x31), 0xff},
            {Reg(0x8f, 2, 0x30), 0xfe},
            {Reg(0x8f, 4, 0xa), 0x20},
        };
        // Every test calls Preload before opening the dialog, so all values are in place before
        // any page reads them and the order of the table does not matter.
        for (const auto& v : values) Put(v.place, v.value);
    }
    // Settle runs after ShowPanel so that the checks that follow see the page after it has been
    // shown.
    void Show(CTunoraDlg& dialog, qxTREEPANEL_E type) {
        dialog.ShowPanel(type);
        Settle();
    }
    // Edit-slider controls keep their text in an inner edit, so that edit is read when EditOf
    // finds one; any other control's own text is read.
    std::string Shown(CTunoraDlg& dialog, qxTREEPANEL_E type, UINT id) {
        HWND edit = EditOf(dialog, id, type);
        return TextOf(edit != nullptr ? edit : PageItem(dialog, id, type));
    }
    // BM_GETCHECK answers BST_CHECKED (1) or BST_UNCHECKED (0), the same values ShownCase.checked
    // holds.
    LRESULT Checked(CTunoraDlg& dialog, qxTREEPANEL_E type, UINT id) {
        return ::SendMessageA(PageItem(dialog, id, type), BM_GETCHECK, 0, 0);
    }
    bool Enabled(CTunoraDlg& dialog, qxTREEPANEL_E type, UINT id) {
        return ::IsWindowEnabled(PageItem(dialog, id, type)) != 0;
    }
    // Leaves a colour-matrix cell after typing into it.
    void TypeCell(CTunoraDlg& dialog, UINT id, const char* text) {
        HWND cell = PageItem(dialog, id, qxTREEPANEL_COLOR);
        ::SetFocus(cell);
        ::SetWindowTextA(cell, text);
        ::SetFocus(PageItem(dialog, IDC_COLOR_MAN_SATU, qxTREEPANEL_COLOR));
        Settle();
    }
};

// One expectation per row: text is compared when it is set, otherwise checked is compared with the
// box's state.
struct ShownCase {
    qxTREEPANEL_E page;
    UINT id;
    const char* text;  // an edit's text; null for a check box
    int checked;
};

TEST_F(PagesTest, EveryPageShowsTheBoardsValues) {
    Preload();
    // Texts are hexadecimal without prefix and follow from Preload: gain R 0x0a:0xbc shows abc;
    // shading's 0x27 splits into two-bit fields R=3 (bits 0-1), G=1 (bits 2-3), B=2 (bits 4-5);
    // WDR's 0xa5 gives intensity a from the high nibble and space 5 from the low one; the hot
    // count 0x07ff shows 3ff, so only its low ten bits appear; black level 0x0fff shows fff.
    const ShownCase cases[] = {
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_ALG_OPEN, nullptr, 1},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_SHOW_HOT, nullptr, 1},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_CORRECT, nullptr, 0},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_THRESH, "5a", 0},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_T2, "21", 0},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_HOT_COUNT, "3ff", 0},
        {qxTREEPANEL_DEMOSAIC, IDC_DEMOSAIC_LINEAR_SLOPE, "44", 0},
        {qxTREEPANEL_DEMOSAIC, IDC_DEMOSAIC_OFFSET, "12", 0},
        {qxTREEPANEL_3DNR, IDC_NR_2D_ENABLE, nullptr, 1},
        {qxTREEPANEL_3DNR, IDC_NR_TAR_THRESH, "80", 0},
        {qxTREEPANEL_3DNR, IDC_NR_THRESH, "33", 0},
        {qxTREEPANEL_3DNR, IDC_NR_3D_ENABLE, nullptr, 1},
        {qxTREEPANEL_3DNR, IDC_NR_WND_TEXT, "7*7", 0},
        {qxTREEPANEL_3DNR, IDC_NR_SPACE_RANGE, "11", 0},
        {qxTREEPANEL_3DNR, IDC_NR_TIME_STRENGTH, "f", 0},
        {qxTREEPANEL_3DNR, IDC_NR_TIME_LIMIT, "22", 0},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_PRE_ENABLE, nullptr, 1},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_MANUAL, nullptr, 1},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_TAR_STRENGTH, "60", 0},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_STRENGTH, "61", 0},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_VPP_ENABLE, nullptr, 1},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_SP_STRENGTH, "15", 0},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_SP_LIMIT, "16", 0},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_IE_ENABLE, nullptr, 0},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_IE_STRENGTH, "17", 0},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_IE_LIMIT, "2", 0},
        {qxTREEPANEL_SHADING, IDC_SHADING_ENABLE, nullptr, 1},
        {qxTREEPANEL_SHADING, IDC_SHADING_MESH_R, "3", 0},
        {qxTREEPANEL_SHADING, IDC_SHADING_MESH_G, "1", 0},
        {qxTREEPANEL_SHADING, IDC_SHADING_MESH_B, "2", 0},
        {qxTREEPANEL_WDR, IDC_WDR_ENABLE, nullptr, 1},
        {qxTREEPANEL_WDR, IDC_WDR_MANUAL, nullptr, 1},
        {qxTREEPANEL_WDR, IDC_WDR_TAR_STRENGTH, "44", 0},
        {qxTREEPANEL_WDR, IDC_WDR_STRENGTH, "70", 0},
        {qxTREEPANEL_WDR, IDC_WDR_SPACE, "5", 0},
        {qxTREEPANEL_WDR, IDC_WDR_INTENSITY, "a", 0},
        {qxTREEPANEL_WDR, IDC_WDR_SLOPE_MAX, "30", 0},
        {qxTREEPANEL_WDR, IDC_WDR_SLOPE_MIN, "8", 0},
        {qxTREEPANEL_WDR, IDC_WDR_BLACK_LEVEL, "fff", 0},
        {qxTREEPANEL_WDR, IDC_WDR_WHITE_LEVEL, "fff", 0},  // 0x1f00 shows the maximum
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_GAIN_R, "abc", 0},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_OFFSET_R, "1234", 0},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_AWB_ENABLE, nullptr, 1},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_RG_STRENGTH, "55", 0},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_BG_STRENGTH, "66", 0},
        {qxTREEPANEL_COLOR, IDC_COLOR_MAN_SATU, nullptr, 1},
        {qxTREEPANEL_COLOR, IDC_COLOR_SATU_TARGET, "77", 0},
        {qxTREEPANEL_COLOR, IDC_COLOR_MATRIX_ENABLE, nullptr, 1},
        {qxTREEPANEL_COLOR, IDC_COLOR_MATRIX_FIRST, "100", 0},
        {qxTREEPANEL_COLOR, IDC_COLOR_MATRIX_FIRST + 8, "fffe", 0},
        {qxTREEPANEL_AUTO_IRIS, IDC_AI_ENABLE, nullptr, 0},
        {qxTREEPANEL_AUTO_IRIS, IDC_AI_ALG_ENABLE, nullptr, 1},
    };
    CTunoraDlg dialog;
    Open(dialog);
    // Starts at a panel no row uses, so the first row shows its page and every change of page is
    // followed by one status check.
    qxTREEPANEL_E shown = qxTREEPANEL_TOP;
    for (const ShownCase& c : cases) {
        if (c.page != shown) {
            Show(dialog, c.page);
            shown = c.page;
            // The status is checked once per page, right after the page has been shown and read.
            EXPECT_EQ(Status(dialog), "Get Values Success.") << c.page;
        }
        if (c.text != nullptr) {
            EXPECT_EQ(Shown(dialog, c.page, c.id), c.text) << c.page << " " << c.id;
        } else {
            EXPECT_EQ(Checked(dialog, c.page, c.id), c.checked) << c.page << " " << c.id;
        }
    }
    // Image enhancement is off: its two controls are disabled.
    EXPECT_FALSE(Enabled(dialog, qxTREEPANEL_SHARPEN, IDC_SHARPEN_IE_STRENGTH));
    // Image enhancement's box reads 0 from BoxB(3); sp strength lies outside that group and stays
    // enabled, a contrast that shows only the enhancement controls were switched off.
    EXPECT_TRUE(Enabled(dialog, qxTREEPANEL_SHARPEN, IDC_SHARPEN_SP_STRENGTH));
}

// expected is the whole byte at place after the write, so it also checks that neighbouring bits
// and the other nibble survive.
struct WriteCase {
    qxTREEPANEL_E page;
    UINT id;
    const char* typed;  // null: the check box is clicked
    Place place;
    uint8_t expected;
    const char* status;
};

TEST_F(PagesTest, EveryKindOfControlWritesWhatTheBoardExpects) {
    Preload();
    // Rows run in order on one board, so later rows see earlier writes: show-hot clears 0x08
    // leaving 0x00, then correct sets 0x04. The byte at 0x8f 2 0x11 starts at 0x1d; AWB clears
    // 0x01 giving 0x1c, then manual saturation clears 0x08 giving 0x14. Mesh G '2' replaces bits
    // 2-3 of 0x27 giving 0x2b; intensity 'f' replaces the high nibble of 0xa5 giving 0xf5; '1ff'
    // in sp limit lands as 0xff. Statuses are matched exactly, double space included.
    const WriteCase cases[] = {
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_SHOW_HOT, nullptr, Reg(0x8e, 3, 0x40), 0x00,
         "Set Show Static Hot-Pixels Success."},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_CORRECT, nullptr, Reg(0x8e, 3, 0x40), 0x04,
         "Set Enable Success."},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_T0, "2a", Reg(0x8e, 3, 0x44), 0x2a, "Set T0 Success."},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_THRESH, "7", Reg(0x8e, 3, 0x42), 7,
         "Set Threshold  Success."},
        {qxTREEPANEL_DEMOSAIC, IDC_DEMOSAIC_OFFSET, "9", Reg(0x8e, 8, 0x2), 9,
         "Set Demosaic Offset Success."},
        {qxTREEPANEL_3DNR, IDC_NR_SPACE_RANGE, "3c", BoxA(2), 0x3c, "Set Space Range Success."},
        {qxTREEPANEL_3DNR, IDC_NR_TIME_STRENGTH, "c", BoxA(3), 0xc, "Set Time Strength Success."},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_SP_LIMIT, "1ff", BoxA(6), 0xff, "Set Limit Success."},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_VPP_ENABLE, nullptr, BoxB(2), 0,
         "Set Sharpen Enable Success."},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_PRE_ENABLE, nullptr, Reg(0x8e, 9, 0x40), 4,
         "Set Pre Sharpen Enable Success."},
        {qxTREEPANEL_SHADING, IDC_SHADING_MESH_G, "2", Reg(0x8e, 6, 0x41), 0x2b,
         "Set Mesh Page G Success."},
        {qxTREEPANEL_WDR, IDC_WDR_BLACK_LEVEL, "abc", Reg(0x8e, 7, 0xa), 0xbc,
         "Set Black Level Success."},
        {qxTREEPANEL_WDR, IDC_WDR_INTENSITY, "f", Reg(0x8e, 7, 0x4), 0xf5,
         "Set Variance Intensity Success."},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_GAIN_B, "123", Reg(0x8e, 6, 0x7), 0x1,
         "Set Gain B Success."},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_OFFSET_GB, "beef", Reg(0x8e, 6, 0x15), 0xbe,
         "Set Black Offset GB Success."},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_BG_STRENGTH, "9", Reg(0x8f, 2, 0x1d), 9,
         "Set RB Strength Success."},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_AWB_ENABLE, nullptr, Reg(0x8f, 2, 0x11), 0x1c,
         "Set Enable AWB Success."},
        {qxTREEPANEL_COLOR, IDC_COLOR_SATU_TARGET, "20", Reg(0x8f, 2, 0x13), 0x20,
         "Set Saturation Target Success."},
        {qxTREEPANEL_COLOR, IDC_COLOR_MAN_SATU, nullptr, Reg(0x8f, 2, 0x11), 0x14,
         "Set Manual Saturation Success."},
        {qxTREEPANEL_COLOR, IDC_COLOR_MATRIX_ENABLE, nullptr, Reg(0x8e, 8, 0x52), 0,
         "Set Enable ColorMatrix Success."},
        {qxTREEPANEL_AUTO_IRIS, IDC_AI_ENABLE, nullptr, Reg(0x8f, 4, 0xa), 0x30,
         "Set AI Enable Success."},
    };
    CTunoraDlg dialog;
    Open(dialog);
    for (const WriteCase& c : cases) {
        // Each row shows its page first, as consecutive rows may sit on different pages.
        Show(dialog, c.page);
        if (c.typed != nullptr) {
            Type(dialog, c.id, c.typed, c.page);
        } else {
            Click(dialog, c.id, c.page);
        }
        // The write may complete after Type or Click returns, so the test pumps until the byte
        // matches; on timeout the message prints what the byte held.
        EXPECT_TRUE(PumpUntil([&] { return Get(c.place) == c.expected; }, kWaitMs))
            << c.page << " " << c.id << " holds " << int(Get(c.place));
        EXPECT_EQ(Status(dialog), c.status) << c.page << " " << c.id;
    }
    // Only one byte of each wider value is awaited above, so the other byte is checked here: black
    // level 'abc' gives 0x0a high, gain B '123' gives 0x23 low, Gb offset 'beef' gives 0xef low.
    EXPECT_EQ(board_.Register(0x8e, 7, 0xb), 0x0a);   // black level's high byte
    EXPECT_EQ(board_.Register(0x8e, 6, 0x6), 0x23);   // gain B's low byte
    EXPECT_EQ(board_.Register(0x8e, 6, 0x14), 0xef);  // offset Gb's low byte
}

TEST_F(PagesTest, EnableBoxesSwitchTheirDependants) {
    Preload();
    CTunoraDlg dialog;
    Open(dialog);
    Show(dialog, qxTREEPANEL_3DNR);
    // Preload's 0x1c at page 4 register 0 has 2D NR on; this click turns it off and disables both
    // threshold controls, while space range stays usable.
    Click(dialog, IDC_NR_2D_ENABLE, qxTREEPANEL_3DNR);
    EXPECT_FALSE(Enabled(dialog, qxTREEPANEL_3DNR, IDC_NR_TAR_THRESH));
    EXPECT_FALSE(Enabled(dialog, qxTREEPANEL_3DNR, IDC_NR_THRESH));
    EXPECT_TRUE(Enabled(dialog, qxTREEPANEL_3DNR, IDC_NR_SPACE_RANGE));
    // A disabled control sends nothing.
    size_t count = board_.ReceivedCount();
    HWND slider = SliderOf(dialog, IDC_NR_TAR_THRESH, qxTREEPANEL_3DNR);
    ::SendMessageA(slider, WM_KEYDOWN, VK_END, 1);
    ::SendMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 5));
    ::SendMessageA(slider, WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    Settle();
    EXPECT_EQ(board_.ReceivedCount(), count);
    // The second click turns 2D NR back on.
    Click(dialog, IDC_NR_2D_ENABLE, qxTREEPANEL_3DNR);
    EXPECT_TRUE(Enabled(dialog, qxTREEPANEL_3DNR, IDC_NR_THRESH));
    // Threshold stays display only: read-only edit, slider that takes nothing.
    HWND threshold = EditOf(dialog, IDC_NR_THRESH, qxTREEPANEL_3DNR);
    // ES_READONLY is a style bit, so it is tested with a mask rather than by equality.
    EXPECT_NE(::GetWindowLongA(threshold, GWL_STYLE) & ES_READONLY, 0);
    EXPECT_FALSE(::IsWindowEnabled(SliderOf(dialog, IDC_NR_THRESH, qxTREEPANEL_3DNR)));
    EXPECT_TRUE(::IsWindowEnabled(SliderOf(dialog, IDC_NR_TAR_THRESH, qxTREEPANEL_3DNR)));

    Show(dialog, qxTREEPANEL_SHARPEN);
    Click(dialog, IDC_SHARPEN_PRE_ENABLE, qxTREEPANEL_SHARPEN);
    EXPECT_FALSE(Enabled(dialog, qxTREEPANEL_SHARPEN, IDC_SHARPEN_MANUAL));
    EXPECT_FALSE(Enabled(dialog, qxTREEPANEL_SHARPEN, IDC_SHARPEN_TAR_STRENGTH));
}

TEST_F(PagesTest, DisabledWdrDisablesTheWholePageAndWritesNothingOnShow) {
    Preload();
    // Register 0 of page 7 at 0 turns WDR off before the dialog opens, overriding the 1 that
    // Preload put there.
    board_.SetRegister(0x8e, 7, 0x0, 0);
    CTunoraDlg dialog;
    Open(dialog);
    // Clearing just before the show keeps only the exchanges that showing the page causes.
    board_.ClearReceived();
    Show(dialog, qxTREEPANEL_WDR);
    for (const std::string& sent : board_.ReceivedTexts()) {
        // rfind(prefix, 0) == 0 is a prefix test: every exchange must be a read or a write whose
        // text starts with "write 38 8".
        EXPECT_EQ(sent.rfind("write 38 8", 0) == 0 || sent.rfind("read", 0) == 0, true) << sent;
    }
    for (UINT id :
         {IDC_WDR_MANUAL, IDC_WDR_TAR_STRENGTH, IDC_WDR_STRENGTH, IDC_WDR_SPACE, IDC_WDR_INTENSITY,
          IDC_WDR_SLOPE_MAX, IDC_WDR_SLOPE_MIN, IDC_WDR_BLACK_LEVEL, IDC_WDR_WHITE_LEVEL}) {
        EXPECT_FALSE(Enabled(dialog, qxTREEPANEL_WDR, id)) << id;
    }
    // The enable box itself stays usable so that WDR can be turned on again.
    EXPECT_TRUE(Enabled(dialog, qxTREEPANEL_WDR, IDC_WDR_ENABLE));
}

TEST_F(PagesTest, WindowSizeWritesEveryPositionAndNamesNothing) {
    Preload();
    CTunoraDlg dialog;
    Open(dialog);
    Show(dialog, qxTREEPANEL_3DNR);
    // End moves the window-size slider to its last position: BoxA(1) goes from 2, shown as 7*7, to
    // 3, shown as 9*9.
    HWND slider = PageItem(dialog, IDC_NR_WND_SIZE, qxTREEPANEL_3DNR);
    ::SetFocus(slider);
    ::SendMessageA(slider, WM_KEYDOWN, VK_END, 1);
    EXPECT_TRUE(PumpUntil([&] { return board_.MailboxA(1) == 3; }, kWaitMs));
    EXPECT_EQ(TextOf(PageItem(dialog, IDC_NR_WND_TEXT, qxTREEPANEL_3DNR)), "9*9");
    // The name in the "Set %s Success." status is empty for this control, which leaves two spaces.
    EXPECT_EQ(Status(dialog), "Set  Success.");
}

// Showing 3D NR writes both enable flags back; a write-back that fails
// says so on the status line rather than behind "Get Values Success.".
TEST_F(PagesTest, FailedWriteBackOnShowIsReported) {
    Preload();
    CTunoraDlg dialog;
    Open(dialog);
    // Only the exchanges of this show are kept, so the last four recorded are its write-backs; 1c
    // is the value Preload put at page 4 register 0.
    board_.ClearReceived();
    Show(dialog, qxTREEPANEL_3DNR);
    EXPECT_EQ(Status(dialog), "Get Values Success.");
    std::vector<std::string> sent = board_.ReceivedTexts();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[sent.size() - 4], "write 38 8e 4");
    EXPECT_EQ(sent[sent.size() - 3], "write 38 0 1c");
    EXPECT_EQ(sent[sent.size() - 2], "write 38 8b 1");
    EXPECT_EQ(sent[sent.size() - 1], "write 38 8b 1");

    // 16 exchanges read the page; the 17th begins the first write-back.
    Show(dialog, qxTREEPANEL_SHADING);
    // NextExchange() numbers the next exchange; adding 16 skips the page's sixteen reads and fails
    // the first write-back exchange.
    uint32_t k = NextExchange() + 16;
    board_.InjectFault(k, boardsim::Fault{boardsim::Fault::kFailure, ""});
    Show(dialog, qxTREEPANEL_3DNR);
    // The failed write-back replaces "Get Values Success." on the status line.
    EXPECT_EQ(Status(dialog), "Set Enable Fail.");
}

// The board derives Threshold from Target Threshold: it is read back after
// the write. A failed re-read keeps the shown value and says so; a failed
// write is reported whether or not the re-read succeeds.
TEST_F(PagesTest, RereadAfterAWriteShowsTheBoardOrKeepsTheValueAndSaysSo) {
    Preload();
    CTunoraDlg dialog;
    Open(dialog);
    Show(dialog, qxTREEPANEL_3DNR);
    // The board gets a new derived Threshold before the write, so the re-read has something to
    // show: 0x33 becomes 0x45.
    board_.SetRegister(0x8e, 4, 0x12, 0x45);
    Type(dialog, IDC_NR_TAR_THRESH, "90", qxTREEPANEL_3DNR);
    EXPECT_TRUE(
        PumpUntil([&] { return Shown(dialog, qxTREEPANEL_3DNR, IDC_NR_THRESH) == "45"; }, kWaitMs));
    EXPECT_EQ(Status(dialog), "Set Target Threshold Success.");

    // Write (2 exchanges), then the re-read's page select fails.
    board_.SetRegister(0x8e, 4, 0x12, 0x46);
    // Offset 2: the write's two exchanges pass and the third, the re-read's page select, fails.
    board_.InjectFault(NextExchange() + 2, boardsim::Fault{boardsim::Fault::kFailure, ""});
    Type(dialog, IDC_NR_TAR_THRESH, "91", qxTREEPANEL_3DNR);
    EXPECT_TRUE(PumpUntil([&] { return Status(dialog) == "Get Values Fail."; }, kWaitMs));
    // The edit keeps 45 rather than taking the board's 46 or a cleared value.
    EXPECT_EQ(Shown(dialog, qxTREEPANEL_3DNR, IDC_NR_THRESH), "45");

    // The write fails, the re-read succeeds: the failure stays on the line.
    board_.InjectFault(NextExchange() + 1, boardsim::Fault{boardsim::Fault::kFailure, ""});
    Type(dialog, IDC_NR_TAR_THRESH, "92", qxTREEPANEL_3DNR);
    EXPECT_TRUE(PumpUntil([&] { return Status(dialog) == "Set Target Threshold Fail."; }, kWaitMs));
    EXPECT_EQ(Shown(dialog, qxTREEPANEL_3DNR, IDC_NR_THRESH), "46");
    // Every write gave the board its half second before the re-read.
    EXPECT_EQ(rereadPauses_, (std::vector<uint32_t>{500, 500, 500}));
}

// The manual switches report their write on the status line, so that a
// failed write is seen, and read the strength back at once.
TEST_F(PagesTest, ManualSwitchesReportTheirWriteAndReadTheStrengthAtOnce) {
    Preload();
    CTunoraDlg dialog;
    Open(dialog);
    Show(dialog, qxTREEPANEL_SHARPEN);
    // A new strength on the board makes the immediate re-read visible.
    board_.SetRegister(0x8e, 9, 0x42, 0x62);
    Click(dialog, IDC_SHARPEN_MANUAL, qxTREEPANEL_SHARPEN);
    // Manual sharpen is bit 0x04 of the byte at 0x8f 2 0x11, set in Preload's 0x1d; the click
    // clears it.
    EXPECT_EQ(board_.Register(0x8f, 2, 0x11) & 0x04, 0);
    EXPECT_EQ(Shown(dialog, qxTREEPANEL_SHARPEN, IDC_SHARPEN_STRENGTH), "62");
    EXPECT_EQ(Status(dialog), "Set Manual Sharpen Success.");
    // Offset 1 fails inside the write, so the second click reports failure.
    board_.InjectFault(NextExchange() + 1, boardsim::Fault{boardsim::Fault::kFailure, ""});
    Click(dialog, IDC_SHARPEN_MANUAL, qxTREEPANEL_SHARPEN);
    EXPECT_EQ(Status(dialog), "Set Manual Sharpen Fail.");
    // The write's four exchanges succeed, the re-read's first fails: the
    // strength keeps what it showed (not 0) and the line says so.
    board_.SetRegister(0x8e, 9, 0x42, 0x63);
    board_.InjectFault(NextExchange() + 4, boardsim::Fault{boardsim::Fault::kFailure, ""});
    Click(dialog, IDC_SHARPEN_MANUAL, qxTREEPANEL_SHARPEN);
    EXPECT_EQ(Shown(dialog, qxTREEPANEL_SHARPEN, IDC_SHARPEN_STRENGTH), "62");
    EXPECT_EQ(Status(dialog), "Get Values Fail.");

    Show(dialog, qxTREEPANEL_WDR);
    // WDR's manual box is bit 0x10 of the same byte, set in 0x1d and cleared by this click.
    Click(dialog, IDC_WDR_MANUAL, qxTREEPANEL_WDR);
    EXPECT_EQ(Status(dialog), "Set Manuel WDR Success.");
    EXPECT_EQ(board_.Register(0x8f, 2, 0x11) & 0x10, 0);
}

// A cell is written when it is left, and only as a 16-bit coefficient: a
// typo or a value above 16 bits is refused rather than written as 0 or cut.
TEST_F(PagesTest, ColourMatrixWritesEveryCellItLeavesAndRefusesWhatIsNoCoefficient) {
    Preload();
    CTunoraDlg dialog;
    Open(dialog);
    Show(dialog, qxTREEPANEL_COLOR);
    // Cell k sits at registers 0x20+2k (low) and 0x21+2k (high): cell 1 at 0x22/0x23, cell 0 at
    // 0x20/0x21, cell 8 at 0x30/0x31.
    const UINT rg = IDC_COLOR_MATRIX_FIRST + 1;
    TypeCell(dialog, rg, "abcd");
    EXPECT_EQ(board_.Register(0x8f, 2, 0x23), 0xab);
    EXPECT_EQ(board_.Register(0x8f, 2, 0x22), 0xcd);
    EXPECT_EQ(Status(dialog), "Set RG Success.");
    size_t count = board_.ReceivedCount();
    // Neither a non-hex text nor 0x12345 sends an exchange, and the cell falls back to its last
    // value.
    TypeCell(dialog, rg, "zz");
    EXPECT_EQ(board_.ReceivedCount(), count);
    EXPECT_EQ(TextOf(PageItem(dialog, rg, qxTREEPANEL_COLOR)), "abcd");
    TypeCell(dialog, rg, "12345");  // above 16 bits in hexadecimal
    EXPECT_EQ(board_.ReceivedCount(), count);
    EXPECT_EQ(TextOf(PageItem(dialog, rg, qxTREEPANEL_COLOR)), "abcd");

    // Entry 1 of the value-format combo switches to decimal; CB_SETCURSEL sends no notification,
    // so CBN_SELCHANGE is sent to the dialog by hand.
    HWND format = dialog.Item(IDC_VALUE_FORMAT);
    ::SendMessageA(format, CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDC_VALUE_FORMAT, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(format));
    // 0xabcd is 43981 and 0x100 is 256; the "0x" prefix labels are hidden while decimal is shown.
    EXPECT_EQ(TextOf(PageItem(dialog, rg, qxTREEPANEL_COLOR)), "43981");
    EXPECT_EQ(TextOf(PageItem(dialog, IDC_COLOR_MATRIX_FIRST, qxTREEPANEL_COLOR)), "256");
    EXPECT_FALSE(::IsWindowVisible(PageItem(dialog, IDC_COLOR_PREFIX_FIRST, qxTREEPANEL_COLOR)));
    // 70000 exceeds 65535, so it is refused like the hexadecimal cases.
    TypeCell(dialog, rg, "70000");
    EXPECT_EQ(board_.ReceivedCount(), count);
    EXPECT_EQ(TextOf(PageItem(dialog, rg, qxTREEPANEL_COLOR)), "43981");
    TypeCell(dialog, rg, "12abc");  // read as a scan reads it
    // The leading decimal digits give 12, written as low byte 12 and high byte 0.
    EXPECT_EQ(board_.Register(0x8f, 2, 0x22), 12);
    EXPECT_EQ(board_.Register(0x8f, 2, 0x23), 0);
    // Leaving a cell writes it even when nothing changed.
    count = board_.ReceivedCount();
    // 65534 is 0xfffe, the value cell 8 already holds, yet four exchanges follow.
    TypeCell(dialog, IDC_COLOR_MATRIX_FIRST + 8, "65534");
    EXPECT_EQ(board_.ReceivedCount(), count + 4);
    EXPECT_EQ(Status(dialog), "Set BB Success.");
}

TEST_F(PagesTest, AFaultAtAnyReadShowsTheFailure) {
    Preload();
    CTunoraDlg dialog;
    Open(dialog);
    Show(dialog, qxTREEPANEL_DEMOSAIC);
    // k is the 1-based number of the failing exchange within the white-balance read: the first, a
    // middle and a late one.
    for (uint32_t k : {1u, 7u, 12u}) {
        // Returning to demosaic makes each round's white-balance show a change of page.
        Show(dialog, qxTREEPANEL_DEMOSAIC);
        // Subtracting 1 turns the 1-based k into an offset from NextExchange().
        board_.InjectFault(NextExchange() + k - 1, boardsim::Fault{boardsim::Fault::kFailure, ""});
        Show(dialog, qxTREEPANEL_WHITE_BALANCE);
        EXPECT_EQ(Status(dialog), "Get Values Fail.") << k;
    }
}

TEST_F(PagesTest, CheckBoxTooltipsComeFromTheStringTable) {
    CTunoraDlg dialog;
    Open(dialog);
    const struct {
        qxTREEPANEL_E page;
        UINT id;
        const char* text;
    } cases[] = {
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_ALG_OPEN,
         "Start calibration algorithm for defect pixel, bit will be cleared by FW when finished"},
        {qxTREEPANEL_SHARPEN, IDC_SHARPEN_MANUAL,
         "Enables manual Sharpening control - Sharpening target controls Sharpening directly"},
        {qxTREEPANEL_WHITE_BALANCE, IDC_WB_AWB_ENABLE, "Enable Auto White Balance"},
        {qxTREEPANEL_COLOR, IDC_COLOR_MATRIX_FIRST + 4,
         "Matrix coefficient for green-green multiplier"},
        {qxTREEPANEL_AUTO_IRIS, IDC_AI_ALG_ENABLE, "Iris calibration enable"},
        {qxTREEPANEL_DEFECT_PIXEL, IDC_DP_T0, ""},  // the edit-slider answers itself
    };
    for (const auto& c : cases) {
        // Plain controls' tooltips are owned by the page window, so it is passed as the owner.
        HWND page = dialog.Page(c.page)->Handle();
        EXPECT_EQ(tunora_test::ToolTipText(page, PageItem(dialog, c.id, c.page)), c.text) << c.id;
    }
    // An edit-slider owns its own tooltip, so the control is the owner here and its inner edit is
    // the part pointed at.
    EXPECT_EQ(tunora_test::ToolTipText(PageItem(dialog, IDC_DP_HOT_COUNT, qxTREEPANEL_DEFECT_PIXEL),
                                       EditOf(dialog, IDC_DP_HOT_COUNT, qxTREEPANEL_DEFECT_PIXEL)),
              "Number of hot-pixels detected");
}

// EnumThreadWindows callback: compares the class case-insensitively and returns TRUE to keep
// enumerating; found is the address of the caller's vector.
BOOL CALLBACK CollectTooltip(HWND window, LPARAM found) {
    char name[32] = {};
    ::GetClassNameA(window, name, sizeof(name));
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    }
    return TRUE;
}

// The tooltip windows of this thread.
std::vector<HWND> Tooltips() {
    // EnumThreadWindows visits only the thread's top-level windows, which is where tooltip windows
    // are.
    std::vector<HWND> found;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectTooltip, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The tooltips that pointing at part (as a pointer does: WM_SETCURSOR) makes.
std::vector<HWND> TooltipsMadeByPointingAt(HWND part) {
    const std::vector<HWND> before = Tooltips();
    // Pointing twice means a second tooltip made for the repeated pointing would show up as a
    // second added window.
    for (int pointer = 0; pointer < 2; ++pointer) {
        ::SendMessageA(part, WM_SETCURSOR, reinterpret_cast<WPARAM>(part),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    std::vector<HWND> added;
    for (HWND tip : Tooltips()) {
        // Added means absent from the snapshot taken before pointing.
        if (std::find(before.begin(), before.end(), tip) == before.end()) added.push_back(tip);
    }
    return added;
}

HWND FirstToolOwner(HWND tip) {
    TTTOOLINFOA info{};
    // TTTOOLINFOA_V1_SIZE requests the smallest structure layout; TTM_ENUMTOOLSA with index 0
    // fills the first tool and returns 0 when the tooltip has none.
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    if (::SendMessageA(tip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info)) == 0)
        return nullptr;
    return info.hwnd;
}

// Each tooltip is a top-level window: made for every page and edit-slider
// at once, dozens of them cost every dialog's opening and closing though no
// pointer came near. One comes with the first pointer over its owner's parts.
TEST_F(PagesTest, TooltipsComeWithThePointer) {
    CTunoraDlg dialog;
    Open(dialog);
    // A page the dialog hides: the screen's pointer cannot have been over it.
    const qxTREEPANEL_E hidden = qxTREEPANEL_DEFECT_PIXEL;
    // A hidden page ensures no real mouse movement made its tooltip before the test points at it.
    HWND page = dialog.Page(hidden)->Handle();
    ASSERT_FALSE(::IsWindowVisible(page));
    HWND box = PageItem(dialog, IDC_DP_ALG_OPEN, hidden);
    std::vector<HWND> added = TooltipsMadeByPointingAt(box);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(FirstToolOwner(added[0]), page);
    // Counts only direct children; the page's tooltip is expected to hold one tool per child.
    int children = 0;
    for (HWND c = ::GetWindow(page, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ++children;
    }
    EXPECT_EQ(::SendMessageA(added[0], TTM_GETTOOLCOUNT, 0, 0), children);

    HWND control = PageItem(dialog, IDC_DP_T0, hidden);
    added = TooltipsMadeByPointingAt(EditOf(dialog, IDC_DP_T0, hidden));
    ASSERT_EQ(added.size(), 1u);  // the page has its tooltip already
    // The edit-slider's tooltip is owned by the control, not by the page.
    EXPECT_EQ(FirstToolOwner(added[0]), control);
    // Caption, slider, edit and "0x" label.
    EXPECT_EQ(::SendMessageA(added[0], TTM_GETTOOLCOUNT, 0, 0), 4);
}

}  // namespace
