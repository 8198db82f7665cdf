/*
 * Checks that the wf control wrappers drive real common controls. SetUp makes a hidden 400 x 300
 * host window, and each test puts one control into it as child 100 through Make, then works the
 * control only through its wrapper: combo items, tree items with images, report-view columns, IP
 * address fields and tooltip callback answers. TearDown destroys the host, and its child control
 * with it, before the next test builds a new one.
 */
#include "winframe/controls.h"

#include <gtest/gtest.h>

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The common control classes must be registered before a tree, list view, IP address or
        // tooltip window can be created by class name.
        INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
        ::InitCommonControlsEx(&controls);
        ASSERT_TRUE(host_.Create("WfControlsHost", "", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 400, 300},
                                 nullptr, 0));
    }
    void TearDown() override { host_.DestroyWindow(); }

    template <typename Control>
    void Make(Control& c, const char* cls, DWORD style) {
        // Every control in these tests gets the same id 100 and rectangle; only one control per
        // test is made through Make, so the ids never clash.
        ASSERT_TRUE(c.CreateControl(cls, "", WS_CHILD | WS_VISIBLE | style, 0, RECT{0, 0, 200, 150},
                                    host_, 100));
    }

    wf::Window host_;
};

TEST_F(ControlsTest, ComboBoxItems) {
    wf::ComboBox combo;
    Make(combo, "COMBOBOX", CBS_DROPDOWNLIST);
    // Without CBS_SORT the list keeps insertion order, so index 1 is "decimal".
    for (const char* item : {"hex", "decimal"}) combo.AddString(item);
    EXPECT_EQ(combo.Count(), 2);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.CurSel(), 1);
    EXPECT_EQ(combo.ItemText(1), "decimal");
    // An index past the count (5 of 2 items) yields an empty string rather than an error.
    EXPECT_EQ(combo.ItemText(5), "");
}

TEST_F(ControlsTest, TreeWithImages) {
    wf::TreeView tree;
    Make(tree, WC_TREEVIEWA, TVS_HASLINES);
    wf::ImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 6));
    tree.SetImageList(images.Get());
    // The last argument is what ItemData returns later (2 for "Gamma"); both items go to the root
    // in order, so Next(first) is second.
    HTREEITEM first = tree.InsertItem("Top", 0, 1, 0);
    HTREEITEM second = tree.InsertItem("Gamma", 0, 1, 2);
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(tree.Root(), first);
    EXPECT_EQ(tree.Next(first), second);
    EXPECT_EQ(tree.ItemText(second), "Gamma");
    EXPECT_EQ(tree.ItemData(second), 2);
    EXPECT_TRUE(tree.Select(second));
    EXPECT_EQ(tree.Selection(), second);
}

TEST_F(ControlsTest, ListInReportView) {
    wf::ListView list;
    Make(list, WC_LISTVIEWA, LVS_REPORT);
    // InsertColumn answers with the index the new column got.
    EXPECT_EQ(list.InsertColumn(0, "Row", 40), 0);
    EXPECT_EQ(list.InsertColumn(1, "Value", 60), 1);
    EXPECT_EQ(list.InsertItem(0, "0"), 0);
    // Subitem 1 is the "Value" column inserted above.
    EXPECT_TRUE(list.SetItemText(0, 1, "15"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ItemText(0, 1), "15");
    list.DeleteAllItems();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ControlsTest, IpAddressFields) {
    wf::IpAddress ip;
    Make(ip, WC_IPADDRESSA, 0);
    DWORD address = 0;
    // A freshly made control with all four fields blank reports no address.
    EXPECT_FALSE(ip.Address(&address));
    ip.SetAddress(MAKEIPADDRESS(127, 0, 0, 41));
    ASSERT_TRUE(ip.Address(&address));
    EXPECT_EQ(address, static_cast<DWORD>(MAKEIPADDRESS(127, 0, 0, 41)));
}

TEST_F(ControlsTest, ToolTipAnswersFromTheOwner) {
    wf::ToolTip tip;
    ASSERT_TRUE(tip.Create(host_));
    wf::Button button;
    Make(button, "BUTTON", BS_PUSHBUTTON);
    EXPECT_TRUE(tip.AddCallbackTool(button));
    NMTTDISPINFOA request{};
    // The notification is built by hand as the tooltip would send it: idFrom carries the button's
    // handle.
    request.hdr = {tip.Handle(), reinterpret_cast<UINT_PTR>(button.Handle()), TTN_NEEDTEXTA};
    request.uFlags = TTF_IDISHWND;
    // With TTF_IDISHWND set, ToolTipWindow reads idFrom as a window handle; with the flag cleared
    // it gives nullptr.
    EXPECT_EQ(wf::ToolTipWindow(&request.hdr), button.Handle());
    std::string text = "tip";
    EXPECT_TRUE(wf::AnswerToolTip(&request.hdr, text));
    EXPECT_STREQ(request.lpszText, "tip");
    request.uFlags = 0;
    EXPECT_EQ(wf::ToolTipWindow(&request.hdr), nullptr);
}

}  // namespace
