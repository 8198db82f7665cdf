/*
 * Wraps GDI bitmaps, fonts and device contexts, and builds the drawing helpers on top of them.
 * MemoryDc double-buffers painting: it draws into an off-screen bitmap that shares the target's
 * coordinates and copies the result back when it is destroyed. MakeTransparentMask and
 * DrawTransparent work as a pair: the first builds a monochrome mask from a key colour and
 * blackens those pixels in the source image, and the second ANDs the mask onto the destination and
 * then ORs the image. WindowPictureBmp copies the screen area under a window into the bytes of a
 * 24-bit BMP file.
 */
#include "winframe/gdi.h"

#include "bmp_file.h"
#include "winframe/app.h"

namespace wf {

// Loads from ResourceInstance(), not the executable, and reports success by whether a handle
// resulted.
bool Bitmap::LoadResource(UINT id) {
    Reset(static_cast<HBITMAP>(::LoadImageA(ResourceInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP,
                                            0, 0, LR_DEFAULTCOLOR)));
    return handle_ != nullptr;
}

bool Bitmap::CreateCompatible(HDC dc, int width, int height) {
    Reset(::CreateCompatibleBitmap(dc, width, height));
    return handle_ != nullptr;
}

// One plane at one bit per pixel gives the mask format that MakeTransparentMask fills.
bool Bitmap::CreateMonochrome(int width, int height) {
    Reset(::CreateBitmap(width, height, 1, 1, nullptr));
    return handle_ != nullptr;
}

SIZE Bitmap::Size() const {
    BITMAP info{};
    // A null handle or a failed GetObjectA both yield a 0 by 0 size.
    if (handle_ == nullptr || ::GetObjectA(handle_, sizeof(info), &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// Height is passed as the first CreateFontA argument and width as 0, so the system picks a width
// that matches the aspect ratio.
Font Font::Create(const char* face, int height, int weight, bool underline) {
    return Font(::CreateFontA(height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_SWISS, face));
}

// ExtTextOutA with ETO_OPAQUE and no text paints the rectangle in the background colour, so the
// colour is swapped in and then restored.
void Dc::FillSolidRect(const RECT& r, COLORREF colour) const {
    COLORREF old = ::SetBkColor(dc_, colour);
    ::ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc_, old);
}

// Measures a single line in the font currently selected into the DC.
SIZE Dc::TextExtent(const char* text) const {
    SIZE size{};
    ::GetTextExtentPoint32A(dc_, text, static_cast<int>(::lstrlenA(text)), &size);
    return size;
}

// Scales the whole bitmap into r; COLORONCOLOR drops eliminated pixel rows instead of blending
// them.
void Dc::DrawBitmapStretched(HBITMAP bitmap, const RECT& r) const {
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof(info), &info) == 0) return;
    CompatibleDc source(dc_);
    SelectGuard select(source, bitmap);
    ::SetStretchBltMode(dc_, COLORONCOLOR);
    StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, source, 0, 0, info.bmWidth,
               info.bmHeight);
}

void Dc::DrawBitmapFit(HBITMAP bitmap, const RECT& r) const {
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof(info), &info) == 0) return;
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    // Bitmaps that fit the rectangle in both dimensions are stretched to fill it; otherwise they
    // are drawn unscaled and cropped from the top-left. For example, a 100x50 bitmap in an 80x60
    // rectangle takes the second path and copies 80x50 pixels.
    if (w >= info.bmWidth && h >= info.bmHeight) {
        DrawBitmapStretched(bitmap, r);
        return;
    }
    CompatibleDc source(dc_);
    SelectGuard select(source, bitmap);
    BitBlt(r.left, r.top, w < info.bmWidth ? w : info.bmWidth,
           h < info.bmHeight ? h : info.bmHeight, source, 0, 0);
}

