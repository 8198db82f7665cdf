/*
 * Routes message boxes, file dialogs and folder pickers through a replaceable Prompts object. By
 * default this is the system implementation. SetPrompts swaps in another object (a null argument
 * restores the system one), and every caller reaches the active object through CurrentPrompts. The
 * pointer is a plain global with no locking.
 */
#include "winframe/prompts.h"

#include <shlobj.h>

#include <vector>

namespace wf {
namespace {

class SystemPrompts : public Prompts {
public:
    int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                   UINT type) override {
        // An empty caption is passed as null so the system uses its default title.
        return ::MessageBoxA(owner, text.c_str(), caption.empty() ? nullptr : caption.c_str(),
                             type);
    }

    bool FileDialog(HWND owner, FileDialogRequest* request) override {
        // "a|b||" filters become the NUL-separated list the system wants.
        std::string filter = request->filter;
        for (char& c : filter) {
            if (c == '|') c = '\0';
        }
        filter.push_back('\0');
        std::vector<char> path(MAX_PATH, '\0');
        // The default name is cut to MAX_PATH-1 characters, so a terminating NUL always remains.
        request->defaultName.copy(path.data(), path.size() - 1);
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrFile = path.data();
        ofn.nMaxFile = static_cast<DWORD>(path.size());
        ofn.lpstrDefExt =
            request->defaultExtension.empty() ? nullptr : request->defaultExtension.c_str();
        // OFN_NOCHANGEDIR keeps the process's current directory from following the user's
        // browsing. Open requires an existing file; save asks before overwriting one.
        ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                    (request->open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
        BOOL ok = request->open ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
        if (!ok) return false;
        request->path = path.data();
        return true;
    }

    bool BrowseFolder(HWND owner, const std::string& title, std::string* path) override {
        std::vector<char> chosen(MAX_PATH, '\0');
        BROWSEINFOA info{};
        info.hwndOwner = owner;
        info.pszDisplayName = chosen.data();
        info.lpszTitle = title.c_str();
        info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        // Returns null when the user cancels. The returned item list is freed with CoTaskMemFree
        // whether or not a path was found.
        LPITEMIDLIST item = ::SHBrowseForFolderA(&info);
        if (item == nullptr) return false;
        // Fails for items outside the file system, such as virtual folders.
        const bool named = ::SHGetPathFromIDListA(item, chosen.data()) != FALSE;
        ::CoTaskMemFree(item);
        if (!named) return false;
        *path = chosen.data();
        return true;
    }
};

SystemPrompts gSystem;
Prompts* gCurrent = &gSystem;

}  // namespace

Prompts& CurrentPrompts() {
    return *gCurrent;
}

void SetPrompts(Prompts* prompts) {
    gCurrent = prompts != nullptr ? prompts : &gSystem;
}

}  // namespace wf
