// tunora-pager OUTPUT_PREFIX: finds the running tuning program's main
// dialog (the top-level dialog holding the page tree), selects each tree
// item in turn, which makes the program read that page from the board, and
// saves the dialog's picture as OUTPUT_PREFIX-NN.bmp. Exit status 0 when
// every page was saved, 1 otherwise.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "winframe/gdi.h"

namespace {

constexpr int kTreeId = 1007;
constexpr int kMaxPages = 32;

BOOL CALLBACK TakeProgram(HWND hwnd, LPARAM out) {
    if (::GetDlgItem(hwnd, kTreeId) == nullptr) return TRUE;
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
}

HWND FindProgram() {
    HWND found = nullptr;
    ::EnumWindows(TakeProgram, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool SaveBitmap(HWND hwnd, const std::string& path) {
    std::vector<unsigned char> picture;
    if (!wf::WindowPictureBmp(hwnd, &picture)) return false;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(picture.data(), 1, picture.size(), out) == picture.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tunora-pager OUTPUT_PREFIX\n");
        return 2;
    }
    HWND program = nullptr;
    for (int i = 0; i < 100 && program == nullptr; ++i) {
        program = FindProgram();
        if (program == nullptr) ::Sleep(100);
    }
    if (program == nullptr) {
        std::fprintf(stderr, "tunora-pager: no tuning program window\n");
        return 1;
    }
    HWND tree = ::GetDlgItem(program, kTreeId);
    ::SetForegroundWindow(program);
    int saved = 0, pages = 0;
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (; item != nullptr && pages < kMaxPages; ++pages) {
        // Returns once the program has read the page from the board.
        ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        ::RedrawWindow(program, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::Sleep(500);
        char path[MAX_PATH];
        std::snprintf(path, sizeof(path), "%s-%02d.bmp", argv[1], pages + 1);
        if (SaveBitmap(program, path)) ++saved;
        std::printf("tunora-pager: page %d -> %s\n", pages + 1, path);
        item = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    }
    return pages > 0 && saved == pages ? 0 : 1;
}
