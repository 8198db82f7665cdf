// CSnapshotDlg: the preview of a snapshot taken while a file plays. It
// shows the picture scaled into its area and saves it as a JPEG file named
// by the current time in the main window's capture folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jpeg_file.h"
#include "plavista/snap_bmp.h"
#include "skin_dialog.h"

namespace plavista {

class CSnapshotDlg : public CSkinDialog {
public:
    // parent: the main window, which owns the dialog and whose capture
    // folder a save uses (may be null: nothing can then be saved).
    explicit CSnapshotDlg(HWND parent);

    // 0 when the bytes are a snapshot whose headers lie inside them (the
    // picture's size is read here); -1 otherwise, the previous image kept.
    int SetImage(const uint8_t* data, int length);
    bool HasImage() const { return hasImage_; }
    int PictureWidth() const { return picture_.width; }
    int PictureHeight() const { return picture_.height; }
    // The path the last save wrote or tried, empty before one.
    const std::string& LastSavePath() const { return lastSave_; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnMessage(wf::Message& m) override;

private:
    void DrawPicture(const DRAWITEMSTRUCT& item) const;
    // Writes the picture; false (the user told why) when nothing was saved.
    bool Save();

    std::vector<uint8_t> buffer_;
    int length_ = 0;
    bool hasImage_ = false;
    SnapPicture picture_;
    qxjpeg::JpegFileWriter writer_;
    CSkinButton save_, cancel_;
    std::string lastSave_;
};

}  // namespace plavista
