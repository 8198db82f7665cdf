// The live panel's detection set-up pages: the page controls under the
// video, the camera's records read and drawn as regions, regions moved with
// the mouse, and Apply; the picture page sends each slider as it is let go.
#include "channels/channel_manager.h"
#include "panel/live_panel_dlg.h"
#include "panel/pane_geometry.h"
#include "panel/pane_manager.h"
#include "panel/panel_messages.h"
#include "panel/panel_resource.h"
#include "panel/video_pane.h"
#include "window_place.h"

namespace panoctl {
namespace {

// Page kind 7 is the picture page: four sensitivity-row sliders with picture captions, no check
// boxes and no Apply.
constexpr int32_t kPagePicture = 7;
// Region r's sensitivity and threshold sliders; their value labels are
// 256 + r and 260 + r.
constexpr UINT kSensitivitySlider[kMaxRegions] = {214, 216, 215, 217};
// Slider maps ids 214..217 to sliders_[0..3] and 222..225 to sliders_[4..7]. So region 1's
// sensitivity slider, 216, is sliders_[2].
constexpr UINT kThresholdSlider[kMaxRegions] = {222, 223, 224, 225};
constexpr const char* kPictureCaptions[kMaxRegions] = {"Lighteness", "Contrast", "Chroma",
                                                       "Saturation"};

// height is the number of pixels reserved under the video; ShowSetupPage copies it into
// setupHeight_.
struct PageShape {
    int32_t checks;      // check boxes 239.. shown
    int32_t sliderRows;  // 0 none, 1 sensitivity only, 2 both
    int32_t sliders;     // sliders shown per row
    int32_t rangeMax;    // slider range 0..rangeMax
    int32_t height;
};

// Example: kind 2 shows one check box and only region 0's sensitivity slider, with range 0..3, in
// 110 px. Kind 0 and any unknown kind hide the page with height 0.
PageShape ShapeOf(int32_t kind) {
    switch (kind) {
        case 1:
            return {4, 2, 4, 99, 155};
        case 2:
            return {1, 1, 1, 3, 110};
        case 3:
            return {4, 0, 0, 99, 45};
        case 4:
        case 5:
        case 6:
            return {1, 0, 0, 99, 45};
        case kPagePicture:
            return {0, 1, 4, 100, 75};
        default:
            return {0, 0, 0, 99, 0};
    }
}

// The region whose sensitivity (or threshold) slider this is; -1 for none.
int32_t RegionOfSlider(UINT id, bool* threshold) {
    // threshold is written only on a match, so callers initialise it.
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        if (kSensitivitySlider[r] == id || kThresholdSlider[r] == id) {
            *threshold = kThresholdSlider[r] == id;
            return r;
        }
    }
    return -1;
}

UINT ValueLabelOf(UINT slider) {
    bool threshold = false;
    const int32_t r = RegionOfSlider(slider, &threshold);
    // Example: threshold slider 223 is region 1, so its label is IDC_VALUE_FIRST + kMaxRegions +
    // 1. Ids that are not sliders give 0.
    return r < 0 ? 0 : UINT(IDC_VALUE_FIRST + r + (threshold ? kMaxRegions : 0));
}

void ShowControl(HWND dialog, UINT id, bool show) {
    ::ShowWindow(::GetDlgItem(dialog, int(id)), show ? SW_SHOW : SW_HIDE);
}

void Place(HWND dialog, UINT id, int x, int y, int w, int h) {
    PlaceWindow(::GetDlgItem(dialog, int(id)), x, y, w, h);
}

// Measures the control's current text, up to 63 characters, in the control's own font, and gives
// 60 when no DC is available. The old font is selected back before the DC is released.
int TextWidth(HWND control) {
    char text[64] = {};
    ::GetWindowTextA(control, text, sizeof text);
    HDC dc = ::GetDC(control);
    if (dc == nullptr) return 60;
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, int(strnlen(text, sizeof text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size.cx;
}

}  // namespace

// Gives null for any other id. Callers that dereference the result pass only ids from the two
// slider tables.
CBitmapSlider* CLivePanelDlg::Slider(UINT id) {
    if (id >= 214 && id <= 217) return &sliders_[id - 214];
    if (id >= 222 && id <= 225) return &sliders_[id - 222 + 4];
    return nullptr;
}

// Needs hwnd_ set, since each slider subclasses its dialog item. It ends by showing page 0, which
// hides every set-up control and sets the page height to 0.
void CLivePanelDlg::SkinSetupControls() {
    for (UINT id : {214u, 215u, 216u, 217u, 222u, 223u, 224u, 225u}) {
        CBitmapSlider* slider = Slider(id);
        slider->SubclassDlgItem(int(id), hwnd_);
        slider->SetRange(0, 99, FALSE);
        slider->SetChannelBitmaps(IDB_SLIDER_CHANNEL, IDB_SLIDER_ACTIVE, FALSE, 0, 0, 0);
        slider->SetThumbBitmaps(IDB_SLIDER_THUMB, 0, TRUE, 0xFF000000, 0, 0);
        slider->ShowFocusRect(FALSE, FALSE);
    }
    int32_t height = 0;
    ShowSetupPage(0, &height);
}

// Moves the thumb and writes the number into the slider's value label. An id that has no label
// only moves the thumb.
void CLivePanelDlg::SetSliderValue(UINT id, int32_t value) {
    if (CBitmapSlider* slider = Slider(id)) slider->SetPos(value);
    const UINT label = ValueLabelOf(id);
    if (label != 0) ::SetDlgItemTextA(hwnd_, int(label), std::to_string(value).c_str());
}

void CLivePanelDlg::ShowRegionValues(int32_t region, int32_t sensitivity, int32_t threshold) {
    SetSliderValue(kSensitivitySlider[region], sensitivity);
    SetSliderValue(kThresholdSlider[region], threshold);
}

int32_t CLivePanelDlg::ShowSetupPage(int32_t kind, int32_t* height) {
    if (height != nullptr) *height = 0;
    if (!initialised_) return kPanelErrNoPanel;
    // setupKind_ is stored first because LayoutSetupControls, reached through LayoutArea, reads
    // it.
    setupKind_ = kind;
    const PageShape shape = ShapeOf(kind);
    const bool picture = kind == kPagePicture;
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        // Example: kind 1 shows both rows for all four regions, while kind 7 shows the sensitivity
        // row only.
        const bool sensitivity = shape.sliderRows >= 1 && r < shape.sliders;
        const bool threshold = shape.sliderRows >= 2 && r < shape.sliders;
        ShowControl(hwnd_, IDC_REGION_FIRST + r, r < shape.checks);
        ::SetDlgItemTextA(hwnd_, IDC_CAPTION_FIRST + r,
                          picture ? kPictureCaptions[r] : "Sensitivity");
        ShowControl(hwnd_, IDC_CAPTION_FIRST + r, sensitivity);
        ShowControl(hwnd_, IDC_THRESHOLD_CAPTION_FIRST + r, threshold);
        ShowControl(hwnd_, kSensitivitySlider[r], sensitivity);
        ShowControl(hwnd_, kThresholdSlider[r], threshold);
        ShowControl(hwnd_, IDC_VALUE_FIRST + r, sensitivity);
        ShowControl(hwnd_, IDC_VALUE_FIRST + kMaxRegions + r, threshold);
        Slider(kSensitivitySlider[r])->SetRange(0, shape.rangeMax, FALSE);
        Slider(kThresholdSlider[r])->SetRange(0, shape.rangeMax, FALSE);
    }
    // Pages 1-6 send their settings through Apply only, so they show it.
    ShowControl(hwnd_, IDC_APPLY, kind >= 1 && kind < kPagePicture);
    ShowControl(hwnd_, IDC_SETUP_AREA, shape.height > 0);
    // Showing page 1 toggles alarm display bit 0 and page 2 toggles bit 1, every time the page is
    // shown.
    if (kind == 1) alarm_.Toggle(0);
    if (kind == 2) alarm_.Toggle(1);
    // setupHeight_ must be set before LayoutArea, which sizes the video area and the page from it.
    setupHeight_ = shape.height;
    if (height != nullptr) *height = shape.height;
    const int32_t active = GetActiveChannel();
    // Kinds 1..7 put the active pane into drawing mode, and any other kind takes it out.
    if (panes_ && active >= 0) panes_->SetPaneDrawingMode(active, kind >= 1 && kind <= 7 ? 1 : 0);
    LayoutArea();
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    return 0;
}

void CLivePanelDlg::LayoutSetupControls() {
    const RECT c = ClientRect();
    // Column width is the caption width plus 10, with columns w + 43 apart. Example: a 50 px
    // caption gives w 60 and region 2 at left + 226. The picture page has no check row, so its
    // captions start at row 16.
    const int page = c.bottom - setupHeight_;
    Place(hwnd_, IDC_SETUP_AREA, c.left, page, c.right - c.left, setupHeight_);
    const int w = TextWidth(Item(IDC_CAPTION_FIRST)) + 10;
    const bool picture = setupKind_ == kPagePicture;
    const int rows[5] = {16, picture ? 16 : 47, picture ? 47 : 78, picture ? 66 : 97,
                         picture ? 97 : 128};
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        const int x = c.left + 20 + r * (w + 43);
        if (!picture) Place(hwnd_, IDC_REGION_FIRST + r, x, page + rows[0], w, 23);
        Place(hwnd_, IDC_CAPTION_FIRST + r, x, page + rows[1], w, 23);
        Place(hwnd_, kSensitivitySlider[r], x, page + rows[2], w, 11);
        Place(hwnd_, IDC_THRESHOLD_CAPTION_FIRST + r, x, page + rows[3], w, 23);
        Place(hwnd_, kThresholdSlider[r], x, page + rows[4], w, 11);
        // Each value label sits 3 px right of its slider and 3 px higher.
        Place(hwnd_, IDC_VALUE_FIRST + r, x + w + 3, page + rows[2] - 3, 26, 20);
        Place(hwnd_, IDC_VALUE_FIRST + kMaxRegions + r, x + w + 3, page + rows[4] - 3, 26, 20);
    }
}

