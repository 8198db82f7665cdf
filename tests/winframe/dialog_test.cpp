/*
 * Tests the life of wf::Dialog and the hooks beside it. The modal test relies on dialog template
 * kProbe containing an edit kEdit: OnInitDialog posts F3 to that edit, the dialog's own loop
 * passes it through PreTranslateMessage, which posts kFinish, and OnMessage ends the loop with 42.
 * Other tests show IDOK and IDCANCEL destroying a modeless dialog, a missing template failing,
 * SetPrompts replacing the system's message and file prompts, and wf::String formatting text of
 * any length and loading string 1 from the resources.
 */
#include "winframe/dialog.h"

#include <gtest/gtest.h>

#include "winframe/prompts.h"
#include "winframe/text.h"

namespace {

// Dialog template id; the template must hold an item with id kEdit.
constexpr UINT kProbe = 100;
constexpr UINT kEdit = 10;
// Private message that pre-translation posts back to the dialog to end it.
constexpr UINT kFinish = WM_APP + 3;

// Ends itself from its own message loop, after checking that keyboard input
// went through the pre-translation chain.
class ProbeDialog : public wf::Dialog {
public:
    ProbeDialog() : wf::Dialog(kProbe) {}
    int keysPreTranslated = 0;
    bool initialised = false;

    // Returning true keeps the key from the dialog manager; only F3 is counted, every other
    // message goes on down the chain.
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F3) {
            ++keysPreTranslated;
            // Posted, not handled here, so the dialog ends from its own message processing once
            // the key has been dealt with.
            Post(kFinish);
            return true;
        }
        return wf::Dialog::PreTranslateMessage(msg);
    }

protected:
    bool OnInitDialog() override {
        initialised = true;
        ::PostMessageA(Item(kEdit), WM_KEYDOWN, VK_F3, 1);
        return true;
    }
    bool OnMessage(wf::Message& m) override {
        if (m.id == kFinish) {
            EndDialog(42);
            return true;
        }
        return wf::Dialog::OnMessage(m);
    }
};

TEST(Dialog, ModalRunsItsOwnLoopUntilEndDialog) {
    ProbeDialog dialog;
    // DoModal returns the value given to EndDialog; a nullptr owner is accepted.
    EXPECT_EQ(dialog.DoModal(nullptr), 42);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(dialog.keysPreTranslated, 1);
    // Once the loop ends, the object no longer holds the destroyed window's handle.
    EXPECT_EQ(dialog.Handle(), nullptr);
}

TEST(Dialog, ModelessOkAndCancelDestroyIt) {
    // The handle is saved before the command because the dialog may forget it when destroyed, and
    // IsWindow needs it afterwards.
    for (UINT id : {IDOK, IDCANCEL}) {
        wf::Dialog dialog(kProbe);
        ASSERT_TRUE(dialog.CreateModeless(nullptr));
        HWND hwnd = dialog.Handle();
        ::SendMessageA(hwnd, WM_COMMAND, id, 0);
        EXPECT_FALSE(::IsWindow(hwnd));
    }
}

TEST(Dialog, MissingTemplateFails) {
    wf::Dialog dialog(4242);
    EXPECT_FALSE(dialog.CreateModeless(nullptr));
    // Without a template, DoModal reports -1 rather than running a loop.
    EXPECT_EQ(dialog.DoModal(nullptr), -1);
}

class CountingPrompts : public wf::Prompts {
public:
    // Returns IDRETRY so the test can tell this answer from any default, and records the text it
    // was asked.
    int MessageBox(HWND, const std::string& text, const std::string&, UINT) override {
        last = text;
        return IDRETRY;
    }
    bool FileDialog(HWND, wf::FileDialogRequest* request) override {
        request->path = "D:\\ispconfig.ini";
        return true;
    }
    bool BrowseFolder(HWND, const std::string& title, std::string* path) override {
        last = title;
        *path = "D:\\snapshots";
        return true;
    }
    std::string last;
};

// Prompts that answer only message boxes.
class MessageOnlyPrompts : public wf::Prompts {
public:
    int MessageBox(HWND, const std::string&, const std::string&, UINT) override { return IDOK; }
    bool FileDialog(HWND, wf::FileDialogRequest*) override { return false; }
};

TEST(Prompts, TestsAnswerInsteadOfTheSystem) {
    CountingPrompts prompts;
    // Installs a process-wide object; every prompt below goes to it until it is replaced.
    wf::SetPrompts(&prompts);
    EXPECT_EQ(wf::ShowMessage(nullptr, "asked"), IDRETRY);
    EXPECT_EQ(prompts.last, "asked");
    wf::FileDialogRequest request;
    request.filter = "files (*.ini)|*.ini||";
    EXPECT_TRUE(wf::CurrentPrompts().FileDialog(nullptr, &request));
    EXPECT_EQ(request.path, "D:\\ispconfig.ini");
    std::string folder;
    EXPECT_TRUE(wf::CurrentPrompts().BrowseFolder(nullptr, "Snapshot folder", &folder));
    EXPECT_EQ(folder, "D:\\snapshots");
    EXPECT_EQ(prompts.last, "Snapshot folder");
    MessageOnlyPrompts quiet;
    wf::SetPrompts(&quiet);
    folder = "unchanged";
    EXPECT_FALSE(wf::CurrentPrompts().BrowseFolder(nullptr, "Snapshot folder", &folder));
    EXPECT_EQ(folder, "unchanged");
    wf::SetPrompts(nullptr);
    // After SetPrompts(nullptr) the test object is no longer the current one.
    EXPECT_NE(&wf::CurrentPrompts(), &prompts);
}

TEST(String, FormatsAnyLengthAndLoadsFromTheTable) {
    // 3000 'a's plus '|' and '7' make 3002 characters, so the last four, from position 2998, are
    // "aa|7".
    wf::String longText = wf::String::Format("%s|%d", std::string(3000, 'a').c_str(), 7);
    EXPECT_EQ(longText.size(), 3002u);
    EXPECT_EQ(longText.substr(2998), "aa|7");
    // String 1 of the test's string table holds "Hello %s".
    wf::String s = wf::String::Load(1);
    EXPECT_EQ(s, "Hello %s");
    // The %s already in s stays literal; only the appended "-%x" is formatted, 255 giving "-ff".
    s.AppendFormat("-%x", 255);
    EXPECT_EQ(s, "Hello %s-ff");
    EXPECT_EQ(wf::String::Format(wf::String::Load(1).c_str(), "board"), "Hello board");
    // An id with no string gives an empty result.
    EXPECT_TRUE(wf::String::Load(999).empty());
}

}  // namespace