// Printers and metafiles are drawn into directly, because an off-screen bitmap would lose their
// resolution or their recorded commands.
MemoryDc::MemoryDc(HDC target, const RECT& rect, COLORREF fill) : target_(target), rect_(rect) {
    const int technology = ::GetDeviceCaps(target, TECHNOLOGY);
    if (technology == DT_RASPRINTER || technology == DT_METAFILE) {
        dc_ = target;
        return;
    }
    // A zero or negative size is raised to 1 pixel so the bitmap can still be created.
    dc_ = ::CreateCompatibleDC(target);
    int w = rect.right - rect.left;
    int h = rect.bottom - rect.top;
    bitmap_.CreateCompatible(target, w > 0 ? w : 1, h > 0 ? h : 1);
    previous_ = ::SelectObject(dc_, bitmap_);
    ::SetWindowOrgEx(dc_, rect.left, rect.top, nullptr);
    // Without a fill colour, the current target pixels are copied in, so areas the caller does not
    // paint stay as they were.
    if (fill != CLR_INVALID) {
        FillSolidRect(rect, fill);
    } else {
        ::BitBlt(dc_, rect.left, rect.top, w, h, target, rect.left, rect.top, SRCCOPY);
    }
}

// Copies the buffer back over the same rectangle, then puts back the original selection before
// deleting the DC.
MemoryDc::~MemoryDc() {
    if (Direct()) return;  // borrowed, not ours to delete
    ::BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top,
             dc_, rect_.left, rect_.top, SRCCOPY);
    ::SelectObject(dc_, previous_);
    ::DeleteDC(dc_);
}

// GetPixel returns CLR_INVALID for points outside the bitmap.
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    CompatibleDc dc;
    SelectGuard select(dc, bitmap);
    return ::GetPixel(dc, x, y);
}

// Changes the source bitmap in place: pixels of the key colour are turned black so that
// DrawTransparent's OR leaves the destination showing through there.
bool MakeTransparentMask(HBITMAP bitmap, COLORREF key, Bitmap* mask) {
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof(info), &info) == 0) return false;
    if (!mask->CreateMonochrome(info.bmWidth, info.bmHeight)) return false;
    CompatibleDc image;
    CompatibleDc monochrome;
    SelectGuard selectImage(image, bitmap);
    SelectGuard selectMask(monochrome, mask->Get());
    // Colour to monochrome: pixels of the background colour become 1.
    ::SetBkColor(image, key);
    ::BitBlt(monochrome, 0, 0, info.bmWidth, info.bmHeight, image, 0, 0, SRCCOPY);
    // Monochrome to colour: 1 becomes the background colour (black) and 0
    // the text colour (white), so AND blackens exactly the key pixels.
    ::SetTextColor(image, RGB(255, 255, 255));
    ::SetBkColor(image, RGB(0, 0, 0));
    ::BitBlt(image, 0, 0, info.bmWidth, info.bmHeight, monochrome, 0, 0, SRCAND);
    return true;
}

// The mask is ANDed with black text and a white background. Key pixels (mask 1) become white and
// keep the destination; all other pixels become black and clear it. The image is then ORed in, and
// its blackened key pixels change nothing. The DC's colours and selection are restored afterwards.
void DrawTransparent(HDC dc, int x, int y, HBITMAP bitmap, HBITMAP mask) {
    BITMAP info{};
    if (bitmap == nullptr || mask == nullptr || ::GetObjectA(bitmap, sizeof(info), &info) == 0) {
        return;
    }
    CompatibleDc source(dc);
    HGDIOBJ previous = ::SelectObject(source, mask);
    COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
    ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCAND);
    ::SelectObject(source, bitmap);
    ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCPAINT);
    ::SelectObject(source, previous);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
}

// Copies from the screen DC, so whatever is on screen over the window rectangle is captured too.
bool WindowPictureBmp(HWND hwnd, std::vector<unsigned char>* file) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    const qxbmp::BmpShape shape{w, h, 24, false};
    // A positive height makes GetDIBits write bottom-up rows, which is the order a BMP file stores
    // them.
    BITMAPINFOHEADER info{sizeof(info), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // GetDIBits pads each 24-bit row to four bytes, so the buffer size comes from BmpImageBytes
    // for the same shape.
    std::vector<unsigned char> pixels(qxbmp::BmpImageBytes(shape));
    const int rows = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(),
                                 reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // If fewer rows were read, the function returns false and leaves *file unchanged.
    if (rows != h) return false;
    *file = qxbmp::BmpFile(shape, pixels.data());
    return true;
}

}  // namespace wf
