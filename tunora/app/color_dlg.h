// CColorDlg: the page "Color": manual saturation and the 3 x 3 colour
// matrix, whose coefficients are plain edits.
#pragma once

#include "row_table_page.h"

class CColorDlg : public CRowTablePage {
public:
    static constexpr int kCells = 9;
    static constexpr uint32_t kCoefficientMaximum = 65535;

    CColorDlg();
    static const PageTable& Rows();

protected:
    void ShowCustom(const PageRow& row, uint32_t value) override;
    void SetCustomFormat(int32_t format) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ShowCell(int cell);
    void CommitCell(int cell);

    // What each cell shows, as the board's value (0 for one above the range).
    uint32_t shown_[kCells] = {};
};
