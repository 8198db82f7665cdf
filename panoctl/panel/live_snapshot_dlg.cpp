/*
 * Shows a snapshot the player delivered as a BMP file, and lets the user save it as a JPEG or
 * dismiss it. SetImage checks the bytes, copies them into a buffer sized for the largest snapshot,
 * and records the header offsets and a time-stamped default name. Without a successful SetImage
 * the preview draws nothing and SaveTo returns -1. The picture static is made owner-draw, so
 * WM_DRAWITEM lets the dialog stretch the pixels into it. Save ends the dialog with IDOK only once
 * the JPEG is written, and Cancel ends it with IDCANCEL.
 */
#include "panel/live_snapshot_dlg.h"

#include <cstring>

#include "panel/panel_resource.h"
#include "panel/skin_buttons.h"
#include "winframe/prompts.h"

namespace panoctl {
namespace {

// tm counts years from 1900 and months from 0, so the SYSTEMTIME fields are shifted here and
// SnapshotFileName shifts them back; milliseconds, which tm lacks, are passed separately.
std::string LocalSnapshotName() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    std::tm t{};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    return SnapshotFileName(t, st.wMilliseconds);
}

}  // namespace

// The buffer is made at full size once, so any size ReadSnapshotPicture accepts fits the copy in
// SetImage.
CLiveSnapshotDlg::CLiveSnapshotDlg()
    : wf::Dialog(IDD_LIVE_SNAPSHOT), buffer_(kSnapshotBufferSize) {}

// The buttons exist only after OnInitDialog; before it both pointers are null, and deleting null
// does nothing.
CLiveSnapshotDlg::~CLiveSnapshotDlg() {
    delete save_;
    delete cancel_;
}

// Clearing the flag first means a rejected image leaves nothing drawn or saved; a negative size is
// refused before it is cast to size_t.
int32_t CLiveSnapshotDlg::SetImage(const uint8_t* data, int32_t size) {
    hasPicture_ = 0;
    SnapshotPicture picture;
    if (size < 0 || !ReadSnapshotPicture(data, static_cast<size_t>(size), &picture)) return -1;
    std::memcpy(buffer_.data(), data, static_cast<size_t>(size));
    picture_ = picture;
    hasPicture_ = 1;
    defaultName_ = LocalSnapshotName();
    return 0;
}

int32_t CLiveSnapshotDlg::SaveTo(const std::string& path) {
    if (!hasPicture_) return -1;
    return writer_.SaveJpegFile(path, 100, buffer_.data() + picture_.pixelOffset, picture_.width,
                                picture_.height);
}

bool CLiveSnapshotDlg::OnInitDialog() {
    save_ = MakeSkinButton(IDC_SNAPSHOT_SAVE, hwnd_, "Save");
    cancel_ = MakeSkinButton(IDC_SNAPSHOT_CANCEL, hwnd_, "Cancel");
    background_.LoadResource(IDB_AREA_BACKGROUND);
    // The picture static is drawn by this dialog.
    HWND picture = Item(IDC_SNAPSHOT_PICTURE);
    ::SetWindowLongPtrA(picture, GWL_STYLE,
                        (::GetWindowLongPtrA(picture, GWL_STYLE) & ~SS_TYPEMASK) | SS_OWNERDRAW);
    Place();
    return true;
}

void CLiveSnapshotDlg::Place() {
    const RECT c = ClientRect();
    // The region's right and bottom edges are exclusive, hence the +1. For a 400 x 300 client: the
    // picture is at (4,4) sized 388 x 250, Save at (55,260), Cancel at (265,260).
    HRGN round = ::CreateRoundRectRgn(0, 0, c.right + 1, c.bottom + 1, 8, 8);
    if (::SetWindowRgn(hwnd_, round, TRUE) == 0) ::DeleteObject(round);  // the system owns it
    ::MoveWindow(Item(IDC_SNAPSHOT_PICTURE), 4, 4, c.right - 12, c.bottom - 50, TRUE);
    ::MoveWindow(Item(IDC_SNAPSHOT_SAVE), 55, c.bottom - 40, 75, 31, TRUE);
    ::MoveWindow(Item(IDC_SNAPSHOT_CANCEL), c.right - 135, c.bottom - 40, 75, 31, TRUE);
}

void CLiveSnapshotDlg::Paint() {
    wf::PaintDc dc(hwnd_);
    dc.DrawBitmapStretched(background_, ClientRect());
}

void CLiveSnapshotDlg::DrawPicture(const DRAWITEMSTRUCT& item) const {
    if (!hasPicture_) return;
    // Headers and pixels at the offsets that SetImage checked.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(buffer_.data() + picture_.infoOffset);
    const RECT& r = item.rcItem;
    // Halftone stretching needs the brush origin reset after the mode is set; the old mode is put
    // back because the DC belongs to the control's drawing.
    const int mode = ::SetStretchBltMode(item.hDC, HALFTONE);
    ::SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    ::StretchDIBits(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0,
                    picture_.width, picture_.height, buffer_.data() + picture_.pixelOffset, info,
                    DIB_RGB_COLORS, SRCCOPY);
    ::SetStretchBltMode(item.hDC, mode);
}

void CLiveSnapshotDlg::OnSave() {
    wf::FileDialogRequest request;
    request.open = false;
    request.defaultName = defaultName_;
    request.defaultExtension = "jpg";
    request.filter = "Jpeg files (*.jpg,*.jpeg,*jpe)|*.jpg;*.jpeg;*.jpe|All(*.*)|*.*||";
    if (!wf::CurrentPrompts().FileDialog(hwnd_, &request)) return;  // the preview stays
    if (SaveTo(request.path) != 0) {
        // A picture that was not saved is said so, and the preview stays
        // open for another place or a cancel.
        wf::ShowMessage(hwnd_, "The picture could not be saved.", MB_OK | MB_ICONWARNING,
                        "Warning");
        return;
    }
    EndDialog(IDOK);
}

bool CLiveSnapshotDlg::OnCommand(UINT id, UINT, HWND) {
    switch (id) {
        case IDC_SNAPSHOT_SAVE:
            OnSave();
            return true;
        case IDC_SNAPSHOT_CANCEL:
            EndDialog(IDCANCEL);
            return true;
        default:
            return false;
    }
}

bool CLiveSnapshotDlg::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_PAINT:
            Paint();
            return true;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
            // Draw requests for other controls go on to the base dialog.
            if (item->CtlID != IDC_SNAPSHOT_PICTURE) break;
            DrawPicture(*item);
            m.result = TRUE;
            return true;
        }
        case WM_LBUTTONDOWN:
            // The whole dialog drags like a caption.
            ::ReleaseCapture();
            ::PostMessageA(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, m.lParam);
            return true;
        default:
            break;
    }
    return wf::Dialog::OnMessage(m);
}

}  // namespace panoctl
