// The tuning program's main dialog and Top page against a simulated board,
// driven by window messages.
#include "tunora_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "board_dialog_fixture.h"
#include "factory_panel.h"
#include "gui_support.h"
#include "ip_setting_dlg.h"
#include "platform/file.h"
#include "platform/socket.h"
#include "resource.h"
#include "test_support.h"

namespace {

using tunora_test::PumpUntil;
using tunora_test::Settle;
using tunora_test::TextOf;

using tunora_test::ToolTipText;
// Longest time, in milliseconds, PumpUntil is given to see a write land on the simulated board; it
// is taken from the fixture so every wait here uses the same bound.
constexpr unsigned kWaitMs = tunora_test::BoardDialogTest::kWaitMs;

// Adds nothing to BoardDialogTest; it only gives these tests their own suite name.
class TunoraDialogTest : public tunora_test::BoardDialogTest {};

// Main dialog whose session never opens, so a test can check that a failed start is reported and
// that pages then send nothing.
class FailingSessionDlg : public CTunoraDlg {
protected:
    // Clears the handle before returning QORA_E_NOMEMORY, so the dialog holds no session, which
    // the test reads back through Session().
    int32_t OpenSession(QORA_Handle* handle) override {
        *handle = nullptr;
        return QORA_E_NOMEMORY;
    }
};

TEST_F(TunoraDialogTest, StartupShowsTheTopPageWithTheBoardsValues) {
    // The value 2 here is expected back as selection 2 of the Bayer combo; the 0x04 at offset 0x40
    // below checks only the Hotpixel box and leaves 3DNR clear.
    board_.SetRegister(0x8e, 0, 0x4, 2);
    board_.SetRegister(0x8e, 0, 0x40, 0x04);  // Bypass Hotpixel
    // Base FPS is then expected to show 3, not 7.
    board_.SetRegister(0x8f, 2, 0x12, 7);     // above the control's maximum
    board_.SetRegister(0x8f, 2, 0xf, 0x20);
    // Mailbox A slot 9 feeds Lum; 0x40 shows as "40" because the edits start in hex, as the
    // visible "0x" prefix checked below confirms.
    board_.SetMailboxA(9, 0x40);
    CTunoraDlg dialog;
    Open(dialog);
    EXPECT_EQ(Status(dialog), "Get Values Success.");
    EXPECT_EQ(TextOf(dialog.Item(IDC_ADDRESS_LABEL)), BoardAddressText());
    EXPECT_FALSE(::IsWindowVisible(dialog.Item(IDC_REFRESH)));
    wf::TreeView tree;
    tree.Attach(dialog.Item(IDC_PAGE_TREE));
    EXPECT_EQ(tree.ItemText(tree.Root()), "Top");
    // Fourteen items: one per page, with Top first.
    EXPECT_EQ(tree.Count(), 14);
    ASSERT_NE(dialog.CurrentPage(), nullptr);
    EXPECT_TRUE(dialog.CurrentPage()->IsVisible());
    EXPECT_EQ(::SendMessageA(PageItem(dialog, IDC_TOP_RGGB), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(::SendMessageA(PageItem(dialog, IDC_TOP_BYPASS_HOTPIXEL), BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(::SendMessageA(PageItem(dialog, IDC_TOP_BYPASS_3DNR), BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_LUM)), "40");
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_BASE_FPS)), "3");
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_SLOW_FRAME_RATE)), "20");
    EXPECT_TRUE(
        ::IsWindowVisible(::GetDlgItem(PageItem(dialog, IDC_TOP_LUM), CEditSlider::kPrefixId)));
    // The startup read of the Top page first writes 8e and then reads offset 4, so these are the
    // first two texts the board receives.
    std::vector<std::string> sent = board_.ReceivedTexts();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "write 38 8e 0");
    EXPECT_EQ(sent[1], "read 38 4");
}

