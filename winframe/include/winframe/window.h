// Windows bound to C++ objects. Every bound window runs through one window
// procedure that finds its object in a handle map; handling is one virtual
// function per class (OnMessage, a switch over the messages it wants) with
// OnCommand and OnNotify for the two notification carriers. Notifications a
// child sends to its parent are offered to the child's own object first
// (reflection), so a control can handle what it reports about itself.
#pragma once

#include <string>

#include "winframe/win.h"

namespace wf {

// One message on its way through a window's handlers. A handler that takes
// it sets result and returns true; returning false lets the default run.
struct Message {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
};

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const { return hwnd_; }
    operator HWND() const { return hwnd_; }
    // The object bound to a window, or null.
    static Window* FromHandle(HWND hwnd);

    // Registers (once) a window class whose procedure is the layer's and
    // creates a window of it bound to this object.
    bool Create(const char* className, const char* text, DWORD style, DWORD exStyle,
                const RECT& rect, HWND parent, UINT id, UINT classStyle = 0);
    // Creates a window of a system class (a standard control) and takes it
    // over as Subclass does; the window is destroyed with the object.
    bool CreateControl(const char* systemClass, const char* text, DWORD style, DWORD exStyle,
                       const RECT& rect, HWND parent, UINT id);
    // Binds this object to an existing window and routes its messages through
    // the layer's procedure; the window's own procedure becomes the default.
    bool Subclass(HWND hwnd);
    bool SubclassDlgItem(UINT id, HWND parent);
    // Wraps a window without taking over its messages (plain controls whose
    // notifications the parent handles).
    void Attach(HWND hwnd);
    HWND Detach();
    bool DestroyWindow();
    // A window object created with new that deletes itself after its window
    // is gone.
    void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }

    // Runs the window's default handling of m now and returns its result.
    LRESULT Default(const Message& m);
    // Entry used by the layer's procedures: reflection, handlers, default.
    LRESULT WindowProc(UINT id, WPARAM wParam, LPARAM lParam);

    // Keyboard and mouse messages on their way from the message queue to
    // their window; each bound window from the target up to its top-level
    // window sees the message first and may consume it by returning true.
    virtual bool PreTranslateMessage(MSG* msg) { return false; }

    // Convenience over the most used calls.
    LRESULT Send(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(hwnd_, id, wParam, lParam);
    }
    bool Post(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageA(hwnd_, id, wParam, lParam) != 0;
    }
    HWND Item(UINT id) const { return ::GetDlgItem(hwnd_, id); }
    UINT ControlId() const { return static_cast<UINT>(::GetDlgCtrlID(hwnd_)); }
    HWND Parent() const { return ::GetParent(hwnd_); }
    void SetText(const char* text) const { ::SetWindowTextA(hwnd_, text); }
    std::string Text() const;
    RECT ClientRect() const;
    RECT WindowRect() const;
    void Move(int x, int y, int width, int height, bool repaint = true) const {
        ::MoveWindow(hwnd_, x, y, width, height, repaint);
    }
    void Show(int how) const { ::ShowWindow(hwnd_, how); }
    bool IsVisible() const { return ::IsWindowVisible(hwnd_) != 0; }
    void Enable(bool enable) const { ::EnableWindow(hwnd_, enable); }
    void Invalidate(bool erase = true) const { ::InvalidateRect(hwnd_, nullptr, erase); }
    DWORD Style() const { return static_cast<DWORD>(::GetWindowLongPtrA(hwnd_, GWL_STYLE)); }

protected:
    // The handlers: the base turns WM_COMMAND and WM_NOTIFY into the two
    // calls below; derived classes switch over the messages they want and
    // hand the rest to their base.
    virtual bool OnMessage(Message& m);
    virtual bool OnCommand(UINT id, UINT code, HWND control) { return false; }
    virtual bool OnNotify(UINT id, NMHDR* header, LRESULT* result) { return false; }
    // A notification about this window that its parent received (WM_COMMAND,
    // WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM, WM_HSCROLL,
    // WM_VSCROLL). Taking it keeps it from the parent's handlers.
    virtual bool OnReflected(Message& m) { return false; }
    // After the window's last message.
    virtual void OnFinalMessage() {}

    friend LRESULT CALLBACK LayerWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend class Dialog;
    void Bind(HWND hwnd, WNDPROC previous);
    void Unbind();

    HWND hwnd_ = nullptr;

private:
    bool ReflectToChild(Message& m);

    WNDPROC previous_ = nullptr;  // null: DefWindowProc is the default
    bool subclassed_ = false;
    bool ownsWindow_ = false;  // made by Create: destroyed with the object
    bool attached_ = false;    // wrapped only: nothing to undo
    bool autoDelete_ = false;
};

// The layer's window procedure (also used for subclassed controls).
LRESULT CALLBACK LayerWindowProc(HWND hwnd, UINT id, WPARAM wParam, LPARAM lParam);

// Hands msg to the PreTranslateMessage chain from its window up to the
// top-level window. True when one of them consumed it.
bool PreTranslateChain(MSG* msg);

}  // namespace wf
