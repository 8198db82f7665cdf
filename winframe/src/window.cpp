/*
 * Links HWNDs to Window objects through a shared, mutex-guarded map and routes their messages
 * through LayerWindowProc. Windows made with Create are bound on their first message via tPending.
 * Existing windows are bound by Subclass, which swaps in LayerWindowProc and keeps the old
 * procedure for Default. Each message is offered to a reflecting child, then to OnMessage, and
 * then to the default procedure. WM_NCDESTROY unbinds the object and may delete it. Attach only
 * stores a handle, so attached windows get no routing.
 */
#include "winframe/window.h"

#include <mutex>
#include <unordered_map>

#include "winframe/app.h"

namespace wf {
namespace {

// Windows live on the threads that made them, but a control in a host
// process may have windows on more than one thread: the map is shared.
std::unordered_map<HWND, Window*>& HandleMap() {
    // Function-local statics are created on first use; every access to the map takes
    // HandleMapLock.
    static std::unordered_map<HWND, Window*> map;
    return map;
}

std::mutex& HandleMapLock() {
    static std::mutex lock;
    return lock;
}

// The object whose window is being created on this thread: its first
// messages arrive before CreateWindowEx returns the handle.
thread_local Window* tPending = nullptr;

// Lists the parent-side notifications that carry their child control, so the control can handle
// them itself.
bool IsReflectable(UINT id) {
    switch (id) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_HSCROLL:
        case WM_VSCROLL:
            return true;
        default:
            return false;
    }
}

// The child a parent-side notification is about, or null.
HWND ChildOfNotification(HWND parent, const Message& m) {
    // WM_MEASUREITEM carries only a control ID, so the child is looked up by ID. The WM_CTLCOLOR
    // messages carry the control handle in lParam.
    switch (m.id) {
        case WM_COMMAND:
        case WM_HSCROLL:
        case WM_VSCROLL:
            return reinterpret_cast<HWND>(m.lParam);
        case WM_NOTIFY:
            return reinterpret_cast<const NMHDR*>(m.lParam)->hwndFrom;
        case WM_DRAWITEM:
            return reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam)->hwndItem;
        case WM_MEASUREITEM:
            return ::GetDlgItem(parent,
                                reinterpret_cast<const MEASUREITEMSTRUCT*>(m.lParam)->CtlID);
        default:  // WM_CTLCOLOR*
            return reinterpret_cast<HWND>(m.lParam);
    }
}

}  // namespace

// Attached handles are only forgotten. Otherwise the object is unbound before destroying, so the
// destroy messages fall to DefWindowProcA instead of reaching an object mid-destruction. Only
// windows this object created are destroyed.
Window::~Window() {
    if (hwnd_ == nullptr) return;
    HWND hwnd = hwnd_;
    bool owns = ownsWindow_ && !attached_;
    if (attached_) {
        hwnd_ = nullptr;
        return;
    }
    Unbind();
    if (owns && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
}

Window* Window::FromHandle(HWND hwnd) {
    std::lock_guard<std::mutex> guard(HandleMapLock());
    auto& map = HandleMap();
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

// Overwrites any object already mapped to this handle.
void Window::Bind(HWND hwnd, WNDPROC previous) {
    hwnd_ = hwnd;
    previous_ = previous;
    std::lock_guard<std::mutex> guard(HandleMapLock());
    HandleMap()[hwnd] = this;
}

void Window::Unbind() {
    if (hwnd_ == nullptr) return;
    // The old procedure is restored only for windows this object subclassed that still exist.
    if (subclassed_ && ::IsWindow(hwnd_)) {
        ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    }
    {
        std::lock_guard<std::mutex> guard(HandleMapLock());
        HandleMap().erase(hwnd_);
    }
    hwnd_ = nullptr;
    previous_ = nullptr;
    subclassed_ = false;
}

bool Window::Create(const char* className, const char* text, DWORD style, DWORD exStyle,
                    const RECT& rect, HWND parent, UINT id, UINT classStyle) {
    // Classes belong to the module that holds the code (a control DLL sets
    // itself as the resource module).
    HINSTANCE instance = ResourceInstance();
    WNDCLASSEXA wc{};
    // A class registered earlier in this module is reused as it is, and classStyle is then
    // ignored.
    if (!::GetClassInfoExA(instance, className, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.style = classStyle;
        wc.lpfnWndProc = &LayerWindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = className;
        if (!::RegisterClassExA(&wc)) return false;
    }
    // Lets LayerWindowProc bind this object on the first message, which arrives before
    // CreateWindowExA returns. The pointer is cleared afterwards even when creation fails.
    tPending = this;
    HWND hwnd =
        ::CreateWindowExA(exStyle, className, text, style, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, this);
    tPending = nullptr;
    ownsWindow_ = hwnd != nullptr;
    return hwnd != nullptr;
}

// Messages sent during creation go to the system class only, because subclassing happens after the
// window exists.
bool Window::CreateControl(const char* systemClass, const char* text, DWORD style, DWORD exStyle,
                           const RECT& rect, HWND parent, UINT id) {
    HWND hwnd = ::CreateWindowExA(exStyle, systemClass, text, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  ::GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr) return false;
    if (!Subclass(hwnd)) {
        ::DestroyWindow(hwnd);
        return false;
    }
    ownsWindow_ = true;
    return true;
}

bool Window::Subclass(HWND hwnd) {
    // Refuses a null handle, an object that is already bound, or a window that already has an
    // object.
    if (hwnd == nullptr || hwnd_ != nullptr || FromHandle(hwnd) != nullptr) return false;
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LayerWindowProc)));
    Bind(hwnd, previous);
    subclassed_ = true;
    return true;
}

