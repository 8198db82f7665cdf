/*
 * Shows a snapshot image in a skinned dialog and saves it as a JPEG. SetImage checks the bytes
 * with ReadSnapPicture and copies them into buffer_. DrawPicture and Save both read the image
 * through the layout kept in picture_. The picture control's WM_DRAWITEM arrives here and scales
 * the image into the control. The save button writes the file into the capture folder from the
 * settings, under a name built from the local time, and then closes the dialog whatever the
 * outcome.
 */
#include "snapshot_dlg.h"

#include <cstring>

#include "language.h"
#include "plavista/open_rules.h"
#include "plavista/resource.h"
#include "player_settings.h"
#include "winframe/prompts.h"

namespace plavista {
namespace {

// The name is built only from the local time, down to the second.
std::string NowCaptureName() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return CaptureFileName(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

}  // namespace

CSnapshotDlg::CSnapshotDlg(HWND parent)
    : CSkinDialog(IDD_SNAPSHOT, parent), buffer_(kSnapBufferSize) {}

int CSnapshotDlg::SetImage(const uint8_t* data, int length) {
    SnapPicture picture;
    // A negative length, or bytes that ReadSnapPicture rejects, leave buffer_, picture_ and
    // hasImage_ unchanged.
    if (length < 0 || !ReadSnapPicture(data, static_cast<size_t>(length), &picture)) return -1;
    std::memcpy(buffer_.data(), data, static_cast<size_t>(length));
    length_ = length;
    picture_ = picture;
    hasImage_ = true;
    // Before the dialog exists there is nothing to repaint; the stored image is drawn once the
    // control paints.
    if (hwnd_ != nullptr) ::InvalidateRect(Item(IDC_SNAP_PICTURE), nullptr, FALSE);
    return 0;
}

bool CSnapshotDlg::OnInitDialog() {
    // Must come first: kind 1 fixes the 432 x 421 size that LayoutEdges and the close button are
    // placed against.
    InitSkin(1);
    LayoutEdges(1);
    SkinTextButton(save_, IDC_SNAP_SAVE, hwnd_, 139, 389, "IDS_BTN_SAVE");
    SkinTextButton(cancel_, IDCANCEL, hwnd_, 217, 389, "IDS_BTN_CLEAR");
    SetDialogTitle(GetLangText("IDS_CAPTURE_TITLE"));
    ::MoveWindow(Item(IDC_SNAP_PICTURE), 5, 36, 422, 345, TRUE);
    return true;
}

// Always clears the area to black first, so with no image the control shows plain black.
void CSnapshotDlg::DrawPicture(const DRAWITEMSTRUCT& item) const {
    const RECT& r = item.rcItem;
    wf::Dc target(item.hDC);
    target.FillSolidRect(r, RGB(0, 0, 0));
    if (!hasImage_) return;
    // A bitmap of the screen's kind from the headers and pixels SetImage
    // checked, stretched over the whole area.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(buffer_.data() + 14);
    // Reads the bitmap info that starts 14 bytes into the stored snapshot. The pixels start at
    // picture_.pixelOffset.
    wf::Bitmap picture(::CreateDIBitmap(item.hDC, &info->bmiHeader, CBM_INIT,
                                        buffer_.data() + picture_.pixelOffset, info,
                                        DIB_RGB_COLORS));
    if (!picture) return;
    wf::CompatibleDc source(item.hDC);
    wf::SelectGuard keep(source, picture);
    // Uses HALFTONE for smoother scaling, which needs the brush origin reset afterwards. The
    // previous mode is restored when drawing ends.
    const int mode = ::SetStretchBltMode(item.hDC, HALFTONE);
    ::SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    target.StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, source, 0, 0,
                      picture_.width, picture_.height);
    ::SetStretchBltMode(item.hDC, mode);
}

bool CSnapshotDlg::Save() {
    const std::string failed = GetLangText("IDS_ERR_SAVEFILE");
    PlayerSettings* settings = SettingsAbove(hwnd_, 1);
    if (!hasImage_ || settings == nullptr) {
        wf::ShowMessage(hwnd_, failed, MB_OK | MB_ICONWARNING, "INFO");
        return false;
    }
    char folder[260] = {};
    settings->GetCaptureDir(folder);
    folder[sizeof folder - 1] = '\0';
    // JoinPath gives no value when the folder and the name together would not fit.
    const auto path = JoinPath(folder, NowCaptureName());
    if (!path) {
        // The joined name would not fit a path: nothing is cut or written.
        lastSave_.clear();
        wf::ShowMessage(hwnd_, failed + "\n" + folder, MB_OK | MB_ICONWARNING, "INFO");
        return false;
    }
    // Set before writing, so a failed write still reports the path that was tried.
    lastSave_ = *path;
    if (writer_.SaveJpegFile(*path, 100, buffer_.data() + picture_.pixelOffset, picture_.width,
                             picture_.height) != 0) {
        wf::ShowMessage(hwnd_, failed + "\n" + *path, MB_OK | MB_ICONWARNING, "INFO");
        return false;
    }
    return true;
}

bool CSnapshotDlg::OnCommand(UINT id, UINT, HWND) {
    if (id != IDC_SNAP_SAVE) return false;
    // Save's result is ignored: the dialog ends with IDOK after any attempt, the user having
    // already been warned on failure.
    Save();
    EndDialog(IDOK);
    return true;
}

bool CSnapshotDlg::OnMessage(wf::Message& m) {
    // For WM_DRAWITEM, wParam is the id of the control to draw.
    if (m.id == WM_DRAWITEM && m.wParam == IDC_SNAP_PICTURE) {
        DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam));
        m.result = TRUE;
        return true;
    }
    return CSkinDialog::OnMessage(m);
}

}  // namespace plavista
