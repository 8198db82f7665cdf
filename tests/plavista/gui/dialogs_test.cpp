// The player's snapshot preview and settings dialog, owned by a main window
// over the recording stand-in of the player library. The dialogs run through
// the test's prompts: made modeless and driven by messages, or (where the
// modal loop itself is the point) run modally and ended by a timer.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h must come first.
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "flat_button.h"
#include "gui_support.h"
#include "language.h"
#include "plavista/resource.h"
#include "player_dlg.h"
#include "recording_player.h"
#include "settings_dlg.h"
#include "snapshot_dlg.h"
#include "test_support.h"
#include "winframe/app.h"

namespace plavista {
namespace {

// GetDlgItemTextA copies at most 399 characters plus the terminator, so longer texts come back
// cut.
std::string ItemText(HWND dialog, int id) {
    char text[400] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The outer window rectangle, frame included, so skin sizes are compared as whole windows.
SIZE WindowSize(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Where a child lies in its parent's client area.
RECT ChildRect(HWND child) {
    // Mapping two points converts both corners of the rectangle from screen coordinates to the
    // parent's client coordinates.
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Shows a skinned dialog and checks its size and where one of its items lies.
void ExpectSkin(HWND dialog, SIZE size, UINT item, POINT at) {
    ::ShowWindow(dialog, SW_SHOW);
    // The dialog must be shown before measuring, because its skin sets its size as it initialises.
    const SIZE s = WindowSize(dialog);
    EXPECT_EQ(s.cx, size.cx);
    EXPECT_EQ(s.cy, size.cy);
    const RECT r = ChildRect(::GetDlgItem(dialog, static_cast<int>(item)));
    EXPECT_EQ(r.left, at.x) << item;
    EXPECT_EQ(r.top, at.y) << item;
}

// Returns an empty vector when the file cannot be opened, which makes the size checks fail
// cleanly.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

class DialogsTest : public ::testing::Test {
protected:
    // One main window and one recording player serve the whole suite. The prompts are installed
    // before the main window is made, so any dialog or box it raises goes to the test's prompts.
    static void SetUpTestSuite() {
        scratch_ = new std::string(qxtest::ScratchDir() + "\\plavista_dialogs");
        ::CreateDirectoryA(scratch_->c_str(), nullptr);
        // Language files are looked up in the scratch folder, which keeps the run independent of
        // any installed texts.
        SetLanguageHome(*scratch_ + "\\");
        player_ = new RecordingPlayer;
        prompts_ = new TestPrompts;
        wf::SetPrompts(prompts_);
        main_ = new CPlayerDlg(*player_);
        main_->CreateModeless(nullptr);
    }
    static void TearDownTestSuite() {
        // The window is deleted first because it refers to the player and reports through the
        // prompts; the rest go in reverse order of creation.
        delete main_;
        wf::SetPrompts(nullptr);
        delete prompts_;
        delete player_;
        delete scratch_;
    }
    void SetUp() override {
        ASSERT_NE(main_->Handle(), nullptr);
        *prompts_ = TestPrompts();
        player_->snapshot = TestBmp(64, 48);
        main_->SetCaptureDir("D:\\");
        main_->SetWatermarkDir("D:\\");
        main_->SetWatermarkSettings(0, 0, 0, "");
    }
    // Runs the settings dialog from the main window's button with drive.
    void Settings(const std::function<void(CSettingsDlg&)>& drive) {
        // The hook captures drive by reference. It is only valid while the Send and PumpPending
        // below run, which is when the prompts show the dialog.
        prompts_->onDialog = [&](wf::Dialog& d) {
            auto* settings = dynamic_cast<CSettingsDlg*>(&d);
            ASSERT_NE(settings, nullptr);
            drive(*settings);
        };
        main_->Send(WM_COMMAND, IDC_SETTINGS);
        wf::PumpPending();
        // Exactly one settings dialog per call. Tests that call this in a loop clear the record
        // between calls.
        ASSERT_EQ(prompts_->dialogs, std::vector<UINT>{IDD_SETTINGS});
    }
    // Takes a snapshot of a playing file and drives its preview.
    void Snapshot(const std::function<void(CSnapshotDlg&)>& drive) {
        // A snapshot needs a file being played, so one is opened first.
        main_->OpenMediaFile("C:\\clip.avi");
        wf::PumpPending();
        prompts_->onDialog = [&](wf::Dialog& d) {
            auto* preview = dynamic_cast<CSnapshotDlg*>(&d);
            ASSERT_NE(preview, nullptr);
            drive(*preview);
        };
        main_->Send(WM_COMMAND, IDC_SNAPSHOT);
        wf::PumpPending();
    }
    // Pages by index, as used below: 0 paths, 1 watermark, 2 display.
    static wf::Dialog& Page(CSettingsDlg& d, int index) { return *d.Tab().Page(index); }
    // Clicks tab index as the mouse does.
    static void ClickTab(CSettingsDlg& d, int index) {
        // Presses and releases at the centre of the tab's rectangle. The pump lets any selection
        // work posted by the tab control run before checking.
        RECT r{};
        TabCtrl_GetItemRect(d.Tab(), index, &r);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        d.Tab().Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        d.Tab().Send(WM_LBUTTONUP, 0, at);
        wf::PumpPending();
    }
    // The buffer holds 260 characters.
    static std::string CaptureDir() {
        char folder[260] = {};
        main_->GetCaptureDir(folder);
        return folder;
    }

    static std::string* scratch_;
    static RecordingPlayer* player_;
    static TestPrompts* prompts_;
    static CPlayerDlg* main_;
};

std::string* DialogsTest::scratch_ = nullptr;
RecordingPlayer* DialogsTest::player_ = nullptr;
TestPrompts* DialogsTest::prompts_ = nullptr;
CPlayerDlg* DialogsTest::main_ = nullptr;

// The folder is set with its own trailing separator, so a correct saved name has two separators
// before CaptureAt_.
TEST_F(DialogsTest, SnapshotIsSavedBeforeAnyPaintIntoTheCaptureFolder) {
    const std::string folder = *scratch_ + "\\shots";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_EQ(main_->SetCaptureDir((folder + "\\").c_str()), 0);
    std::string saved;
    Snapshot([&](CSnapshotDlg& d) {
        // The size comes from the headers when the image is set: a save
        // before the first paint writes the whole picture.
        EXPECT_EQ(d.PictureWidth(), 64);
        EXPECT_EQ(d.PictureHeight(), 48);
        d.Send(WM_COMMAND, IDC_SNAP_SAVE);
        saved = d.LastSavePath();
        EXPECT_EQ(d.Handle(), nullptr) << "the preview closes after a save";
    });
    // A successful save raises no message box.
    EXPECT_TRUE(prompts_->boxes.empty());
    // The folder keeps its own separator and the join adds one.
    ASSERT_EQ(saved.rfind(folder + "\\\\CaptureAt_", 0), 0u) << saved;
    EXPECT_EQ(saved.substr(saved.size() - 4), ".jpg");
    const auto jpeg = ReadFile(saved);
    ASSERT_GT(jpeg.size(), 100u);
    // Every JPEG file begins with the bytes FF D8.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
}

// The preview's skin fixes its size at 432x421 and places Save at 139,389; the image is saved for
// a person to look at.
TEST_F(DialogsTest, SnapshotPreviewLooksLikeItsSkin) {
    Snapshot([&](CSnapshotDlg& d) {
        ExpectSkin(d, SIZE{432, 421}, IDC_SNAP_SAVE, POINT{139, 389});
        EXPECT_EQ(ItemText(d, IDC_SNAP_SAVE), "Save");
        EXPECT_EQ(ItemText(d, IDCANCEL), "Cancel");
        const RECT picture = ChildRect(d.Item(IDC_SNAP_PICTURE));
        EXPECT_EQ(picture.right - picture.left, 422);
        SaveScreenshot(d, "plavista_snapshot_dialog.bmp");
        d.Send(WM_COMMAND, IDCANCEL);
        // Cancel destroys the preview, so its handle is null afterwards.
        EXPECT_EQ(d.Handle(), nullptr);
    });
    ASSERT_EQ(prompts_->dialogs, std::vector<UINT>{IDD_SNAPSHOT});
}

// Two ways a save path can fail: a folder that does not exist, and a 244-character folder that
// leaves no room for the file name. Each case must give exactly one box.
TEST_F(DialogsTest, FailedSnapshotSavesAreToldToTheUser) {
    const struct {
        const char* what;
        std::string folder;
    } cases[] = {{"missing folder", *scratch_ + "\\no such folder\\"},
                 {"name does not fit", std::string("C:\\") + std::string(240, 'f') + "\\"}};
    for (const auto& c : cases) {
        prompts_->boxes.clear();
        ASSERT_EQ(main_->SetCaptureDir(c.folder.c_str()), 0) << c.what;
        Snapshot([&](CSnapshotDlg& d) { d.Send(WM_COMMAND, IDC_SNAP_SAVE); });
        ASSERT_EQ(prompts_->boxes.size(), 1u) << c.what;
        EXPECT_EQ(prompts_->boxes[0].rfind("INFO:save file path fail!", 0), 0u) << c.what;
    }
}

TEST_F(DialogsTest, SnapshotsWithBrokenHeadersShowNothing) {
    // Byte 22 falls in the height field of the info header; the new height is more rows than the
    // data holds.
    auto broken = TestBmp(64, 48);
    broken[22] = 0xF0;  // taller than the pixels held
    player_->snapshot = broken;
    Snapshot([](CSnapshotDlg&) { ADD_FAILURE() << "no preview for a broken picture"; });
    EXPECT_TRUE(prompts_->dialogs.empty());

    // The dialog is never created here, so only SetImage's own checks are exercised.
    CSnapshotDlg d(nullptr);
    const auto good = TestBmp(16, 16);
    // 54 bytes cover only the two BMP headers with no pixels, so the image is refused.
    EXPECT_EQ(d.SetImage(good.data(), 54), -1);
    EXPECT_EQ(d.SetImage(nullptr, 100), -1);
    EXPECT_EQ(d.SetImage(good.data(), static_cast<int>(good.size())), 0);
    EXPECT_EQ(d.SetImage(broken.data(), static_cast<int>(broken.size())), -1);
    EXPECT_TRUE(d.HasImage());
    EXPECT_EQ(d.PictureWidth(), 16) << "a refused image keeps the previous one";
}

// The skin gives 428x216 with OK at 390,5. The centre check allows 1 pixel for the integer
// halving.
TEST_F(DialogsTest, SettingsDialogSkinTabsAndPages) {
    Settings([&](CSettingsDlg& d) {
        ExpectSkin(d, SIZE{428, 216}, IDOK, POINT{390, 5});
        // Centred on its owner.
        RECT owner{}, mine{};
        ::GetWindowRect(*main_, &owner);
        ::GetWindowRect(d, &mine);
        EXPECT_NEAR((owner.left + owner.right) / 2, (mine.left + mine.right) / 2, 1);
        EXPECT_EQ(d.Tab().DrawMode(), 2);
        EXPECT_NE(d.Tab().Style() & TCS_OWNERDRAWFIXED, 0u);
        // Three tabs; the loop below clicks each one in turn.
        EXPECT_EQ(TabCtrl_GetItemCount(d.Tab()), 3);
        EXPECT_EQ(ItemText(d, IDC_TITLE), "Settings");
        EXPECT_EQ(ItemText(Page(d, 0), IDC_PATH_CAPTURE), "D:\\");
        const char* shots[] = {"plavista_settings_path.bmp", "plavista_settings_watermark.bmp",
                               "plavista_settings_display.bmp"};
        for (int i = 0; i < 3; ++i) {
            ClickTab(d, i);
            EXPECT_EQ(d.Tab().ShownPage(), i);
            // Exactly one page is visible, the one for the clicked tab.
            for (int p = 0; p < 3; ++p) EXPECT_EQ(Page(d, p).IsVisible(), p == i) << i << p;
            ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // The selected tab is drawn last, over its neighbours.
            ASSERT_FALSE(d.Tab().LastPaintOrder().empty());
            EXPECT_EQ(d.Tab().LastPaintOrder().back(), i);
            // The synchronous repaint of all children just above is what records a fresh paint
            // order for the check.
            SaveScreenshot(d, shots[i]);
        }
        // Only the draw modes the tab knows are accepted; mode 3 is refused and mode 2 stays.
        EXPECT_FALSE(d.Tab().SetDrawMode(3));
        EXPECT_EQ(d.Tab().DrawMode(), 2);
    });
}

// Confirming the path page writes both folders to the main window while the dialog stays open.
TEST_F(DialogsTest, PathPageChangesTheMainWindowsFolders) {
    const std::string folder = *scratch_ + "\\";
    Settings([&](CSettingsDlg& d) {
        auto& page = static_cast<CPathPage&>(Page(d, 0));
        ::SetDlgItemTextA(page, IDC_PATH_CAPTURE, folder.c_str());
        ::SetDlgItemTextA(page, IDC_PATH_WATERMARK, folder.c_str());
        // The page reads the edit fields when confirmed, so the texts set above are what it
        // checks.
        page.Send(WM_COMMAND, IDC_PATH_CONFIRM);
        EXPECT_EQ(page.InfoText(), "save file path success!");
        EXPECT_NE(d.Handle(), nullptr) << "the dialog stays open";
    });
    EXPECT_EQ(CaptureDir(), folder);
}

TEST_F(DialogsTest, PathPageRefusesMissingAndOverLongFolders) {
    const struct {
        const char* what;
        std::string folder;
    } cases[] = {{"missing", *scratch_ + "\\missing\\"},
                 {"longer than a path", *scratch_ + "\\" + std::string(300, 'x')}};
    for (const auto& c : cases) {
        Settings([&](CSettingsDlg& d) {
            auto& page = static_cast<CPathPage&>(Page(d, 0));
            ::SetDlgItemTextA(page, IDC_PATH_CAPTURE, c.folder.c_str());
            page.Send(WM_COMMAND, IDC_PATH_CONFIRM);
            EXPECT_EQ(page.InfoText(), "incorrect file path!") << c.what;
        });
        EXPECT_EQ(CaptureDir(), "D:\\") << c.what;
        // Settings expects exactly one dialog in the record, so the record is cleared before the
        // next case.
        prompts_->dialogs.clear();
    }
}

// The browse result comes from the test prompts, and the page adds one separator.
TEST_F(DialogsTest, BrowsedFoldersEndInOneSeparatorOrAreRefused) {
    Settings([&](CSettingsDlg& d) {
        auto& page = static_cast<CPathPage&>(Page(d, 0));
        prompts_->folder = "C:\\chosen";
        page.Send(WM_COMMAND, IDC_PATH_BROWSE_CAPTURE);
        EXPECT_EQ(ItemText(page, IDC_PATH_CAPTURE), "C:\\chosen\\");
        // A folder that fills a path leaves no room for the separator.
        prompts_->folder = "C:\\" + std::string(256, 'w');
        page.Send(WM_COMMAND, IDC_PATH_BROWSE_WATERMARK);
        EXPECT_EQ(ItemText(page, IDC_PATH_WATERMARK), "D:\\");
        EXPECT_EQ(page.InfoText(), "incorrect file path!");
    });
}

TEST_F(DialogsTest, WatermarkPageLoadsAndDisablesTheWatermark) {
    // The four values map to the enable, OSD and log check boxes and the key field.
    main_->SetWatermarkSettings(1, 1, 0, "k3y");
    Settings([&](CSettingsDlg& d) {
        wf::Dialog& page = Page(d, 1);
        EXPECT_EQ(::IsDlgButtonChecked(page, IDC_WM_ENABLE), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(page, IDC_WM_OSD), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(page, IDC_WM_LOG), BST_UNCHECKED);
        EXPECT_EQ(ItemText(page, IDC_WM_KEY), "k3y");
        ::SendMessageA(page.Item(IDC_WM_ENABLE), BM_CLICK, 0, 0);
        EXPECT_FALSE(::IsWindowEnabled(page.Item(IDC_WM_KEY)));
        EXPECT_FALSE(::IsWindowEnabled(page.Item(IDC_WM_OSD)));
        EXPECT_EQ(ItemText(page, IDC_WM_KEY), "");
        page.Send(WM_COMMAND, IDC_PAGE_CONFIRM);
        EXPECT_EQ(d.Handle(), nullptr) << "confirming closes the dialog";
    });
    // The user is told once that the watermark only applies to a file played afresh.
    EXPECT_EQ(prompts_->boxes,
              std::vector<std::string>{"INFO:Need to replay file after setting watermark!"});
    int enable = -1, osd = -1, log = -1;
    std::string key = "unset";
    main_->GetWatermarkSettings(&enable, &osd, &log, &key);
    EXPECT_EQ(enable, 0);
    // Enabled again, the earlier choices and key are still there.
    main_->SetWatermarkSettings(1, 1, 0, "k3y");
    main_->GetWatermarkSettings(&enable, &osd, &log, &key);
    EXPECT_EQ(key, "k3y");
}

// The path page has its own cancel button; the other two pages share one id.
TEST_F(DialogsTest, PageCancelButtonsCloseTheDialog) {
    const struct {
        int page;
        UINT button;
    } cases[] = {{0, IDC_PATH_CANCEL}, {1, IDC_PAGE_CANCEL}, {2, IDC_PAGE_CANCEL}};
    // Each case opens a new dialog, so the dialog record is cleared first.
    for (const auto& c : cases) {
        prompts_->dialogs.clear();
        Settings([&](CSettingsDlg& d) {
            Page(d, c.page).Send(WM_COMMAND, c.button);
            EXPECT_EQ(d.Handle(), nullptr) << c.page;
        });
    }
}

// Four sliders, each with a range up to 100 and a width of 80 pixels.
TEST_F(DialogsTest, DisplayPageSliders) {
    Settings([&](CSettingsDlg& d) {
        auto& page = static_cast<CDisplayPage&>(Page(d, 2));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(page.Slider(i).GetRangeMax(), 100);
            EXPECT_EQ(WindowSize(page.Slider(i)).cx, 80);
        }
        EXPECT_EQ(ItemText(page, IDC_DISPLAY_LIGHTNESS_LABEL), "Lighteness");
    });
}

// A press in rows 0 to 29 posts a non-client press on the caption, which lets default handling
// drag the window. Cases 29 and 30 pin the boundary.
TEST_F(DialogsTest, TopStripDragsTheDialog) {
    Settings([&](CSettingsDlg& d) {
        const struct {
            int y;
            bool drags;
        } cases[] = {{10, true}, {29, true}, {30, false}, {100, false}};
        for (const auto& c : cases) {
            d.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, c.y));
            MSG msg{};
            // The posted message is removed so the next case only sees its own.
            const bool posted =
                ::PeekMessageA(&msg, d, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
            EXPECT_EQ(posted, c.drags) << c.y;
            if (posted) {
                EXPECT_EQ(msg.wParam, WPARAM(HTCAPTION));
            }
            // Each press is released so the next one starts from an unpressed state.
            d.Send(WM_LBUTTONUP, 0, MAKELPARAM(200, c.y));
        }
    });
}

// Only keyboard messages carrying Escape are swallowed. The same wParam on mouse messages passes
// through, so both the message and the key are checked.
TEST_F(DialogsTest, OnlyEscapeKeysAreSwallowed) {
    Settings([&](CSettingsDlg& d) {
        const struct {
            UINT message;
            WPARAM wParam;
            bool swallowed;
        } cases[] = {{WM_KEYDOWN, VK_ESCAPE, true},
                     {WM_KEYUP, VK_ESCAPE, true},
                     {WM_CHAR, VK_ESCAPE, true},
                     {WM_MOUSEMOVE, VK_ESCAPE, false},
                     {WM_LBUTTONUP, VK_ESCAPE, false}};
        for (const auto& c : cases) {
            MSG msg{d, c.message, c.wParam, 0, 0, {}};
            EXPECT_EQ(d.PreTranslateMessage(&msg), c.swallowed) << c.message;
        }
    });
}

// A skinned dialog whose bitmap does not exist.
class MissingSkinDlg : public CSkinDialog {
public:
    // Uses the settings template with a skin bitmap id that has no bitmap.
    explicit MissingSkinDlg(HWND owner) : CSkinDialog(IDD_SETTINGS, owner) {}

protected:
    bool OnInitDialog() override {
        InitSkin(4242);
        return true;
    }
};

// Ends the running modal dialog from its own loop: Escape first (which must
// not close it), then its close button.
struct ModalScript {
    // These are statics because a timer callback made without a window gets no user pointer.
    static TestPrompts* prompts;
    static int step;
    static bool aliveAfterEscape;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        // Ticks that come before the dialog exists, or after it is gone, return without counting a
        // step.
        wf::Dialog* d = prompts->running;
        if (d == nullptr || d->Handle() == nullptr) return;
        ++step;
        if (step == 1) {
            ::PostMessageA(*d, WM_KEYDOWN, VK_ESCAPE, 0);
            ::PostMessageA(*d, WM_KEYUP, VK_ESCAPE, 0);
        } else if (step == 2) {
            // Escape was posted on the tick before, so by now it has been handled, and the dialog
            // must still be up.
            aliveAfterEscape = d->IsVisible();
            ::PostMessageA(*d, WM_COMMAND, IDOK, 0);
        } else if (step > 50) {
            // After 50 ticks of 30 ms, IDABORT ends the run and fails the result check.
            d->EndDialog(IDABORT);  // bounded: never a hung run
        }
    }
};
TestPrompts* ModalScript::prompts = nullptr;
int ModalScript::step = 0;
bool ModalScript::aliveAfterEscape = false;

TEST_F(DialogsTest, MissingSkinKeepsASizeAndEscapeDoesNotClose) {
    // The prompts run a real modal loop, and that loop dispatches the thread timer's messages to
    // Tick.
    prompts_->realModal = true;
    ModalScript::prompts = prompts_;
    ModalScript::step = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &ModalScript::Tick);
    MissingSkinDlg d(*main_);
    const INT_PTR result = d.RunModal();
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(ModalScript::aliveAfterEscape);
    EXPECT_EQ(result, IDOK) << "the close button ended it";
    // Without its bitmap the dialog has no background, yet it still has a size over 100 pixels
    // each way.
    EXPECT_FALSE(d.HasBackground());
    EXPECT_GT(d.SkinSize().cx, 100);
    EXPECT_GT(d.SkinSize().cy, 100);
    // The owner is enabled again once the modal loop ends.
    EXPECT_TRUE(::IsWindowEnabled(*main_));
}

// A button of the main window made for one case, destroyed with it.
struct TempButton {
    // Id 4100 is how SubclassDlgItem finds the button. It is destroyed at the end of each case so
    // the next one can reuse the id.
    explicit TempButton(HWND parent, DWORD type)
        : hwnd(::CreateWindowExA(0, "BUTTON", "flat", WS_CHILD | WS_VISIBLE | type, 10, 10, 60, 20,
                                 parent, reinterpret_cast<HMENU>(INT_PTR(4100)), nullptr,
                                 nullptr)) {}
    ~TempButton() { ::DestroyWindow(hwnd); }
    HWND hwnd;
};

// A bitmap of one colour with a transparent first column.
HBITMAP TwoColourBitmap(COLORREF face, COLORREF key) {
    // An 8x4 bitmap: column 0 in the key colour, the rest in the face colour.
    wf::ClientDc screen(nullptr);
    HBITMAP b = ::CreateCompatibleBitmap(screen, 8, 4);
    wf::CompatibleDc dc(screen);
    // The guard deselects the bitmap before the DCs go, so the returned bitmap is free for the
    // button to select.
    wf::SelectGuard keep(dc, b);
    dc.FillSolidRect(RECT{0, 0, 8, 4}, face);
    dc.FillSolidRect(RECT{0, 0, 1, 4}, key);
    return b;
}

// The language button starts hidden, draws itself, and has a tooltip.
TEST_F(DialogsTest, LanguageButtonDrawsItsCaptionIntoItsFaces) {
    CTextButton& language = main_->LanguageButton();
    ASSERT_NE(language.Handle(), nullptr);
    EXPECT_FALSE(language.IsVisible());
    EXPECT_EQ(language.Style() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    EXPECT_NE(language.TipWindow(), nullptr);
    // The hover face carries the underlined caption in its colour.
    bool captioned = false;
    // The scan covers the top-left 60x16 pixels of the hover face, looking for the caption colour.
    for (int y = 0; y < 16 && !captioned; ++y)
        for (int x = 0; x < 60 && !captioned; ++x)
            captioned = wf::BitmapPixel(language.HoverBitmap(), x, y) == CTextButton::kHoverCaption;
    EXPECT_TRUE(captioned);
}

// Darker keeps three quarters: 0x80, 0x40, 0x20 give 0x60, 0x30, 0x18. Grey turns pure red into
// 0x4C in each channel.
TEST_F(DialogsTest, FlatButtonMakesItsNormalFaceFromTheHoverFace) {
    const struct {
        HBITMAP how;
        COLORREF normal;
    } cases[] = {{CFlatButton::kNormalDarker, RGB(0x60, 0x30, 0x18)},
                 {CFlatButton::kNormalGrey, RGB(0x4C, 0x4C, 0x4C) /* from pure red */}};
    for (const auto& c : cases) {
        TempButton temp(*main_, BS_PUSHBUTTON);
        CFlatButton button;
        ASSERT_TRUE(button.SubclassDlgItem(4100, *main_));
        const COLORREF face =
            c.how == CFlatButton::kNormalGrey ? RGB(255, 0, 0) : RGB(0x80, 0x40, 0x20);
        EXPECT_EQ(button.SetHoverBitmaps(TwoColourBitmap(face, RGB(255, 0, 255)), RGB(255, 0, 255),
                                         c.how, 0),
                  0u);
        // (4,2) lies in the face colour and (0,2) in the key column.
        EXPECT_EQ(wf::BitmapPixel(button.NormalBitmap(), 4, 2), c.normal);
        // The transparent pixels are blackened behind their mask.
        EXPECT_EQ(wf::BitmapPixel(button.NormalBitmap(), 0, 2), RGB(0, 0, 0));
        EXPECT_EQ(wf::BitmapPixel(button.HoverBitmap(), 4, 2), face);
        // Passing null bitmaps clears the faces.
        EXPECT_EQ(button.SetHoverBitmaps(nullptr, 0, nullptr, 0), 0u);
        EXPECT_EQ(button.HoverBitmap(), nullptr);
    }
}

// Subclassing turns a check box into an owner-drawn button that still behaves as a check box.
TEST_F(DialogsTest, FlatButtonCheckBoxModeAndDefaultStyle) {
    {
        TempButton temp(*main_, BS_AUTOCHECKBOX);
        CFlatButton box;
        ASSERT_TRUE(box.SubclassDlgItem(4100, *main_));
        EXPECT_TRUE(box.IsCheckBox());
        EXPECT_EQ(box.Style() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
        // A check state of 2 is read back as 1, and a click toggles it to 0.
        box.Send(BM_SETCHECK, 2);
        EXPECT_EQ(box.Send(BM_GETCHECK), 1);
        box.Send(BM_CLICK);
        EXPECT_EQ(box.Send(BM_GETCHECK), 0);
    }
    TempButton temp(*main_, BS_PUSHBUTTON);
    CFlatButton push;
    ASSERT_TRUE(push.SubclassDlgItem(4100, *main_));
    // A push button reports itself as a non-default push button until BM_SETSTYLE makes it the
    // default, and its style stays owner-drawn.
    EXPECT_NE(push.Send(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON, 0);
    push.Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_NE(push.Send(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);
    EXPECT_EQ(push.Style() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
}

// Focus is moved away from the edit first, so the check can see whether the right press takes it
// back.
TEST_F(DialogsTest, NoMenuEditIgnoresTheRightButton) {
    Settings([&](CSettingsDlg& d) {
        HWND edit = Page(d, 0).Item(IDC_PATH_CAPTURE);
        // The system's edit would take the focus (and open its menu).
        ::SetFocus(d.CloseButton());
        ::SendMessageA(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        EXPECT_NE(::GetFocus(), edit);
        // The edit handles the context menu message itself and returns 0.
        EXPECT_EQ(::SendMessageA(edit, WM_CONTEXTMENU, WPARAM(edit), MAKELPARAM(50, 50)), 0);
    });
}

}  // namespace
}  // namespace plavista
