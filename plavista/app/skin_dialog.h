// CSkinDialog: the base of the player's secondary dialogs. It paints a
// background bitmap, rounds its outline, drags by its top strip, skins its
// close button and title, and keeps Escape from closing it (only its buttons
// do). The dialog is owned by the window given at construction.
#pragma once

#include <string>

#include "widgets/skin_button.h"
#include "winframe/dialog.h"
#include "winframe/gdi.h"

namespace plavista {

class CSkinDialog : public wf::Dialog {
public:
    CSkinDialog(UINT templateId, HWND parent) : wf::Dialog(templateId), parent_(parent) {}

    HWND OwnerWindow() const { return parent_; }
    // Runs the dialog modally for its owner (through the prompts seam).
    INT_PTR RunModal();

    BOOL InitSkin(int kind);
    // Kind 1 and 2 are the preview's and the settings' backgrounds at their
    // fixed sizes; any other value names a bitmap whose own size is taken.
    // Without a readable bitmap the window keeps its template size, so it
    // never shrinks to nothing.
    void SetSkinKind(int kind);
    void SetupCloseButton();
    void SetDialogTitle(const std::string& text);
    void LayoutEdges(int kind);

    SIZE SkinSize() const { return SIZE{width_, height_}; }
    bool HasBackground() const { return static_cast<bool>(background_); }
    CSkinButton& CloseButton() { return close_; }

    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnMessage(wf::Message& m) override;

private:
    void PaintBackground();
    bool OnCtlColor(wf::Message& m);

    HWND parent_;
    wf::Bitmap background_;
    int width_ = 0, height_ = 0;
    CSkinButton close_;
    wf::Font titleFont_;
};

// Skins a template's push button as the dialogs' and pages' 65 x 21 text
// button at (x, y), captioned with the language text of key.
void SkinTextButton(CSkinButton& button, UINT id, HWND parent, int x, int y, const char* key);

}  // namespace plavista
