/*
 * Implements a flat owner-drawn button. SubclassDlgItem takes over a template button, records
 * whether it was a default push button or a check box, and switches it to owner-draw.
 * SetHoverBitmaps keeps a hover face and a normal face, each with a mask built by Prepare. It can
 * make the normal face by darkening or greying the hover pixels, and any failure frees both faces.
 * The tooltip window is made on the first SetTipText call, and PreTranslateMessage feeds it mouse
 * messages.
 */
#include "flat_button.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "plavista/button_pixels.h"

namespace plavista {
namespace {

// Pixels of size as 32-bit top-down rows (0x00RRGGBB each).
BITMAPINFO TopDown32(SIZE size) {
    // A negative height gives top-down rows, so pixel index y*cx+x is row y counted from the top.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

// True only when all cy rows were copied; the vector is resized to cx*cy first.
bool ReadPixels(HBITMAP bitmap, SIZE size, std::vector<uint32_t>* pixels) {
    BITMAPINFO info = TopDown32(size);
    pixels->assign(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy), 0);
    wf::ClientDc screen(nullptr);
    return ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(size.cy), pixels->data(), &info,
                       DIB_RGB_COLORS) == size.cy;
}

HBITMAP MakeBitmap(SIZE size, const std::vector<uint32_t>& pixels) {
    const BITMAPINFO info = TopDown32(size);
    wf::ClientDc screen(nullptr);
    return ::CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, pixels.data(), &info,
                            DIB_RGB_COLORS);
}

// COLORREF keeps red in its low byte, while the pixel puts red high. For example, red 0x0000FF
// becomes 0x00FF0000.
uint32_t PixelOf(COLORREF colour) {
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

// A null or unreadable bitmap gives 0 by 0, which the callers treat as failure.
SIZE SizeOf(HBITMAP bitmap) {
    BITMAP b{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof b, &b) == 0) return SIZE{0, 0};
    return SIZE{b.bmWidth, b.bmHeight};
}

}  // namespace

CFlatButton::CFlatButton() {
    // The Colour enum alternates back and fore entries, so even indices get the face colour and
    // odd ones the text colour.
    for (int i = 0; i < kColours; i += 2) {
        colours_[i] = ::GetSysColor(COLOR_BTNFACE);
        colours_[i + 1] = ::GetSysColor(COLOR_BTNTEXT);
    }
}

CFlatButton::~CFlatButton() {
    if (tip_ != nullptr) ::DestroyWindow(tip_);
}

bool CFlatButton::SubclassDlgItem(UINT id, HWND parent) {
    if (!wf::Button::SubclassDlgItem(id, parent)) return false;
    // The button type is read before the style is switched to owner-draw. SWP_FRAMECHANGED makes
    // the new style take effect.
    const DWORD type = Style() & BS_TYPEMASK;
    default_ = type == BS_DEFPUSHBUTTON;
    checkBox_ = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
    ::SetWindowLongPtrA(hwnd_, GWL_STYLE, LONG_PTR((Style() & ~BS_TYPEMASK) | BS_OWNERDRAW));
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void CFlatButton::FreeImages() {
    hoverImage_ = Image();
    normalImage_ = Image();
}

// The bitmap is stored even when this fails, so FreeImages still releases it. Returns 1 for an
// empty size and 2 when no mask can be made.
DWORD CFlatButton::Prepare(HBITMAP bitmap, COLORREF key, Image* out) {
    out->image.Reset(bitmap);
    out->size = SizeOf(bitmap);
    if (out->size.cx <= 0 || out->size.cy <= 0) return 1;
    return wf::MakeTransparentMask(bitmap, key, &out->mask) ? 0 : 2;
}

DWORD CFlatButton::SetHoverBitmaps(HBITMAP hover, COLORREF hoverKey, HBITMAP normal,
                                   COLORREF normalKey) {
    FreeImages();
    // A null hover leaves the button with no faces and counts as success.
    if (hover == nullptr) return 0;
    const SIZE size = SizeOf(hover);
    if (size.cx <= 0 || size.cy <= 0) {
        ::DeleteObject(hover);
        return 1;
    }
    // A made normal face comes from the hover pixels before they are masked.
    if (normal == kNormalDarker || normal == kNormalGrey) {
        std::vector<uint32_t> pixels;
        if (!ReadPixels(hover, size, &pixels)) {
            ::DeleteObject(hover);
            return 1;
        }
        if (normal == kNormalDarker)
            DarkenPixels(pixels.data(), pixels.size(), PixelOf(hoverKey));
        else
            GreyPixels(pixels.data(), pixels.size(), PixelOf(hoverKey));
        // The made face shares the hover key, so the same pixels turn transparent in both faces.
        normal = MakeBitmap(size, pixels);
        normalKey = hoverKey;
    }
    DWORD result = Prepare(hover, hoverKey, &hoverImage_);
    if (result == 0 && normal != nullptr) result = Prepare(normal, normalKey, &normalImage_);
    // The faces are all or nothing: a failed normal face also drops the hover face.
    if (result != 0) FreeImages();
    if (hwnd_ != nullptr) Invalidate();
    return result;
}

void CFlatButton::SetTipText(const char* text, BOOL activate) {
    if (text == nullptr || hwnd_ == nullptr) return;
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = hwnd_;
    // A single tool with id 1 covers the client rectangle as it was when the tool was first added.
    tool.uId = 1;
    tool.lpszText = const_cast<char*>(text);
    if (tip_ == nullptr) {
        tip_ = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                                 nullptr, ::GetModuleHandleA(nullptr), nullptr);
        if (tip_ == nullptr) return;
        ::SendMessageA(tip_, TTM_ACTIVATE, FALSE, 0);
        ::SendMessageA(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    // The first call adds the tool; later calls only replace its text.
    if (::SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0) == 0) {
        tool.rect = ClientRect();
        ::SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        ::SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    ::SendMessageA(tip_, TTM_ACTIVATE, activate, 0);
}

void CFlatButton::SetMenu(HMENU menu, HWND owner) {
    menu_ = menu;
    menuOwner_ = owner;
}

void CFlatButton::SetUrl(const char* url) {
    // Stores at most 259 characters, and null stores an empty string.
    url_ = url == nullptr ? "" : std::string(url).substr(0, 259);
}

void CFlatButton::SetColour(int index, COLORREF colour) {
    // Out-of-range indices are ignored.
    if (index < 0 || index >= kColours) return;
    colours_[index] = colour;
    if (hwnd_ != nullptr) Invalidate();
}

bool CFlatButton::PreTranslateMessage(MSG* msg) {
    if (tip_ != nullptr) ::SendMessageA(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    // A double-click becomes a second press, so quick clicks each count. Returning false lets the
    // message go on to dispatch.
    if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
    return false;
}

}  // namespace plavista