TEST_F(TunoraDialogTest, EveryControlWritesToTheBoardAtOnce) {
    CTunoraDlg dialog;
    Open(dialog);

    ::SendMessageA(PageItem(dialog, IDC_TOP_BYPASS_WDR), BM_CLICK, 0, 0);
    // Bypass WDR is bit 0x80 of the same register as Hotpixel; the write is awaited with PumpUntil
    // rather than checked straight after the click.
    EXPECT_TRUE(PumpUntil([&] { return board_.Register(0x8e, 0, 0x40) == 0x80; }, kWaitMs));
    EXPECT_EQ(Status(dialog), "Set Bypass WDR Success.");

    // CB_SETCURSEL raises no CBN_SELCHANGE, so the notification is sent to the page by hand;
    // selection 3 is then written as 3 before SendMessage returns, hence no wait.
    HWND bayer = PageItem(dialog, IDC_TOP_RGGB);
    ::SendMessageA(bayer, CB_SETCURSEL, 3, 0);
    ::SendMessageA(dialog.Page(qxTREEPANEL_TOP)->Handle(), WM_COMMAND,
                   MAKEWPARAM(IDC_TOP_RGGB, CBN_SELCHANGE), reinterpret_cast<LPARAM>(bayer));
    EXPECT_EQ(board_.Register(0x8e, 0, 0x4), 3);
    EXPECT_EQ(Status(dialog), "Set BGGR Success.");

    // Edits take hex here, so "ff" is written as 0xff to offset 0xf; typing the same text again
    // must not add to the board's received count.
    Type(dialog, IDC_TOP_SLOW_FRAME_RATE, "ff");
    EXPECT_TRUE(PumpUntil([&] { return board_.Register(0x8f, 2, 0xf) == 0xff; }, kWaitMs));
    EXPECT_EQ(Status(dialog), "Set Slow Frame\nRate Times Success.");
    size_t count = board_.ReceivedCount();
    Type(dialog, IDC_TOP_SLOW_FRAME_RATE, "ff");  // unchanged: nothing more
    EXPECT_EQ(board_.ReceivedCount(), count);

    // VK_END takes the Lum trackbar to its top, 100, which lands in mailbox slot 9 and shows in
    // the edit as hex "64".
    HWND lum = SliderOf(dialog, IDC_TOP_LUM);
    ::SetFocus(lum);
    ::PostMessageA(lum, WM_KEYDOWN, VK_END, 1);
    EXPECT_TRUE(PumpUntil([&] { return board_.MailboxA(9) == 100; }, kWaitMs));
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_LUM)), "64");
    EXPECT_EQ(Status(dialog), "Set \nLum Success.");  // the template's caption as it stands

    // A press near the left, a drag to the middle and a release make one write; the board value is
    // only held near 50 because the pixel-to-value mapping depends on the slider's width, but the
    // edit must show exactly that value in hex.
    HWND contrast = SliderOf(dialog, IDC_TOP_CONTRAST);
    RECT r{};
    ::GetClientRect(contrast, &r);
    ::SendMessageA(contrast, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
    ::SendMessageA(contrast, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right / 2, 5));
    ::SendMessageA(contrast, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, 5));
    EXPECT_TRUE(PumpUntil([&] { return board_.MailboxA(0xa) > 0; }, kWaitMs));
    // Room for the board's value as lowercase hex, the form the edit shows.
    char shown[16];
    std::snprintf(shown, sizeof(shown), "%x", board_.MailboxA(0xa));
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_CONTRAST)), shown);
    EXPECT_NEAR(board_.MailboxA(0xa), 50, 10);
}

// Only a number is written: text that does not scan (and a bare "0x") is
// refused, not taken as 0.
TEST_F(TunoraDialogTest, TypedTextIsWrittenOnlyWhenItIsANumber) {
    // A known starting value lets the refused entry be seen restoring "22" in the edit.
    board_.SetMailboxA(0xb, 0x22);
    CTunoraDlg dialog;
    Open(dialog);
    size_t count = board_.ReceivedCount();
    // "zz" does not scan as hex, so no text goes to the board and the edit reverts.
    Type(dialog, IDC_TOP_SATURATION, "zz");
    EXPECT_EQ(board_.ReceivedCount(), count);
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_SATURATION)), "22");
    EXPECT_EQ(board_.MailboxA(0xb), 0x22);
    // The 0x prefix is accepted and then dropped from the shown text.
    Type(dialog, IDC_TOP_SATURATION, "0x1f");
    EXPECT_TRUE(PumpUntil([&] { return board_.MailboxA(0xb) == 0x1f; }, kWaitMs));
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_SATURATION)), "1f");
}

