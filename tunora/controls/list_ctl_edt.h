// CListCtlEdt: a report-style list whose cells are edited in place. A click
// on a cell opens a CEditItem over it; Return or leaving the editor takes
// its text into the cell and posts WM_CELL_EDITED (row, column) to the
// list's parent; Escape changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "winframe/controls.h"

constexpr UINT WM_CELL_EDITED = 10549;

// The in-place editor of one cell; it deletes itself with its window.
class CEditItem : public wf::Edit {
public:
    static constexpr UINT kId = 8738;

    CEditItem(int32_t item, int32_t subItem, std::string initialText);
    bool Open(HWND list, const RECT& cell, DWORD alignment);

    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnMessage(wf::Message& m) override;

private:
    void Widen();
    void Finish();

    int32_t item_;
    int32_t subItem_;
    std::string initialText_;
    bool cancelled_ = false;
    bool finished_ = false;
};

class CListCtlEdt : public wf::ListView {
public:
    // count columns with empty headings, each client width / count wide.
    void SetColumns(int32_t count);
    // Opens the editor over a cell, as a click on it does; false when the
    // row does not exist.
    bool BeginEdit(int32_t row, int32_t column);
    // The open editor, or null.
    HWND Editor() const { return ::GetDlgItem(Handle(), CEditItem::kId); }

protected:
    bool OnReflected(wf::Message& m) override;

private:
    void EndEdit(const NMLVDISPINFOA& info);
};
