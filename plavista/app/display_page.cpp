// The display page: four sliders whose values go nowhere yet.
#include "language.h"
#include "settings_dlg.h"

namespace plavista {

// Skins the two page buttons, then places each slider with its label and sets the label text from
// the language table.
bool CDisplayPage::OnInitDialog() {
    SkinTextButton(Button(0), IDC_PAGE_CONFIRM, hwnd_, 200, 99, "IDS_BTN_CONFIRM");
    SkinTextButton(Button(1), IDC_PAGE_CANCEL, hwnd_, 300, 99, "IDS_BTN_CLEAR");
    const struct {
        UINT slider, label;
        int x, y;
        const char* key;
    } rows[] = {
        {IDC_DISPLAY_LIGHTNESS, IDC_DISPLAY_LIGHTNESS_LABEL, 85, 18, "IDS_STATIC_LIGHTENESS"},
        {IDC_DISPLAY_CONTRAST, IDC_DISPLAY_CONTRAST_LABEL, 280, 18, "IDS_STATIC_CONTRAST"},
        {IDC_DISPLAY_CHROMA, IDC_DISPLAY_CHROMA_LABEL, 85, 70, "IDS_STATIC_CHROMA"},
        {IDC_DISPLAY_SATURATION, IDC_DISPLAY_SATURATION_LABEL, 280, 70, "IDS_STATIC_SATURATION"}};
    for (int i = 0; i < 4; ++i) {
        // Left-column sliders sit at x 85, so their labels start at 13 and are 68 pixels wide;
        // right-column labels start at 210 and are 66 wide.
        const auto& row = rows[i];
        // The label fills the room left of its slider.
        const int labelX = row.x == 85 ? 13 : 210;
        ::MoveWindow(Item(row.label), labelX, row.y - 1, row.x - labelX - 4, 16, TRUE);
        ::SetWindowTextA(Item(row.label), GetLangText(row.key).c_str());
        CBitmapSlider& s = sliders_[i];
        s.SubclassDlgItem(row.slider, hwnd_);
        s.Move(row.x, row.y, 80, 13);
        // Every slider runs from 0 to 100, set without a redraw.
        s.SetRange(0, 100, FALSE);
        s.SetChannelBitmaps(IDB_DISPLAY_CHANNEL, IDB_DISPLAY_CHANNEL, FALSE, 0, 0, 0);
        s.SetThumbBitmaps(IDB_VOL_THUMB, IDB_VOL_THUMB, TRUE, 0xFF000000, 0, 0);
        s.ShowFocusRect(FALSE, FALSE);
        s.SetMargins(1, 0, 0, 0);
    }
    return true;
}

// Cancel closes the settings and is handled. Confirm is reported handled but does nothing, and
// other ids go unhandled.
bool CDisplayPage::OnCommand(UINT id, UINT, HWND) {
    if (id == IDC_PAGE_CANCEL) {
        CloseSettings(IDCANCEL);
        return true;
    }
    return id == IDC_PAGE_CONFIRM;
}

}  // namespace plavista