TEST_F(TunoraDialogTest, LeavingTheEditCommitsTheTypedValue) {
    CTunoraDlg dialog;
    Open(dialog);
    // Only focus leaving the edit commits the text; no Enter key is sent, and "2a" in hex reaches
    // the board as 0x2a.
    HWND edit = EditOf(dialog, IDC_TOP_CONTRAST);
    ::SetFocus(edit);
    ::SetWindowTextA(edit, "2a");
    ::SetFocus(PageItem(dialog, IDC_TOP_BYPASS_GAIN));
    EXPECT_TRUE(PumpUntil([&] { return board_.MailboxA(0xa) == 0x2a; }, kWaitMs));
    EXPECT_EQ(Status(dialog), "Set \nContrast Success.");
}

TEST_F(TunoraDialogTest, DecimalFormatClampsTypedValues) {
    CTunoraDlg dialog;
    Open(dialog);
    // Selection 1 of the format combo is decimal; CB_SETCURSEL again sends no notification, so
    // CBN_SELCHANGE goes to the dialog by hand, and the dialog passes the format on to the current
    // page.
    HWND format = dialog.Item(IDC_VALUE_FORMAT);
    ::SendMessageA(format, CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDC_VALUE_FORMAT, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(format));
    EXPECT_EQ(dialog.CurrentPage()->ValueFormat(), 1);
    // In decimal the "0x" prefix window of each edit-slider is hidden.
    EXPECT_FALSE(
        ::IsWindowVisible(::GetDlgItem(PageItem(dialog, IDC_TOP_HUE), CEditSlider::kPrefixId)));
    // 300 is above the Hue maximum, so both the board and the edit get the clamped 100.
    Type(dialog, IDC_TOP_HUE, "300");
    EXPECT_TRUE(PumpUntil([&] { return board_.MailboxA(0xc) == 100; }, kWaitMs));
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_HUE)), "100");
}

TEST_F(TunoraDialogTest, TitlePicturesHoverMinimiseAndClose) {
    CTunoraDlg dialog;
    Open(dialog);
    HWND close = dialog.Item(IDC_CLOSE);
    // The close picture's bitmap handle before any hover, kept for comparison.
    LRESULT normal = ::SendMessageA(close, STM_GETIMAGE, IMAGE_BITMAP, 0);
    ASSERT_NE(normal, 0);
    ::SendMessageA(close, WM_MOUSEHOVER, 0, 0);
    // Hover swaps the bitmap, and leave must restore the very same handle.
    LRESULT hover = ::SendMessageA(close, STM_GETIMAGE, IMAGE_BITMAP, 0);
    EXPECT_NE(hover, normal);
    ::SendMessageA(close, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(::SendMessageA(close, STM_GETIMAGE, IMAGE_BITMAP, 0), normal);

    ::SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDC_MINIMISE, STN_CLICKED),
                   reinterpret_cast<LPARAM>(dialog.Item(IDC_MINIMISE)));
    // STN_CLICKED from the minimise picture iconifies the dialog; from the close picture it ends
    // it.
    EXPECT_TRUE(::IsIconic(dialog.Handle()));
    ::SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDC_CLOSE, STN_CLICKED),
                   reinterpret_cast<LPARAM>(close));
    EXPECT_EQ(dialog.Handle(), nullptr);  // ended; pages and session released
    EXPECT_EQ(dialog.Session(), nullptr);
    EXPECT_EQ(dialog.CurrentPage(), nullptr);
}

TEST_F(TunoraDialogTest, FirstReadFailingAndSecondSucceedingSaysFail) {
    board_.SetRegister(0x8e, 0, 0x4, 5);  // no such pattern: shown as RGGB
    // The fault hits the first exchange only, so the later reads succeed, yet the status still
    // reports the failure.
    board_.InjectFault(1, boardsim::Fault{boardsim::Fault::kFailure, ""});
    CTunoraDlg dialog;
    Open(dialog);
    EXPECT_EQ(Status(dialog), "Get Values Fail.");
    EXPECT_EQ(::SendMessageA(PageItem(dialog, IDC_TOP_RGGB), CB_GETCURSEL, 0, 0), 0);
}

