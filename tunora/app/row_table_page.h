// CRowTablePage: a tuning page driven by its row table. It binds the rows'
// check boxes and edit-sliders, sets them up in the table's order, reads
// them in row order, writes each change at once with its status, switches
// dependants, re-reads values the board derives and answers tooltips. Rows
// of kind custom are shown and written by the page's own code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "page_row.h"
#include "tree_panel_dlg.h"

class CRowTablePage : public CTreePanelDlg {
public:
    CRowTablePage(UINT templateId, const PageTable& table);

    int32_t GetValues() override;
    void SetValueFormat(int32_t format) override;
    void InitControls() override;
    BOOL OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result) override;

    const PageTable& Table() const { return table_; }
    // The row's control; null when the id is no row of that kind.
    CEditSlider* SliderOf(UINT id);
    wf::Button* CheckOf(UINT id);

protected:
    void BindControls() override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

    // The page's own part: custom rows and controls outside the table.
    virtual void BindCustom() {}
    virtual void InitCustom() {}
    virtual void ShowCustom(const PageRow& row, uint32_t value) {}
    virtual void SetCustomFormat(int32_t format) {}

    // A check box's click: its setter with the box's state, dependants,
    // re-read and status. Returns the setter's result.
    int32_t ClickCheck(size_t row);
    // An edit-slider's committed value: setter, re-read, status.
    int32_t WriteSlider(size_t row, LPARAM value);
    static constexpr size_t kNoRow = static_cast<size_t>(-1);
    // Index of the row with this id, or kNoRow.
    size_t RowIndex(UINT id) const;
    void EnableRow(UINT id, bool enable);
    // Lays an edit-slider out in one of the fixed layouts.
    static void ApplyLayout(CEditSlider& slider, SliderLayout layout);
    // Status of a write: a failed write is always reported; a successful one
    // only when the re-read after it did not fail (its report stays).
    void ReportWrite(const std::string& name, int32_t result, int32_t rereadResult);

private:
    void EnableDependants(const PageRow& row, bool enable);
    void SetUpSlider(size_t row);
    // The re-read of a row's write; 0 when it has none.
    int32_t RereadAfter(const PageRow& row);
    std::string StatusName(size_t row) const;

    const PageTable& table_;
    std::vector<std::unique_ptr<wf::Button>> checks_;    // by row; null for other kinds
    std::vector<std::unique_ptr<CEditSlider>> sliders_;  // by row
};