bool Window::SubclassDlgItem(UINT id, HWND parent) {
    return Subclass(::GetDlgItem(parent, id));
}

// Adds no map entry and no procedure, so no messages reach this object.
void Window::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    attached_ = true;
}

HWND Window::Detach() {
    HWND hwnd = hwnd_;
    if (attached_) {
        hwnd_ = nullptr;
        attached_ = false;
    } else {
        Unbind();
    }
    return hwnd;
}

bool Window::DestroyWindow() {
    return hwnd_ != nullptr && ::DestroyWindow(hwnd_) != 0;
}

std::string Window::Text() const {
    // The reported length can exceed the copied text, so the string is trimmed to what was
    // actually copied.
    int length = ::GetWindowTextLengthA(hwnd_);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = ::GetWindowTextA(hwnd_, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

RECT Window::ClientRect() const {
    RECT r{};
    ::GetClientRect(hwnd_, &r);
    return r;
}

RECT Window::WindowRect() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r;
}

// Subclassed windows and dialogs pass messages on to their previous procedure; windows bound with
// no previous procedure use DefWindowProcA.
LRESULT Window::Default(const Message& m) {
    if (previous_ != nullptr) return ::CallWindowProcA(previous_, hwnd_, m.id, m.wParam, m.lParam);
    return ::DefWindowProcA(hwnd_, m.id, m.wParam, m.lParam);
}

bool Window::OnMessage(Message& m) {
    if (m.id == WM_COMMAND) {
        return OnCommand(LOWORD(m.wParam), HIWORD(m.wParam), reinterpret_cast<HWND>(m.lParam));
    }
    if (m.id == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(m.lParam);
        return OnNotify(static_cast<UINT>(header->idFrom), header, &m.result);
    }
    return false;
}

bool Window::ReflectToChild(Message& m) {
    // A zero lParam marks a menu or accelerator WM_COMMAND, which has no child to reflect to.
    if (!IsReflectable(m.id) || m.lParam == 0) return false;
    HWND child = ChildOfNotification(hwnd_, m);
    // A message naming this window itself is not reflected back to it.
    if (child == nullptr || child == hwnd_) return false;
    Window* target = FromHandle(child);
    return target != nullptr && target->OnReflected(m);
}

// A child that handles a reflected message takes precedence over this window's own handlers.
LRESULT Window::WindowProc(UINT id, WPARAM wParam, LPARAM lParam) {
    Message m{id, wParam, lParam};
    if (ReflectToChild(m)) return m.result;
    if (OnMessage(m)) return m.result;
    return Default(m);
}

LRESULT CALLBACK LayerWindowProc(HWND hwnd, UINT id, WPARAM wParam, LPARAM lParam) {
    Window* w = Window::FromHandle(hwnd);
    if (w == nullptr && tPending != nullptr) {
        w = tPending;
        tPending = nullptr;
        // Bound with no previous procedure, so Default falls back to DefWindowProcA.
        w->Bind(hwnd, nullptr);
    }
    if (w == nullptr) return ::DefWindowProcA(hwnd, id, wParam, lParam);
    LRESULT result = w->WindowProc(id, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets. After unbinding, the object may be deleted,
    // so w must not be used after this block.
    if (id == WM_NCDESTROY) {
        w->Unbind();
        w->ownsWindow_ = false;
        w->OnFinalMessage();
        if (w->autoDelete_) delete w;
    }
    return result;
}

// Offers the message to each wrapped window from the target upward, stopping after the first
// window that is not a child.
bool PreTranslateChain(MSG* msg) {
    for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        if (Window* w = Window::FromHandle(hwnd)) {
            if (w->PreTranslateMessage(msg)) return true;
        }
        if ((::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    return false;
}

}  // namespace wf