TEST_F(TunoraDialogTest, BaseFpsNeverGoesAboveThree) {
    board_.SetRegister(0x8f, 2, 0x12, 1);
    CTunoraDlg dialog;
    Open(dialog);
    // 7 is above the top base rate, so 3 is written and shown; the status caption is the
    // template's own text.
    Type(dialog, IDC_TOP_BASE_FPS, "7");
    EXPECT_TRUE(PumpUntil([&] { return board_.Register(0x8f, 2, 0x12) == 3; }, kWaitMs));
    EXPECT_EQ(TextOf(EditOf(dialog, IDC_TOP_BASE_FPS)), "3");
    EXPECT_EQ(Status(dialog), "Set \nSet fps Base Success.");
}

// Only a drag that began on the slider writes: a button-up alone sends
// nothing.
TEST_F(TunoraDialogTest, ReleaseWithoutPressWritesNothing) {
    CTunoraDlg dialog;
    Open(dialog);
    size_t count = board_.ReceivedCount();
    ::SendMessageA(SliderOf(dialog, IDC_TOP_HUE), WM_LBUTTONUP, 0, MAKELPARAM(30, 5));
    // Settle runs any posted work first, so a write that arrived late would still raise the count.
    Settle();
    EXPECT_EQ(board_.ReceivedCount(), count);
}

TEST_F(TunoraDialogTest, FailedWriteKeepsTheControlAndSaysFail) {
    CTunoraDlg dialog;
    Open(dialog);
    // Every exchange from the next one on fails; the click still toggles the box to checked, and
    // the failure shows only in the status line.
    board_.InjectFaultFrom(static_cast<uint32_t>(board_.ReceivedCount()) + 1,
                           boardsim::Fault{boardsim::Fault::kFailure, ""});
    HWND gain = PageItem(dialog, IDC_TOP_BYPASS_GAIN);
    ::SendMessageA(gain, BM_CLICK, 0, 0);
    EXPECT_EQ(Status(dialog), "Set Bypass Gain Fail.");
    EXPECT_EQ(::SendMessageA(gain, BM_GETCHECK, 0, 0), 1);
}

TEST_F(TunoraDialogTest, SelectingTheShownPageReadsNothing) {
    CTunoraDlg dialog;
    Open(dialog);
    ::SetWindowTextA(dialog.Item(IDC_STATUS_LINE), "marker");
    // The marker just written reveals any re-read, since a read would overwrite it with its
    // result.
    size_t count = board_.ReceivedCount();
    wf::TreeView tree;
    tree.Attach(dialog.Item(IDC_PAGE_TREE));
    // Re-selects the item that is already shown.
    tree.Select(tree.Root());
    Settle();
    EXPECT_EQ(board_.ReceivedCount(), count);
    EXPECT_EQ(Status(dialog), "marker");
}

TEST_F(TunoraDialogTest, EnterAndEscapeDoNothing) {
    CTunoraDlg dialog;
    Open(dialog);
    HWND box = PageItem(dialog, IDC_TOP_BYPASS_ISP);
    ::SetFocus(box);
    // Escape and Return would normally end a dialog through IDCANCEL or IDOK; sent to a page
    // control and to the tree, neither may close the dialog or hide the page.
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        ::PostMessageA(box, WM_KEYDOWN, key, 1);
        ::PostMessageA(dialog.Item(IDC_PAGE_TREE), WM_KEYDOWN, key, 1);
    }
    Settle();
    EXPECT_TRUE(::IsWindow(dialog.Handle()));
    EXPECT_TRUE(dialog.CurrentPage()->IsVisible());
}

TEST_F(TunoraDialogTest, UnreachableBoardShowsNetDisconnected) {
    // With no reply ever coming, the dialog still opens and shows the page, reporting only the
    // lost connection.
    board_.InjectFaultFrom(1, boardsim::Fault{boardsim::Fault::kSilence, ""});  // no answers
    CTunoraDlg dialog;
    Open(dialog);
    EXPECT_EQ(Status(dialog), "Net Disconnected.");
    EXPECT_TRUE(dialog.CurrentPage()->IsVisible());
}

