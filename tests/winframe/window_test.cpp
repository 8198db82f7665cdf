/*
 * Tests how wf::Window binds a window handle to its C++ object and routes messages through it.
 * Host answers a private message, records child commands and notifications, and notes its final
 * message; SelfClickingButton takes back the notifications its parent gets from it; ReturnEdit
 * swallows Return before its window sees it. The tests follow a binding from creation to
 * destruction, self-deletion, reflection to a subclassed child ahead of the parent, detaching, and
 * the pre-translation chain run by PumpPending.
 */
#include "winframe/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "winframe/app.h"
#include "winframe/controls.h"

namespace {

constexpr UINT kPrivate = WM_APP + 7;

class Host : public wf::Window {
public:
    bool Open() {
        return Create("WfTestHost", "host", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 300, 200}, nullptr,
                      0);
    }
    std::vector<UINT> commands;
    std::vector<UINT> notifications;
    bool finalSeen = false;

protected:
    bool OnMessage(wf::Message& m) override {
        if (m.id == kPrivate) {
            // The sum proves both parameters arrive: Send(kPrivate, 40, 2) gives 42.
            m.result = static_cast<LRESULT>(m.wParam + m.lParam);
            return true;
        }
        return wf::Window::OnMessage(m);
    }
    // Records the child id and reports the command handled.
    bool OnCommand(UINT id, UINT code, HWND) override {
        commands.push_back(id);
        return true;
    }
    bool OnNotify(UINT id, NMHDR*, LRESULT* result) override {
        notifications.push_back(id);
        *result = 5;
        return true;
    }
    void OnFinalMessage() override { finalSeen = true; }
};

// A button that handles its own clicks (reflected from the parent).
class SelfClickingButton : public wf::Button {
public:
    int clicks = 0;
    int notifies = 0;

protected:
    // Gets the parent's WM_COMMAND and WM_NOTIFY from this control before the parent does;
    // returning true keeps them from the parent's handlers, and m.result is what the parent
    // returns.
    bool OnReflected(wf::Message& m) override {
        if (m.id == WM_COMMAND && HIWORD(m.wParam) == BN_CLICKED) {
            ++clicks;
            return true;
        }
        if (m.id == WM_NOTIFY) {
            ++notifies;
            m.result = 9;
            return true;
        }
        return false;
    }
};

// An edit that takes Return for itself before the dialog manager sees it.
class ReturnEdit : public wf::Edit {
public:
    int consumed = 0;
    int keysSeen = 0;
    // Returning true ends the message there, so the edit's window never sees Return; false lets it
    // go on.
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            ++consumed;
            return true;
        }
        return false;
    }

protected:
    bool OnMessage(wf::Message& m) override {
        // Counts only keys that reach the window procedure.
        if (m.id == WM_KEYDOWN) ++keysSeen;
        return wf::Edit::OnMessage(m);
    }
};

int gDeleted = 0;
class SelfDeleting : public wf::Window {
public:
    ~SelfDeleting() override { ++gDeleted; }
};

// Makes a plain child bound to no wf object; the child id travels in the menu-handle parameter.
HWND MakeChild(HWND parent, const char* cls, UINT id, DWORD style = 0) {
    return ::CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                             ::GetModuleHandleA(nullptr), nullptr);
}

TEST(Window, BoundWindowsRunTheirHandlersAndForgetTheirHandle) {
    Host host;
    ASSERT_TRUE(host.Open());
    HWND hwnd = host.Handle();
    EXPECT_EQ(wf::Window::FromHandle(hwnd), &host);
    // 40 + 2 comes back as the private message's result.
    EXPECT_EQ(host.Send(kPrivate, 40, 2), 42);
    EXPECT_EQ(host.Text(), "host");
    ::DestroyWindow(hwnd);
    // Destroying the window from outside still runs OnFinalMessage, clears the handle and drops
    // the handle's mapping.
    EXPECT_TRUE(host.finalSeen);
    EXPECT_EQ(host.Handle(), nullptr);
    EXPECT_EQ(wf::Window::FromHandle(hwnd), nullptr);
}

TEST(Window, SelfDeletingWindowGoesWithItsWindow) {
    gDeleted = 0;
    auto* w = new SelfDeleting();
    // The object deletes itself when its window is destroyed, so the test never deletes w and must
    // not touch it after DestroyWindow.
    w->SetAutoDelete(true);
    ASSERT_TRUE(w->Create("WfTestSelf", "", WS_POPUP, 0, RECT{0, 0, 10, 10}, nullptr, 0));
    ::DestroyWindow(w->Handle());
    EXPECT_EQ(gDeleted, 1);
}

TEST(Window, NotificationsGoToTheChildFirst) {
    Host host;
    ASSERT_TRUE(host.Open());
    MakeChild(host, "BUTTON", 11);
    MakeChild(host, "BUTTON", 12);
    SelfClickingButton own;
    // Binds the wrapper to the existing child 11 only; child 12 stays unbound.
    ASSERT_TRUE(own.SubclassDlgItem(11, host));
    ::SendMessageA(host.Item(11), BM_CLICK, 0, 0);
    ::SendMessageA(host.Item(12), BM_CLICK, 0, 0);
    EXPECT_EQ(own.clicks, 1);
    // The click on 11 was taken by the reflected handler, so only 12 reached the host.
    EXPECT_EQ(host.commands, std::vector<UINT>{12});

    NMHDR header{own.Handle(), 11, NM_CLICK};
    // 9 comes from OnReflected, while 5 for child 12 comes from Host::OnNotify.
    EXPECT_EQ(host.Send(WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&header)), 9);
    NMHDR other{host.Item(12), 12, NM_CLICK};
    EXPECT_EQ(host.Send(WM_NOTIFY, 12, reinterpret_cast<LPARAM>(&other)), 5);
    EXPECT_EQ(own.notifies, 1);
    EXPECT_EQ(host.notifications, std::vector<UINT>{12});
    // Giving the control back restores its own procedure.
    HWND button = own.Detach();
    // After Detach the handle maps to no object and the button's clicks no longer reach
    // OnReflected.
    EXPECT_EQ(wf::Window::FromHandle(button), nullptr);
    ::SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(own.clicks, 1);
    host.DestroyWindow();
}

TEST(Window, PreTranslateChainRunsFromTheTargetUp) {
    Host host;
    ASSERT_TRUE(host.Open());
    ReturnEdit edit;
    ASSERT_TRUE(
        edit.CreateControl("EDIT", "", WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, 80, 20}, host, 20));
    ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(edit, WM_KEYDOWN, VK_F2, 1);
    // Waits at most 20 rounds of 5 ms, stopping as soon as any key reaches the edit.
    for (int i = 0; i < 20 && edit.keysSeen == 0; ++i) {
        wf::PumpPending();
        ::Sleep(5);
    }
    EXPECT_EQ(edit.consumed, 1);
    EXPECT_EQ(edit.keysSeen, 1);  // only F2 reached the window
    host.DestroyWindow();
}

}  // namespace