int32_t CLivePanelDlg::RequestSetup(int32_t open) {
    // The request is marked pending before any check and cleared only after a read, so a later
    // kSetupRequest notice for the active channel retries it.
    requestPending_ = true;
    if (!initialised_ || !channels_) return kPanelErrNoPanel;
    ShowControl(hwnd_, IDC_TALK, false);
    ShowControl(hwnd_, IDC_MUTE, false);
    const int32_t active = GetActiveChannel();
    channels_->ClearDrawData(active, nullptr, 3);
    // open 0 stops mouse editing, calls EnableMdSetting(active, 1, 0) and clears the page.
    if (open == 0) {
        drawing_ = false;
        channels_->EnableMdSetting(active, 1, 0);
        setup_.Clear();
        return 0;
    }
    // The read happens only while the supervisor reports the active slot connected; otherwise the
    // request stays pending.
    readCount_ = kMaxRegions;
    if (GetConnected(active) == 1) {
        readRecords_ = {};
        channels_->GetDetectedAttr(active, setupKind_, readRecords_.data(), &readCount_);
        requestPending_ = false;
        if (panes_) panes_->SetPaneDrawingMode(active, 1);
    }
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    return 0;
}

int32_t CLivePanelDlg::OnPictureAttrs(int32_t count, int32_t channel) {
    if (!channels_) return kPanelErrNoPanel;
    // drawing_ lets OnPaneDraw act on mouse messages from now on.
    drawing_ = true;
    // A copy: the library's worker writes the read buffer, the page keeps
    // what it shows.
    RegionItems items = setup_.Load(setupKind_, readRecords_.data(), count);
    const SetupArray& records = setup_.Records();
    // The picture page only moves its four sliders from the records and draws no regions.
    if (setupKind_ == kPagePicture) {
        for (int32_t r = 0; r < kMaxRegions; ++r)
            SetSliderValue(kSensitivitySlider[r], records[size_t(r)].Sensitivity);
        return 0;
    }
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        const QX_STRKIT_DetectAttr& record = records[size_t(r)];
        // A region with an empty name is skipped, so its check box and sliders keep their previous
        // values.
        if (items.items[size_t(r)].Name[0] == '\0') continue;
        ::CheckDlgButton(hwnd_, IDC_REGION_FIRST + r,
                         record.Enable != 0 ? BST_CHECKED : BST_UNCHECKED);
        ShowRegionValues(r, record.Sensitivity, record.Threshold);
    }
    // Hands the regions to the overlay for drawing.
    return overlay_.InputDrawData(channel, items.Bind(), kMaxRegions, QX_STRKIT_DRAW_REGIONS);
}

