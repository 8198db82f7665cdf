/*
 * Runs a tuning page from its PageTable. The constructor makes one button or edit-slider per check
 * or slider row, stored at that row's index. BindControls attaches them, InitControls sets the
 * sliders up, and GetValues fills them. Clicks and WM_VALUE_CHANGED map a control id back to its
 * row, call the row's setter and switch dependants. They then re-read any derived value and report
 * status. Custom rows go through the virtual hooks.
 */
#include "row_table_page.h"

#include "status_line.h"

namespace {

struct LayoutUnits {
    int32_t caption, edit, sliderHeight;
};

// Caption and edit widths in half "0x" units, slider height in pixels.
LayoutUnits UnitsOf(SliderLayout layout) {
    switch (layout) {
        case SliderLayout::kNarrow:
            return {5, 7, 11};
        case SliderLayout::kGain:
            return {2, 5, 11};
        case SliderLayout::kOffset:
            return {1, 6, 11};
        case SliderLayout::kStatistic:
            return {10, 8, 11};
        case SliderLayout::kThreshold:
            return {1, 8, 11};
        case SliderLayout::kStandard:
            break;
    }
    // This is also the kStandard case, which ApplyLayout never looks up because it returns first.
    return {0, 0, 11};
}

}  // namespace

CRowTablePage::CRowTablePage(UINT templateId, const PageTable& table)
    : CTreePanelDlg(templateId), table_(table) {
    // Both vectors match the row count, so index i is row i. Entries of other kinds stay null.
    checks_.resize(table_.rows.size());
    sliders_.resize(table_.rows.size());
    for (size_t i = 0; i < table_.rows.size(); ++i) {
        if (table_.rows[i].kind == RowKind::kCheck) checks_[i] = std::make_unique<wf::Button>();
        if (table_.rows[i].kind == RowKind::kSlider) sliders_[i] = std::make_unique<CEditSlider>();
    }
}

// This is a linear search; with duplicate ids the first row wins.
size_t CRowTablePage::RowIndex(UINT id) const {
    for (size_t i = 0; i < table_.rows.size(); ++i) {
        if (table_.rows[i].id == id) return i;
    }
    return kNoRow;
}

CEditSlider* CRowTablePage::SliderOf(UINT id) {
    size_t i = RowIndex(id);
    return i == kNoRow ? nullptr : sliders_[i].get();
}

wf::Button* CRowTablePage::CheckOf(UINT id) {
    size_t i = RowIndex(id);
    return i == kNoRow ? nullptr : checks_[i].get();
}

void CRowTablePage::BindControls() {
    for (size_t i = 0; i < table_.rows.size(); ++i) {
        if (checks_[i]) checks_[i]->Attach(Item(table_.rows[i].id));
        if (sliders_[i]) sliders_[i]->SubclassDlgItem(table_.rows[i].id, Handle());
    }
    // The page's own controls are bound after the table's.
    BindCustom();
}

void CRowTablePage::ApplyLayout(CEditSlider& slider, SliderLayout layout) {
    // Standard keeps the control's own default widths and height.
    if (layout == SliderLayout::kStandard) return;
    LayoutUnits units = UnitsOf(layout);
    slider.SetCaptionWidth(units.caption);
    slider.SetEditWidth(units.edit);
    slider.SetSliderHeight(units.sliderHeight);
    slider.LayOutAgain();
}

void CRowTablePage::SetUpSlider(size_t row) {
    const PageRow& r = table_.rows[row];
    CEditSlider& slider = *sliders_[row];
    InitEditSlider(slider, r.tooltip, r.maximum);
    ApplyLayout(slider, r.layout);
    // A setter-less row is made display only, matching OnMessage, which never writes it.
    if (r.set == nullptr) slider.SetDisplayOnly();
}

void CRowTablePage::InitControls() {
    // With initOrder, ids that are no slider row are skipped, and slider rows left out are never
    // set up.
    if (table_.initOrder.empty()) {
        for (size_t i = 0; i < table_.rows.size(); ++i) {
            if (sliders_[i]) SetUpSlider(i);
        }
    } else {
        for (UINT id : table_.initOrder) {
            size_t i = RowIndex(id);
            if (i != kNoRow && sliders_[i]) SetUpSlider(i);
        }
    }
    InitCustom();
}