// A failed session start shows at once, and no page sends anything on the
// missing session.
TEST_F(TunoraDialogTest, FailedSessionStartIsShownAndNothingIsSent) {
    FailingSessionDlg dialog;
    Open(dialog);
    // No session is kept, and the status appears right after opening without any exchange.
    EXPECT_EQ(dialog.Session(), nullptr);
    EXPECT_EQ(Status(dialog), "Net Disconnected.");
    ::SendMessageA(PageItem(dialog, IDC_TOP_BYPASS_GAIN), BM_CLICK, 0, 0);
    // The click above still reports a failed set, and the board's count stays 0 across both
    // startup and click.
    EXPECT_EQ(Status(dialog), "Set Bypass Gain Fail.");
    EXPECT_EQ(board_.ReceivedCount(), 0u);
}

// A missing connection file gives the defaults once: loading does not
// write and reload a file that cannot be written.
TEST_F(TunoraDialogTest, MissingConnectionFileGivesTheDefaultsOnce) {
    CTunoraDlg dialog("D:\\no\\such\\folder\\config.cfg");
    Open(dialog);
    EXPECT_EQ(TextOf(dialog.Item(IDC_ADDRESS_LABEL)), "192.168.1.10:8000");
    // Loading again returns 0 and keeps the default port rather than failing.
    EXPECT_EQ(dialog.LoadConnectionFile(), 0);
    EXPECT_EQ(dialog.Port(), 8000);
}