void CLivePanelDlg::OnRegionCheck(UINT id) {
    const int32_t r = int32_t(id) - IDC_REGION_FIRST;
    // Ids outside the region check boxes are ignored.
    if (r < 0 || r >= kMaxRegions || !channels_) return;
    const bool checked = ::IsDlgButtonChecked(hwnd_, int(id)) == BST_CHECKED;
    const QX_STRKIT_DetectAttr& record = setup_.Records()[size_t(r)];
    ShowRegionValues(r, record.Sensitivity, record.Threshold);
    setup_.SetEnable(r, checked);
    // Tells the library to enable or disable the region, by name, on the active channel.
    channels_->EnablePic(GetActiveChannel(), record.Name, checked ? 1 : 0, QX_STRKIT_DRAW_REGIONS);
}

int32_t CLivePanelDlg::ApplySetup() {
    if (!channels_) return kPanelErrNoPanel;
    // All four check states and slider positions are written into the page before the copy is
    // taken.
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        const bool checked = ::IsDlgButtonChecked(hwnd_, IDC_REGION_FIRST + r) == BST_CHECKED;
        setup_.SetChoice(r, checked, Slider(kSensitivitySlider[r])->GetPos(),
                         Slider(kThresholdSlider[r])->GetPos());
    }
    // The cut goes to the camera as an absolute rectangle made from a
    // copy; the page keeps its relative one for the next Apply.
    const SetupArray records = setup_.ForApply();
    // Shows the wait cursor during SetDetectedAttr.
    HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    const int32_t result =
        channels_->SetDetectedAttr(GetActiveChannel(), setupKind_, records.data(), kMaxRegions);
    // On failure the records are read again, so the page shows what the camera holds. A successful
    // video-cut apply marks a request pending, so the next kSetupRequest notice rereads them.
    if (result != 0) {
        RequestSetup(1);
    } else if (setupKind_ == QX_STRKIT_DETECT_VIDEOCUT) {
        requestPending_ = true;
    }
    ::SetCursor(old != nullptr ? old : ::LoadCursorA(nullptr, IDC_ARROW));
    return result;
}

