// The live panel's detection set-up pages: the page controls under the
// video, the camera's records read and drawn as regions, regions moved with
// the mouse, and Apply; the picture page sends each slider as it is let go.
#include "panel/setup_page.h"

#include "channels/channel_manager.h"
#include "panel/panel_messages.h"
#include "panel/panel_resource.h"
#include "panel/skin_buttons.h"
#include "videoarea/pane_geometry.h"
#include "videoarea/pane_manager.h"
#include "videoarea/video_pane.h"
#include "videoarea/window_place.h"

namespace panoctl {
namespace {

// Kind 7 is the picture page: its first slider row sets picture values instead of region
// sensitivities, and it has no Apply.
constexpr int32_t kPagePicture = 7;
// Region r's sensitivity and threshold sliders; their value labels are
// 256 + r and 260 + r.
constexpr UINT kSensitivitySlider[kMaxRegions] = {214, 216, 215, 217};
// Index r in both tables is region r. Slider maps 214..217 to sliders_ 0..3 and 222..225 to 4..7,
// so the order 214, 216, 215, 217 puts region 1 on sliders_[2].
constexpr UINT kThresholdSlider[kMaxRegions] = {222, 223, 224, 225};
// On the picture page these replace the "Sensitivity" captions in region order, so caption r names
// the value slider r sends.
constexpr const char* kPictureCaptions[kMaxRegions] = {"Lighteness", "Contrast", "Chroma",
                                                       "Saturation"};

// One page's look. Example: kind 2 shows one check box and one sensitivity slider with range 0..3,
// on a page 110 pixels high.
struct PageShape {
    int32_t checks;      // check boxes 239.. shown
    int32_t sliderRows;  // 0 none, 1 sensitivity only, 2 both
    int32_t sliders;     // sliders shown per row
    int32_t rangeMax;    // slider range 0..rangeMax
    int32_t height;
};

// Kind 0 and unknown kinds give a zero-height page with nothing shown, which makes Show hide the
// set-up area.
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
    // Searches both tables; *threshold is written only on a match, so callers must handle -1.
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
    // Example: slider 224 is region 2's threshold, so its label is IDC_VALUE_FIRST + 2 +
    // kMaxRegions. 0 means the id has no label.
    return r < 0 ? 0 : UINT(IDC_VALUE_FIRST + r + (threshold ? kMaxRegions : 0));
}

void ShowControl(HWND dialog, UINT id, bool show) {
    ::ShowWindow(::GetDlgItem(dialog, int(id)), show ? SW_SHOW : SW_HIDE);
}

void Place(HWND dialog, UINT id, int x, int y, int w, int h) {
    videoarea::PlaceWindow(::GetDlgItem(dialog, int(id)), x, y, w, h);
}

// Measures the control's text, cut at 63 characters, in the control's own font, and puts the old
// font object back before releasing the DC. When there is no DC, 60 pixels is used as the width.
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

// The three pointers are kept, not owned.
SetupPage::SetupPage(PanelSite* site, AlarmDisplay* alarm, OverlaySink* overlay)
    : site_(site), alarm_(alarm), overlay_(overlay) {}

SetupPage::~SetupPage() = default;

CBitmapSlider* SetupPage::Slider(UINT id) {
    // Any other id gives null, which OnMessage uses to ignore sliders that are not the page's.
    if (id >= 214 && id <= 217) return &sliders_[id - 214];
    if (id >= 222 && id <= 225) return &sliders_[id - 222 + 4];
    return nullptr;
}

void SetupPage::Attach(HWND dialog) {
    apply_.reset(MakeSkinButton(IDC_APPLY, dialog, "Apply"));
    // Every slider gets a 0..99 range and the skin bitmaps here; Show resets the range for each
    // page.
    for (UINT id : {214u, 215u, 216u, 217u, 222u, 223u, 224u, 225u}) {
        CBitmapSlider* slider = Slider(id);
        slider->SubclassDlgItem(int(id), dialog);
        slider->SetRange(0, 99, FALSE);
        slider->SetChannelBitmaps(IDB_SLIDER_CHANNEL, IDB_SLIDER_ACTIVE, FALSE, 0, 0, 0);
        slider->SetThumbBitmaps(IDB_SLIDER_THUMB, 0, TRUE, 0xFF000000, 0, 0);
        slider->ShowFocusRect(FALSE, FALSE);
    }
}

void SetupPage::Release() {
    // With drawing_ false, OnPaneDraw ignores pane mouse messages. The sliders stay subclassed.
    drawing_ = false;
    apply_.reset();
}

void SetupPage::SetSliderValue(UINT id, int32_t value) {
    if (CBitmapSlider* slider = Slider(id)) slider->SetPos(value);
    const UINT label = ValueLabelOf(id);
    // The value label, when the slider has one, shows the same number as the slider.
    if (label != 0) ::SetDlgItemTextA(Dialog(), int(label), std::to_string(value).c_str());
}

void SetupPage::ShowRegionValues(int32_t region, int32_t sensitivity, int32_t threshold) {
    SetSliderValue(kSensitivitySlider[region], sensitivity);
    SetSliderValue(kThresholdSlider[region], threshold);
}

int32_t SetupPage::Show(int32_t kind) {
    HWND dialog = Dialog();
    kind_ = kind;
    // Example: kind 1 shows 4 check boxes, both slider rows with 0..99 and a 155-pixel page. Kind
    // 7 shows no check boxes, only the first row under picture captions with 0..100, and a
    // 75-pixel page. The returned height lets the view lay out above the page.
    const PageShape shape = ShapeOf(kind);
    const bool picture = kind == kPagePicture;
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        const bool sensitivity = shape.sliderRows >= 1 && r < shape.sliders;
        const bool threshold = shape.sliderRows >= 2 && r < shape.sliders;
        // The captions are rewritten on each call, so leaving the picture page brings back
        // "Sensitivity".
        ShowControl(dialog, IDC_REGION_FIRST + r, r < shape.checks);
        ::SetDlgItemTextA(dialog, IDC_CAPTION_FIRST + r,
                          picture ? kPictureCaptions[r] : "Sensitivity");
        ShowControl(dialog, IDC_CAPTION_FIRST + r, sensitivity);
        ShowControl(dialog, IDC_THRESHOLD_CAPTION_FIRST + r, threshold);
        ShowControl(dialog, kSensitivitySlider[r], sensitivity);
        ShowControl(dialog, kThresholdSlider[r], threshold);
        ShowControl(dialog, IDC_VALUE_FIRST + r, sensitivity);
        ShowControl(dialog, IDC_VALUE_FIRST + kMaxRegions + r, threshold);
        Slider(kSensitivitySlider[r])->SetRange(0, shape.rangeMax, FALSE);
        Slider(kThresholdSlider[r])->SetRange(0, shape.rangeMax, FALSE);
    }
    // Pages 1-6 send their settings through Apply only, so they show it.
    ShowControl(dialog, IDC_APPLY, kind >= 1 && kind < kPagePicture);
    ShowControl(dialog, IDC_SETUP_AREA, shape.height > 0);
    // Only kinds 1 and 2 switch the alarm display, to 0 and 1; other kinds leave it as it is.
    if (kind == 1) alarm_->Toggle(0);
    if (kind == 2) alarm_->Toggle(1);
    height_ = shape.height;
    const int32_t active = site_->GetActiveChannel();
    videoarea::CPaneManager* panes = site_->Panes();
    if (panes != nullptr && active >= 0)
        panes->SetPaneDrawingMode(active, kind >= 1 && kind <= 7 ? 1 : 0);
    return shape.height;
}

