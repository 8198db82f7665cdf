// The live panel's snapshot preview under Wine: the picture's checks and
// saving, with a failed save told and the dialog kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "bmp_file.h"
#include "panel/live_snapshot_dlg.h"
#include "panel_test_support.h"
#include "test_support.h"

namespace panoctl {
namespace {

using panoctl_test::AnsweringPrompts;

std::vector<uint8_t> BmpFile(int w, int h) {
    const qxbmp::BmpShape shape{w, h, 24, false};
    std::vector<uint8_t> rows(qxbmp::BmpImageBytes(shape));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t((qxbmp::kBmpHeaderBytes + i) * 7);
    return qxbmp::BmpFile(shape, rows.data());
}

TEST(SnapshotPreview, RefusesHeadersThatPointOutside) {
    CLiveSnapshotDlg dialog;
    std::vector<uint8_t> good = BmpFile(176, 144);
    EXPECT_EQ(dialog.SetImage(good.data(), int32_t(good.size())), 0);
    EXPECT_EQ(dialog.SetImage(good.data(), 54), -1);
    EXPECT_EQ(dialog.SetImage(nullptr, 100), -1);
    std::vector<uint8_t> bad = good;
    bad[10] = 0xF0, bad[11] = 0xFF, bad[12] = 0xFF;  // pixels far past the end
    EXPECT_EQ(dialog.SetImage(bad.data(), int32_t(bad.size())), -1);
    bad = good;
    bad[22] = 0xFF, bad[23] = 0x3F;  // rows past the end
    EXPECT_EQ(dialog.SetImage(bad.data(), int32_t(bad.size())), -1);
    EXPECT_EQ(dialog.DefaultName().size(), std::string("2011_07_05_09_03_07_045.jpg").size());
}

// The player delivers its largest picture, 2592 x 1952, as a whole BMP
// file: 54 header bytes more than its pixels. That file is taken whole;
// anything larger is refused.
TEST(SnapshotPreview, TakesTheLargestPictureAsAWholeFile) {
    struct Case {
        int w, h;
        size_t extra;  // bytes after the pixels
        int32_t result;
    };
    const Case cases[] = {{2592, 1952, 0, 0}, {2592, 1952, 1, -1}, {2592, 1953, 0, -1}};
    CLiveSnapshotDlg dialog;
    for (const Case& c : cases) {
        std::vector<uint8_t> file = BmpFile(c.w, c.h);
        file.resize(file.size() + c.extra);
        EXPECT_EQ(dialog.SetImage(file.data(), int32_t(file.size())), c.result)
            << c.w << "x" << c.h << " and " << c.extra;
    }
    EXPECT_EQ(BmpFile(2592, 1952).size(), size_t{15178806});
}

TEST(SnapshotPreview, FailedSaveIsToldAndTheDialogStays) {
    AnsweringPrompts prompts;
    wf::SetPrompts(&prompts);
    const std::string dir = qxtest::ScratchDir();
    prompts.answers = {dir + "\\missing\\a.jpg", dir + "\\shot.jpg"};
    CLiveSnapshotDlg dialog;
    std::vector<uint8_t> picture = BmpFile(176, 144);
    ASSERT_EQ(dialog.SetImage(picture.data(), int32_t(picture.size())), 0);
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    ::SendMessageA(dialog.Handle(), WM_COMMAND, 228, 0);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(::IsWindow(dialog.Handle()));
    ::SendMessageA(dialog.Handle(), WM_COMMAND, 228, 0);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(dialog.Handle(), nullptr);  // closed after the save
    std::ifstream saved(dir + "\\shot.jpg", std::ios::binary);
    char soi[2] = {};
    saved.read(soi, 2);
    EXPECT_EQ(uint8_t(soi[0]), 0xFF);
    EXPECT_EQ(uint8_t(soi[1]), 0xD8);
    wf::SetPrompts(nullptr);
}

}  // namespace
}  // namespace panoctl
