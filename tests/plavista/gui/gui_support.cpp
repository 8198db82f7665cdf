/*
 * Provides the helpers the window tests share. TestPrompts answers each prompt from its public
 * fields and records what was asked. PumpUntil and SaveScreenshot both run the framework's
 * pending-message pump. TestBmp builds a whole BMP file in memory. SaveScreenshot uses WindowsPath
 * to turn the shots folder into the Z: form it opens.
 */
#include "gui_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "winframe/app.h"
#include "winframe/gdi.h"

namespace plavista {

int TestPrompts::MessageBox(HWND, const std::string& text, const std::string& caption, UINT) {
    boxes.push_back(caption + ":" + text);
    return IDOK;
}

bool TestPrompts::FileDialog(HWND, wf::FileDialogRequest* request) {
    if (chosen.empty()) return false;
    request->path = chosen;
    return true;
}

bool TestPrompts::BrowseFolder(HWND, const std::string&, std::string* path) {
    if (folder.empty()) return false;
    *path = folder;
    return true;
}

// running points at the dialog only for the length of the call and is cleared on every path. A
// failed modeless creation yields -1. Otherwise the result stays 0, and whatever onDialog left
// open is ended with IDCANCEL.
INT_PTR TestPrompts::RunDialog(wf::Dialog& dialog, HWND owner) {
    dialogs.push_back(dialog.TemplateId());
    running = &dialog;
    INT_PTR result = 0;
    if (realModal) {
        result = dialog.DoModal(owner);
    } else if (!dialog.CreateModeless(owner)) {
        result = -1;
    } else {
        if (onDialog) onDialog(dialog);
        if (dialog.Handle() != nullptr) dialog.EndDialog(IDCANCEL);
    }
    running = nullptr;
    return result;
}

bool PumpUntil(const std::function<bool()>& done, DWORD limit) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
        if (::GetTickCount() - start > limit) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        wf::PumpPending();
    }
    return true;
}

std::string WindowsPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/') c = '\\';
    // For example, "/tmp/shots/a.bmp" becomes "Z:\tmp\shots\a.bmp".
    return "Z:" + unixPath;
}

void SaveScreenshot(HWND window, const std::string& name) {
    ::UpdateWindow(window);
    wf::PumpPending();
    std::vector<unsigned char> bmp;
    // A failed ASSERT here returns only from this function, not from the calling test.
    ASSERT_TRUE(wf::WindowPictureBmp(window, &bmp));
    const std::string path = WindowsPath(PLAVISTA_SHOTS "/" + name);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);
}

std::vector<uint8_t> TestBmp(int w, int h) {
    // Each row is padded to a multiple of 4 bytes: w=5 gives 15 bytes, and (15+3)/4*4 = 16.
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. The vector starts
    // zeroed, so the padding and any unset header fields are 0.
    std::vector<uint8_t> b(54 + stride * size_t(h), 0);
    // Writes v little-endian, low byte first.
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Bytes are stored blue, green, red. Blue ramps with x, green with y, and red stays at
            // 160. For w=64 and x=32, blue is 32*255/64 = 127.
            uint8_t* p = &b[54 + stride * size_t(y) + size_t(x) * 3];
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = 160;
        }
    }
    return b;
}

}  // namespace plavista
