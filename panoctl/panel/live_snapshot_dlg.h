// The snapshot preview: shows the picture the control took of the active
// channel, scaled to its picture area, and saves it as a JPEG file under a
// time-stamped name the user may change, or discards it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jpeg_file.h"
#include "panel/panel_texts.h"
#include "winframe/dialog.h"
#include "winframe/gdi.h"

class CSkinButton;

namespace panoctl {

class CLiveSnapshotDlg : public wf::Dialog {
public:
    CLiveSnapshotDlg();
    ~CLiveSnapshotDlg() override;

    // 0 when the picture was taken; -1 for no data, a size outside
    // 55..kSnapshotBufferSize or a BMP whose headers point outside its bytes.
    int32_t SetImage(const uint8_t* data, int32_t size);
    const std::string& DefaultName() const { return defaultName_; }
    // Saves the picture as JPEG (quality 100); 0 or the writer's -1.
    int32_t SaveTo(const std::string& path);

protected:
    bool OnInitDialog() override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void Place();
    void Paint();
    void DrawPicture(const DRAWITEMSTRUCT& item) const;
    void OnSave();

    std::vector<uint8_t> buffer_;
    int32_t hasPicture_ = 0;
    SnapshotPicture picture_;
    std::string defaultName_;
    wf::Bitmap background_;
    qxjpeg::JpegFileWriter writer_;
    CSkinButton* save_ = nullptr;
    CSkinButton* cancel_ = nullptr;
};

}  // namespace panoctl
