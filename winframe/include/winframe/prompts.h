// Message boxes and file dialogs go through one seam, so that tests can
// answer them without a modal box ever blocking a run.
#pragma once

#include <string>

#include "winframe/win.h"

namespace wf {

struct FileDialogRequest {
    bool open = true;              // false: save
    std::string defaultName;       // proposed file name
    std::string defaultExtension;  // without the dot; may be empty
    std::string filter;            // "files (*.ini)|*.ini||" form
    std::string path;              // out: the chosen path
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // MessageBox: returns the button pressed (IDOK, ...).
    virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                           UINT type) = 0;
    // True with request->path set when the user chose a file.
    virtual bool FileDialog(HWND owner, FileDialogRequest* request) = 0;
    // True with *path set when the user chose a folder. Prompts that do not
    // answer it cancel, so that no test ever waits on a folder browser.
    virtual bool BrowseFolder(HWND owner, const std::string& title, std::string* path) {
        return false;
    }
};

// The prompts in use: the system's unless a test installed others.
Prompts& CurrentPrompts();
// Installs prompts (not owned); null restores the system's.
void SetPrompts(Prompts* prompts);

// Shortcut for the common case.
inline int ShowMessage(HWND owner, const std::string& text, UINT type = MB_OK,
                       const std::string& caption = std::string()) {
    return CurrentPrompts().MessageBox(owner, text, caption, type);
}

}  // namespace wf