TEST_F(TunoraDialogTest, ConnectionSettingsRefuseABadPortAndApplyAGoodOne) {
    // Collects the texts of the message boxes the dialogs raise, so each refusal can be counted.
    tunora_test::RecordingPrompts prompts;
    std::string file = qxtest::ScratchDir() + "\\config.cfg";
    CTunoraDlg dialog(file);
    Open(dialog);
    CDLG_IPSetting settings(&dialog, file);
    ASSERT_TRUE(settings.CreateModeless(dialog.Handle()));
    ::SendMessageA(settings.Item(IDC_IP_ADDRESS), IPM_SETADDRESS, 0, plat::Ipv4(127, 0, 0, 41));
    // Each of 70000 (past 65535), 0, "80a" and the empty text is refused with one message and
    // leaves the settings dialog open: four messages in all.
    for (const char* bad : {"70000", "0", "80a", ""}) {
        ::SetWindowTextA(settings.Item(IDC_PORT), bad);
        ::SendMessageA(settings.Handle(), WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(::IsWindow(settings.Handle())) << bad;
    }
    EXPECT_EQ(prompts.messages.size(), 4u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(file, &bytes));  // the defaults of the start
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "c0a8010a1f40C:\\");
    ::SetWindowTextA(settings.Item(IDC_PORT), "8001");
    ::SendMessageA(settings.Handle(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(settings.Handle(), nullptr);
    ASSERT_TRUE(plat::ReadWholeFile(file, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "7f0000291f41C:\\");
    EXPECT_EQ(TextOf(dialog.Item(IDC_ADDRESS_LABEL)), "127.0.0.41:8001");
}

// A connection file that cannot be written is said so, not passed over in
// silence.
TEST_F(TunoraDialogTest, ConnectionSettingsSayWhenTheFileCannotBeWritten) {
    tunora_test::RecordingPrompts prompts;
    CTunoraDlg dialog(qxtest::ScratchDir() + "\\config.cfg");
    Open(dialog);
    // The main dialog has a writable file; only the settings dialog points at a folder that does
    // not exist.
    CDLG_IPSetting settings(&dialog, "D:\\no\\such\\folder\\config.cfg");
    ASSERT_TRUE(settings.CreateModeless(dialog.Handle()));
    ::SendMessageA(settings.Item(IDC_IP_ADDRESS), IPM_SETADDRESS, 0, plat::Ipv4(127, 0, 0, 41));
    ::SetWindowTextA(settings.Item(IDC_PORT), "8000");
    ::SendMessageA(settings.Handle(), WM_COMMAND, IDOK, 0);
    // The dialog stays open after the failed write and says so in a single message.
    EXPECT_TRUE(::IsWindow(settings.Handle()));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("cannot be written"), std::string::npos);
    ::SendMessageA(settings.Handle(), WM_COMMAND, IDCANCEL, 0);
    // After the cancel, the main dialog's label must not show the new address.
    EXPECT_EQ(TextOf(dialog.Item(IDC_ADDRESS_LABEL)).find("127.0.0.41"), std::string::npos);
}

TEST_F(TunoraDialogTest, ToolTipsComeFromTheStringTable) {
    CTunoraDlg dialog;
    Open(dialog);
    // Tooltips registered on the page for its direct children.
    HWND page = dialog.Page(qxTREEPANEL_TOP)->Handle();
    EXPECT_EQ(ToolTipText(page, PageItem(dialog, IDC_TOP_BYPASS_WDR)), "Bypass WDR");
    EXPECT_EQ(ToolTipText(page, PageItem(dialog, IDC_TOP_RGGB)), "Start color of the rggb pattern");
    EXPECT_EQ(ToolTipText(page, PageItem(dialog, IDC_TOP_LUM)), "");  // the control answers
    // The Lum text comes from the edit-slider's own tooltip, over its edit.
    EXPECT_EQ(ToolTipText(PageItem(dialog, IDC_TOP_LUM), EditOf(dialog, IDC_TOP_LUM)), "Lum");
    // Only the start of the slow frame rate slider's text is fixed, so it is checked as a match at
    // position 0.
    EXPECT_EQ(ToolTipText(PageItem(dialog, IDC_TOP_SLOW_FRAME_RATE),
                          SliderOf(dialog, IDC_TOP_SLOW_FRAME_RATE))
                  .rfind("Slow fps.", 0),
              0u);
}

// Exposes the page pattern's re-read to the test.
class RereadProbe : public CTreePanelDlg {
public:
    // Built on the Top page template, so IDC_TOP_LUM exists to bind.
    RereadProbe() : CTreePanelDlg(IDD_TOP) {}
    CEditSlider lum;
    using CTreePanelDlg::Reread;

protected:
    // Only Lum is bound, so Reread can be driven on a single control.
    void BindControls() override { lum.SubclassDlgItem(IDC_TOP_LUM, Handle()); }
    void InitControls() override { InitEditSlider(lum, 116, 100); }
};

// A failed re-read keeps the shown value (never 0 in the board's name) and
// says so.
TEST_F(TunoraDialogTest, FailedRereadKeepsTheShownValueAndSaysSo) {
    CTunoraDlg dialog;
    Open(dialog);
    RereadProbe page;
    ASSERT_TRUE(page.CreateModeless(dialog.Handle()));
    // Shares the main dialog's session, so the probe's reads reach the simulated board.
    page.SetHandle(dialog.Session());
    page.lum.SetValue(0x33);
    board_.SetMailboxA(9, 0x44);
    // A good re-read returns 0 and copies the board's 0x44 over the shown 0x33.
    EXPECT_EQ(page.Reread(10, QORA_Top_GetLum, page.lum), 0);
    EXPECT_EQ(TextOf(page.lum.EditBox()), "44");
    // From the next exchange on, every reply has the wrong prefix; the re-read then fails, the
    // edit keeps "44", and the main dialog's status reports the failure.
    board_.InjectFaultFrom(static_cast<uint32_t>(board_.ReceivedCount()) + 1,
                           boardsim::Fault{boardsim::Fault::kWrongPrefix, ""});
    EXPECT_NE(page.Reread(10, QORA_Top_GetLum, page.lum), 0);
    EXPECT_EQ(TextOf(page.lum.EditBox()), "44");
    EXPECT_EQ(Status(dialog), "Get Values Fail.");
    page.DestroyWindow();
}

TEST_F(TunoraDialogTest, TheTreeListsEveryPageInTableOrder) {
    CTunoraDlg dialog;
    Open(dialog);
    // The tree's expected order differs from the order of the factory's type numbers, where Gamma
    // is 2 yet eighth here.
    const struct {
        const char* name;
        qxTREEPANEL_E type;
    } expected[] = {{"Top", qxTREEPANEL_TOP},
                    {"Defect Pixel", qxTREEPANEL_DEFECT_PIXEL},
                    {"3D NR", qxTREEPANEL_3DNR},
                    {"Sharpen", qxTREEPANEL_SHARPEN},
                    {"Exposure", qxTREEPANEL_EXPOSURE},
                    {"Shading", qxTREEPANEL_SHADING},
                    {"WDR", qxTREEPANEL_WDR},
                    {"Gamma", qxTREEPANEL_GAMMA},
                    {"Demosaic", qxTREEPANEL_DEMOSAIC},
                    {"Auto Iris", qxTREEPANEL_AUTO_IRIS},
                    {"White Balance", qxTREEPANEL_WHITE_BALANCE},
                    {"Color", qxTREEPANEL_COLOR},
                    {"Statistics", qxTREEPANEL_STATISTICS},
                    {"Config File", qxTREEPANEL_CONFIG_FILE}};
    wf::TreeView tree;
    tree.Attach(dialog.Item(IDC_PAGE_TREE));
    HTREEITEM item = tree.Root();
    for (const auto& e : expected) {
        ASSERT_NE(item, nullptr) << e.name;
        EXPECT_EQ(tree.ItemText(item), e.name);
        EXPECT_EQ(tree.ItemData(item), e.type);
        // Selecting the item shows that page and reads it.
        tree.Select(item);
        EXPECT_EQ(dialog.CurrentPage(), dialog.Page(e.type)) << e.name;
        EXPECT_EQ(Status(dialog), "Get Values Success.") << e.name;
        item = tree.Next(item);
    }
    // Past the fourteenth item Next gives null, so the tree holds no extra entries.
    EXPECT_EQ(item, nullptr);
}

TEST(PageFactory, CreatesEveryPageAndRefusesOtherIds) {
    struct Case {
        int32_t type;
        const char* name;
    };
    // Type numbers 0 to 13 in factory order, which is not the tree's order.
    const Case built[] = {
        {0, "Top"},         {1, "Defect Pixel"}, {2, "Gamma"},          {3, "Shading"},
        {4, "3D NR"},       {5, "Sharpen"},      {6, "Exposure"},       {7, "WDR"},
        {8, "Demosaic"},    {9, "Auto Iris"},    {10, "White Balance"}, {11, "Color"},
        {12, "Statistics"}, {13, "Config File"}};
    CFactoryPanel factory;
    for (const Case& c : built) {
        // Each page comes back with no window yet; the caller owns it and deletes it.
        CTreePanelDlg* page = factory.CreatePanel(c.type);
        ASSERT_NE(page, nullptr) << c.type;
        EXPECT_EQ(page->PanelType(), c.type);
        EXPECT_EQ(page->PageName(), c.name);
        EXPECT_EQ(page->Handle(), nullptr);
        delete page;
    }
    // Numbers outside 0 to 13 give null.
    for (int32_t type : {-1, 14, 100}) EXPECT_EQ(factory.CreatePanel(type), nullptr);
}

TEST_F(TunoraDialogTest, ScreenshotOfTheMainDialog) {
    // Lum 0x32 and the 0x0c bypass bits give the captured page values other than the startup ones.
    board_.SetMailboxA(9, 0x32);
    board_.SetRegister(0x8e, 0, 0x40, 0x0c);
    CTunoraDlg dialog;
    Open(dialog);
    ::SetWindowPos(dialog.Handle(), HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::RedrawWindow(dialog.Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The dialog was moved on screen and repainted with all its children at once, so the capture
    // holds drawn content; the size check only confirms that a full bitmap was written.
    Settle();
    plat::MakeDirectories(qxtest::BinaryPath("screenshots"));
    std::string path = qxtest::BinaryPath("screenshots\\tunora_top_page.bmp");
    ASSERT_TRUE(tunora_test::SaveWindowBitmap(dialog.Handle(), path));
    EXPECT_GT(plat::FileSize(path), 100000);

    CDLG_IPSetting settings(&dialog, qxtest::ScratchDir() + "\\config.cfg");
    // Set before the window exists, so the dialog shows this address when it is created.
    settings.addressText = "127.0.0.41";
    ASSERT_TRUE(settings.CreateModeless(dialog.Handle()));
    settings.Show(SW_SHOW);
    Settle();
    std::string second = qxtest::BinaryPath("screenshots\\tunora_ip_setting.bmp");
    ASSERT_TRUE(tunora_test::SaveWindowBitmap(settings.Handle(), second));
    settings.DestroyWindow();
}

}  // namespace