int32_t CRowTablePage::GetValues() {
    for (size_t i = 0; i < table_.rows.size(); ++i) {
        const PageRow& row = table_.rows[i];
        int32_t value = 0;
        // Every row's getter runs, custom rows included. The first nonzero result is returned at
        // once, which leaves later rows unshown and skips the after-read step.
        int32_t result = row.get(handle_, &value);
        if (result != 0) return result;
        if (checks_[i]) checks_[i]->SetCheck(value);
        // A negative read value wraps when cast to uint32_t.
        if (sliders_[i]) sliders_[i]->SetValue(static_cast<uint32_t>(value));
        if (row.kind == RowKind::kCustom) ShowCustom(row, static_cast<uint32_t>(value));
        if (row.enableOnRead) EnableDependants(row, value != 0);
    }
    // With AfterRead::kNothing this loop runs but changes nothing.
    for (UINT id : table_.afterReadChecks) {
        size_t row = RowIndex(id);
        if (row == kNoRow || !checks_[row]) continue;
        if (table_.afterRead == AfterRead::kEnableDependants) {
            EnableDependants(table_.rows[row], checks_[row]->Check() == BST_CHECKED);
        } else if (table_.afterRead == AfterRead::kWriteBackChecks && ClickCheck(row) != 0) {
            // The main dialog's "Get Values Success." must not hide it.
            NoteWriteBackFailure(StatusName(row));
        }
    }
    // Write-back failures are only noted; the read still counts as successful.
    return 0;
}

void CRowTablePage::SetValueFormat(int32_t format) {
    // An unchanged format skips the repaint.
    if (format == valueFormat_) return;
    valueFormat_ = format;
    for (auto& slider : sliders_) {
        if (slider) slider->SetValueFormat(format);
    }
    SetCustomFormat(format);
    Invalidate(true);
}

BOOL CRowTablePage::OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result) {
    // Edit-sliders answer their own tooltips.
    return AnswerToolTipFor(header, result, [this](UINT control) -> UINT {
        // Sliders and unknown ids answer 0, so no tooltip comes from here.
        size_t i = RowIndex(control);
        if (i == kNoRow || table_.rows[i].kind == RowKind::kSlider) return 0;
        return table_.rows[i].tooltip;
    });
}

void CRowTablePage::EnableRow(UINT id, bool enable) {
    size_t i = RowIndex(id);
    // A slider row enables all its parts. Any other id, custom or not in the table, is enabled as
    // a plain window.
    if (i != kNoRow && sliders_[i]) {
        sliders_[i]->EnableAll(enable);
        return;
    }
    ::EnableWindow(Item(id), enable ? TRUE : FALSE);
}

void CRowTablePage::EnableDependants(const PageRow& row, bool enable) {
    for (UINT id : row.dependants) EnableRow(id, enable);
}

std::string CRowTablePage::StatusName(size_t row) const {
    const PageRow& r = table_.rows[row];
    if (r.statusName != nullptr) return r.statusName;
    return ControlText(r.id);
}

int32_t CRowTablePage::RereadAfter(const PageRow& row) {
    // A target of 0 means the row has no re-read.
    if (row.reread.target == 0) return 0;
    size_t i = RowIndex(row.reread.target);
    if (i == kNoRow || !sliders_[i]) return 0;
    // The delay, the target row's getter and its slider go to Reread, and its result is passed on.
    return Reread(row.reread.delayMs, table_.rows[i].get, *sliders_[i]);
}

void CRowTablePage::ReportWrite(const std::string& name, int32_t result, int32_t rereadResult) {
    // A successful write whose re-read failed reports nothing, so the re-read's report is not
    // overwritten.
    if (result != 0) {
        ReportStatus(tunora::kStatusSetFail, name.c_str());
    } else if (rereadResult == 0) {
        ReportStatus(tunora::kStatusSetSuccess, name.c_str());
    }
}

int32_t CRowTablePage::ClickCheck(size_t row) {
    const PageRow& r = table_.rows[row];
    // Any state other than BST_CHECKED, indeterminate included, is written as 0. The row must be a
    // check row with a setter.
    int32_t state = checks_[row]->Check() == BST_CHECKED ? 1 : 0;
    int32_t result = r.set(handle_, state);
    std::string name = StatusName(row);
    // Dependants follow the box even when the setter failed.
    EnableDependants(r, state != 0);
    int32_t reread = RereadAfter(r);
    ReportWrite(name, result, reread);
    return result;
}

int32_t CRowTablePage::WriteSlider(size_t row, LPARAM value) {
    const PageRow& r = table_.rows[row];
    // lParam is narrowed to int32_t.
    int32_t result = r.set(handle_, static_cast<int32_t>(value));
    std::string name = StatusName(row);
    int32_t reread = RereadAfter(r);
    ReportWrite(name, result, reread);
    return result;
}

bool CRowTablePage::OnCommand(UINT id, UINT code, HWND control) {
    // Other notifications return false, so they go on unhandled.
    if (code != BN_CLICKED) return false;
    size_t i = RowIndex(id);
    if (i == kNoRow || !checks_[i] || table_.rows[i].set == nullptr) return false;
    ClickCheck(i);
    return true;
}

bool CRowTablePage::OnMessage(wf::Message& m) {
    if (m.id != WM_VALUE_CHANGED) return CTreePanelDlg::OnMessage(m);
    // A display-only or unknown control writes nothing.
    size_t i = RowIndex(static_cast<UINT>(m.wParam));
    if (i == kNoRow || !sliders_[i] || table_.rows[i].set == nullptr) {
        // m.result is 0 when nothing was written and 1 after a write.
        m.result = 0;
        return true;
    }
    WriteSlider(i, m.lParam);
    m.result = 1;
    return true;
}