void SetupPage::Layout() const {
    HWND dialog = Dialog();
    RECT c{};
    ::GetClientRect(dialog, &c);
    // The page sits at the bottom of the client area, height_ pixels high.
    const int page = c.bottom - height_;
    Place(dialog, IDC_SETUP_AREA, c.left, page, c.right - c.left, height_);
    // The column width comes from the first caption's text plus 10, with 43 more pixels between
    // columns. Example: text width 60 gives w 70 and columns at 20, 133, 246 and 359 from the
    // left.
    const int w = TextWidth(::GetDlgItem(dialog, IDC_CAPTION_FIRST)) + 10;
    const bool picture = kind_ == kPagePicture;
    // The picture page has no check boxes, so its rows move up: captions at 16 instead of 47.
    const int rows[5] = {16, picture ? 16 : 47, picture ? 47 : 78, picture ? 66 : 97,
                         picture ? 97 : 128};
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        const int x = c.left + 20 + r * (w + 43);
        if (!picture) Place(dialog, IDC_REGION_FIRST + r, x, page + rows[0], w, 23);
        Place(dialog, IDC_CAPTION_FIRST + r, x, page + rows[1], w, 23);
        Place(dialog, kSensitivitySlider[r], x, page + rows[2], w, 11);
        Place(dialog, IDC_THRESHOLD_CAPTION_FIRST + r, x, page + rows[3], w, 23);
        Place(dialog, kThresholdSlider[r], x, page + rows[4], w, 11);
        // Value labels sit 3 pixels right of their slider and 3 pixels higher.
        Place(dialog, IDC_VALUE_FIRST + r, x + w + 3, page + rows[2] - 3, 26, 20);
        Place(dialog, IDC_VALUE_FIRST + kMaxRegions + r, x + w + 3, page + rows[4] - 3, 26, 20);
    }
}