int32_t CLivePanelDlg::UpdateRegionRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        const char* name) {
    return setup_.UpdateRegionRect(left, top, right, bottom, name);
}

void CLivePanelDlg::OnPaneDraw(UINT message, WPARAM pane, LPARAM point) {
    // Ignored until records have been loaded. The slot comes from wParam, but the bounding client
    // rectangle comes from the active channel's pane.
    if (!drawing_ || !channels_) return;
    const int32_t slot = static_cast<int32_t>(pane);
    if (message == WM_PANE_DRAW_BEGIN) {
        channels_->SelectPic(slot, PointX(point), PointY(point));
    } else if (message == WM_PANE_DRAW_MOVE) {
        RECT client{};
        HWND window = nullptr;
        if (panes_) panes_->GetPaneWindow(GetActiveChannel(), &window);
        if (window != nullptr) ::GetClientRect(window, &client);
        const QX_STRKIT_Rect rect{client.left, client.top, client.right, client.bottom};
        channels_->MouseMove(slot, 1, PointX(point), PointY(point), rect);
    }
}

bool CLivePanelDlg::OnSetupMessage(wf::Message& m) {
    // Other messages return false so the caller goes on handling them. Slider messages are claimed
    // even for unknown ids.
    if (m.id != WM_SLIDER_MOVING && m.id != WM_SLIDER_MOVED) return false;
    const UINT id = static_cast<UINT>(m.wParam);
    CBitmapSlider* slider = Slider(id);
    if (slider == nullptr) return true;
    // While the thumb is dragging, only the value label changes.
    if (m.id == WM_SLIDER_MOVING) {
        const UINT label = ValueLabelOf(id);
        if (label != 0)
            ::SetDlgItemTextA(hwnd_, int(label), std::to_string(slider->GetPos()).c_str());
        return true;
    }
    bool threshold = false;
    const int32_t r = RegionOfSlider(id, &threshold);
    // On release only the picture page's sensitivity sliders are sent at once; every other page
    // waits for Apply.
    if (setupKind_ != kPagePicture || threshold || r < 0 || !channels_) return true;
    setup_.SetValue(r, slider->GetPos());
    // Brightness, contrast, hue and saturation are the camera's kinds 0..3.
    channels_->SetDisplayAttr(GetActiveChannel(), r, setup_.Records().data(), kMaxRegions);
    return true;
}

void CLivePanelDlg::ToggleAlarmDisplay(int32_t bit) {
    alarm_.Toggle(bit);
}

bool CLivePanelDlg::IsAlarmDisplayOn(int32_t bit) const {
    return alarm_.IsOn(bit);
}

}  // namespace panoctl