int32_t SetupPage::Request(int32_t open) {
    // Set first, so an early return leaves the request pending. It clears only after a successful
    // read on a connected slot.
    requestPending_ = true;
    ChannelManager* channels = site_->Channels();
    if (!site_->Initialised() || channels == nullptr) return kPanelErrNoPanel;
    HWND dialog = Dialog();
    // Talk and mute are hidden while a set-up page is requested.
    ShowControl(dialog, IDC_TALK, false);
    ShowControl(dialog, IDC_MUTE, false);
    const int32_t active = site_->GetActiveChannel();
    // Drawn data on the active slot is cleared both when the page opens and when it closes.
    channels->ClearDrawData(active, nullptr, 3);
    // Closing ends pane drawing, turns off detection setting on the slot and empties the page's
    // records.
    if (open == 0) {
        drawing_ = false;
        channels->EnableMdSetting(active, 1, 0);
        setup_.Clear();
        return 0;
    }
    // readCount_ starts as the buffer's capacity; GetDetectedAttr gets its address and reads only
    // while the slot's connection is 1.
    readCount_ = kMaxRegions;
    if (site_->GetConnected(active) == 1) {
        readRecords_ = {};
        channels->GetDetectedAttr(active, kind_, readRecords_.data(), &readCount_);
        requestPending_ = false;
        if (videoarea::CPaneManager* panes = site_->Panes()) panes->SetPaneDrawingMode(active, 1);
    }
    ::InvalidateRect(dialog, nullptr, TRUE);
    return 0;
}

int32_t SetupPage::OnPictureAttrs(int32_t count, int32_t channel) {
    if (site_->Channels() == nullptr) return kPanelErrNoPanel;
    HWND dialog = Dialog();
    // drawing_ turns on here, so pane mouse messages start moving regions only after records have
    // arrived.
    drawing_ = true;
    // A copy: the library's worker writes the read buffer, the page keeps
    // what it shows.
    RegionItems items = setup_.Load(kind_, readRecords_.data(), count);
    const SetupArray& records = setup_.Records();
    // On the picture page each record's Sensitivity field holds that slider's value.
    if (kind_ == kPagePicture) {
        for (int32_t r = 0; r < kMaxRegions; ++r)
            SetSliderValue(kSensitivitySlider[r], records[size_t(r)].Sensitivity);
        return 0;
    }
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        const QX_STRKIT_DetectAttr& record = records[size_t(r)];
        // A region without a name is skipped: its check box and sliders keep what they showed.
        if (items.items[size_t(r)].Name[0] == '\0') continue;
        ::CheckDlgButton(dialog, IDC_REGION_FIRST + r,
                         record.Enable != 0 ? BST_CHECKED : BST_UNCHECKED);
        ShowRegionValues(r, record.Sensitivity, record.Threshold);
    }
    // The bound region items go to the overlay sink to be drawn on the channel.
    return overlay_->InputDrawData(channel, items.Bind(), kMaxRegions, QX_STRKIT_DRAW_REGIONS);
}

void SetupPage::OnRegionCheck(UINT id) {
    const int32_t r = int32_t(id) - IDC_REGION_FIRST;
    ChannelManager* channels = site_->Channels();
    // Check box ids outside the region range, or a missing manager, are ignored.
    if (r < 0 || r >= kMaxRegions || channels == nullptr) return;
    const bool checked = ::IsDlgButtonChecked(Dialog(), int(id)) == BST_CHECKED;
    const QX_STRKIT_DetectAttr& record = setup_.Records()[size_t(r)];
    ShowRegionValues(r, record.Sensitivity, record.Threshold);
    setup_.SetEnable(r, checked);
    // The enable goes to the camera at once; sensitivity and threshold wait for Apply.
    channels->EnablePic(site_->GetActiveChannel(), record.Name, checked ? 1 : 0,
                        QX_STRKIT_DRAW_REGIONS);
}

int32_t SetupPage::Apply() {
    ChannelManager* channels = site_->Channels();
    if (channels == nullptr) return kPanelErrNoPanel;
    for (int32_t r = 0; r < kMaxRegions; ++r) {
        const bool checked = ::IsDlgButtonChecked(Dialog(), IDC_REGION_FIRST + r) == BST_CHECKED;
        // The page's records first take each check box and both slider positions.
        setup_.SetChoice(r, checked, Slider(kSensitivitySlider[r])->GetPos(),
                         Slider(kThresholdSlider[r])->GetPos());
    }
    // The cut goes to the camera as an absolute rectangle made from a
    // copy; the page keeps its relative one for the next Apply.
    const SetupArray records = setup_.ForApply();
    HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    const int32_t result =
        channels->SetDetectedAttr(site_->GetActiveChannel(), kind_, records.data(), kMaxRegions);
    if (result != 0) {
        // After a failed send the page asks the camera again, so the page shows its current
        // settings.
        Request(1);
    } else if (kind_ == QX_STRKIT_DETECT_VIDEOCUT) {
        // After a successful video cut the page is marked pending again.
        requestPending_ = true;
    }
    ::SetCursor(old != nullptr ? old : ::LoadCursorA(nullptr, IDC_ARROW));
    return result;
}

int32_t SetupPage::UpdateRegionRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                    const char* name) {
    return setup_.UpdateRegionRect(left, top, right, bottom, name);
}

void SetupPage::OnPaneDraw(UINT message, WPARAM pane, LPARAM point) {
    ChannelManager* channels = site_->Channels();
    if (!drawing_ || channels == nullptr) return;
    const int32_t slot = static_cast<int32_t>(pane);
    // Draw-begin picks the region under the point; draw-move moves it inside the active pane's
    // client rectangle; other messages do nothing.
    if (message == videoarea::WM_PANE_DRAW_BEGIN) {
        channels->SelectPic(slot, videoarea::PointX(point), videoarea::PointY(point));
    } else if (message == videoarea::WM_PANE_DRAW_MOVE) {
        RECT client{};
        HWND window = nullptr;
        if (videoarea::CPaneManager* panes = site_->Panes())
            panes->GetPaneWindow(site_->GetActiveChannel(), &window);
        if (window != nullptr) ::GetClientRect(window, &client);
        const QX_STRKIT_Rect rect{client.left, client.top, client.right, client.bottom};
        channels->MouseMove(slot, 1, videoarea::PointX(point), videoarea::PointY(point), rect);
    }
}

bool SetupPage::OnMessage(wf::Message& m) {
    if (m.id != WM_SLIDER_MOVING && m.id != WM_SLIDER_MOVED) return false;
    const UINT id = static_cast<UINT>(m.wParam);
    CBitmapSlider* slider = Slider(id);
    // Slider messages return true even for ids this page does not own, so the caller stops
    // handling them.
    if (slider == nullptr) return true;
    // While the thumb moves, only the label updates; nothing goes to the camera.
    if (m.id == WM_SLIDER_MOVING) {
        const UINT label = ValueLabelOf(id);
        if (label != 0)
            ::SetDlgItemTextA(Dialog(), int(label), std::to_string(slider->GetPos()).c_str());
        return true;
    }
    bool threshold = false;
    const int32_t r = RegionOfSlider(id, &threshold);
    ChannelManager* channels = site_->Channels();
    // On release only the picture page's first-row sliders send anything; region pages wait for
    // Apply.
    if (kind_ != kPagePicture || threshold || r < 0 || channels == nullptr) return true;
    // Example: releasing slider 215 on the picture page is region 2, so record 2 takes the value
    // and r = 2 goes to SetDisplayAttr with all records.
    setup_.SetValue(r, slider->GetPos());
    // Brightness, contrast, hue and saturation are the camera's kinds 0..3.
    channels->SetDisplayAttr(site_->GetActiveChannel(), r, setup_.Records().data(), kMaxRegions);
    return true;
}

}  // namespace panoctl
